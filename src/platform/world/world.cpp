#include "platform/world/world.h"

#include <algorithm>
#include <cmath>
#include <variant>

#include "platform/render/camera.h"
#include "platform/render/meshes.h"
#include "platform/core/log.h"
#include "platform/ui/letterbox.h"

namespace platform {

namespace {

constexpr const char* kModule = "world";
// Passes of the Start and destruction phases before the world gives up on a callback chain
// that keeps creating (or destroying) objects forever.
constexpr int kMaxPhasePasses = 100;
// A stalled frame runs at most this many physics steps; the rest of the backlog is dropped.
constexpr std::int64_t kMaxFixedStepsPerFrame = 8;

// Nothing is freed before the destruction phase, so raw snapshots stay valid within a phase;
// each callback still checks that its component was not destroyed or hidden meanwhile.
bool ReceivesCallbacks(const Component& component) {
  const SceneObject& object = component.Object();
  return component.Enabled() && !object.IsBeingDestroyed() && object.ActiveInHierarchy();
}

}  // namespace

struct World::Impl {
  struct PointerEvent {
    glm::vec2 point;
    bool down;
  };
  using QueuedTap = std::variant<Ref<SceneObject>, PointerEvent>;

  std::vector<std::unique_ptr<SceneObject>> objects;  // creation order
  std::vector<SceneObject*> roots;                    // root order
  std::vector<Component*> components;                 // attach order: the order of every phase
  std::vector<Component*> updaters;       // those of them with an Update of their own
  std::vector<Component*> fixedUpdaters;  // those of them with a FixedUpdate of their own
  std::vector<Component*> unstarted;
  // Something that decides whether a component in `unstarted` can start has changed since the
  // start phase last looked (a component attached, woken, enabled or disabled, an object shown
  // or hidden): a still scene full of hidden objects is not looked through frame after frame.
  bool startsMayBeDue = true;
  std::vector<Component*> pendingAwake;  // built inside a template or scene not yet finished
  std::vector<SceneObject*> destroyObjects;
  std::vector<Component*> destroyComponents;
  std::vector<QueuedTap> taps;
  bool pressOnInterface = false;  // the pointer's press in progress went to the interface
  int buildDepth = 0;
  bool framesBegun = false;
  std::int64_t fixedStepsDone = 0;
  double fixedStep = 0.02;
};

namespace {

class BuildScope {
 public:
  explicit BuildScope(int& depth) : depth_(depth) { ++depth_; }
  ~BuildScope() { --depth_; }
  BuildScope(const BuildScope&) = delete;
  BuildScope& operator=(const BuildScope&) = delete;

 private:
  int& depth_;
};

// The object and every descendant that passes `include` (the object itself always).
template <class Include>
void CollectSubtree(SceneObject& object, Include include, std::vector<SceneObject*>& out) {
  out.push_back(&object);
  for (int i = 0; i < object.ChildCount(); ++i) {
    SceneObject* child = object.GetChild(i);
    if (include(*child)) CollectSubtree(*child, include, out);
  }
}

std::vector<Component*> ComponentsOf(const std::vector<SceneObject*>& objects) {
  std::vector<Component*> out;
  for (const SceneObject* object : objects)
    for (const auto& component : object->Components()) out.push_back(component.get());
  return out;
}

std::vector<const TaskOwner*> AsConst(const std::vector<Component*>& components) {
  return {components.begin(), components.end()};
}

}  // namespace

World::World(WorldDef def)
    : impl_(std::make_unique<Impl>()),
      clock_(def.framesPerSecond),
      random_(def.seed),
      tasks_(clock_),
      tweens_(clock_, random_),
      physics_(*this),
      ui_(*this),
      store_(def.store ? std::move(def.store) : std::make_unique<MemoryStore>()),
      audio_(def.audio ? std::move(def.audio) : std::make_unique<NullAudioBackend>(&clock_)),
      sdk_(def.sdk ? std::move(def.sdk) : std::make_unique<LoggingPublisherSdk>(std::filesystem::path())),
      screenSize_(def.screenSize),
      referenceScreenSize_(def.screenSize),
      tallestScreenAspect_(def.tallestScreenAspect) {
  impl_->fixedStep = def.fixedStep > 0.0f ? static_cast<double>(def.fixedStep) : 0.02;
  RegisterPrimitiveMeshes(resources_);
}

void World::SetScreenSize(glm::vec2 pixels) {
  if (pixels == screenSize_) return;
  ui_.KeepAnchorsAcross([&] { screenSize_ = pixels; });
}

void World::FollowFrame(glm::vec2 frameSize) {
  SetScreenSize(ScreenForFrame(referenceScreenSize_, frameSize, tallestScreenAspect_));
}

World::~World() {
  // Tasks go first: their frames may point at components. Then every object is destroyed with
  // its callbacks, while all services still exist; objects that callbacks create meanwhile too.
  tasks_.StopAll();
  for (int pass = 0; pass < kMaxPhasePasses && !impl_->roots.empty(); ++pass) {
    for (SceneObject* root : std::vector<SceneObject*>(impl_->roots)) Destroy(*root);
    RunDestructionPhase();
  }
  tasks_.StopAll();
  impl_->roots.clear();
  impl_->components.clear();
  impl_->updaters.clear();
  impl_->fixedUpdaters.clear();
  impl_->objects.clear();
}

std::vector<SceneObject*>& World::RootList() { return impl_->roots; }

// --- objects ---

SceneObject& World::CreateObject(std::string name, SceneObject* parent) {
  impl_->objects.push_back(std::make_unique<SceneObject>(*this, std::move(name)));
  SceneObject& object = *impl_->objects.back();
  impl_->roots.push_back(&object);
  if (parent != nullptr) object.SetParent(parent, false);
  return object;
}

SceneObject& World::Build(const Template& tmpl, SceneObject* parent, const glm::vec3* position,
                          const glm::quat* rotation) {
  SceneObject* root = nullptr;
  {
    BuildScope scope(impl_->buildDepth);
    if (tmpl) {
      root = &tmpl(*this, parent);
    } else {
      LogError(kModule, "an empty template was instantiated; an empty object stands in for it");
      root = &CreateObject("missing template", parent);
    }
    if (root->Parent() != parent) root->SetParent(parent, false);
    if (position != nullptr) root->SetPosition(*position);
    if (rotation != nullptr) root->SetRotation(*rotation);
  }
  if (impl_->buildDepth == 0) FlushAwake();
  return *root;
}

SceneObject& World::Instantiate(const Template& tmpl, SceneObject* parent) {
  return Build(tmpl, parent, nullptr, nullptr);
}

SceneObject& World::Instantiate(const Template& tmpl, glm::vec3 position, glm::quat rotation,
                                SceneObject* parent) {
  return Build(tmpl, parent, &position, &rotation);
}

void World::Destroy(SceneObject& object) {
  if (object.destroyRequested_) return;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, [](const SceneObject& o) { return !o.destroyRequested_; }, subtree);
  // Each one is listed: a descendant moved out of the subtree before the end of the frame
  // still goes, as it has been gone for look-ups since now.
  for (SceneObject* o : subtree) {
    o->destroyRequested_ = true;
    impl_->destroyObjects.push_back(o);
  }
  physics_.MarkChanged();  // its colliders no longer count
  tasks_.StopOwnedBy(AsConst(ComponentsOf(subtree)));
}

void World::Destroy(Component& component) {
  if (component.destroyRequested_ || component.Object().destroyRequested_) return;
  component.destroyRequested_ = true;
  impl_->destroyComponents.push_back(&component);
  tasks_.StopOwnedBy(&component);
}

void World::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->Parent() != nullptr) root = root->Parent();
  if (root != &object)
    LogWarning(kModule, "\"" + object.Name() + "\" is not a root; its root \"" + root->Name() +
                            "\" is kept across loads instead");
  root->keptAcrossLoads_ = true;
}

SceneObject* World::Find(std::string_view name) const {
  std::vector<SceneObject*> stack(impl_->roots.rbegin(), impl_->roots.rend());
  while (!stack.empty()) {
    SceneObject* object = stack.back();
    stack.pop_back();
    if (object->destroyRequested_ || !object->activeSelf_) continue;
    if (object->Name() == name) return object;
    for (auto it = object->children_.rbegin(); it != object->children_.rend(); ++it) stack.push_back(*it);
  }
  return nullptr;
}

std::vector<SceneObject*> World::Roots() const { return impl_->roots; }

std::vector<SceneObject*> World::Objects() const {
  std::vector<SceneObject*> out;
  out.reserve(impl_->objects.size());
  for (const auto& object : impl_->objects) out.push_back(object.get());
  return out;
}

std::size_t World::ObjectCount() const { return impl_->objects.size(); }

// --- callbacks of creation and activity ---

void World::OnComponentAttached(Component& component) {
  impl_->components.push_back(&component);
  if (component.updates_) impl_->updaters.push_back(&component);
  if (component.fixedUpdates_) impl_->fixedUpdaters.push_back(&component);
  impl_->unstarted.push_back(&component);
  impl_->startsMayBeDue = true;
  if (component.Object().destroyRequested_) {
    component.destroyRequested_ = true;
  } else if (impl_->buildDepth > 0) {
    component.awaitingBuild_ = true;
    impl_->pendingAwake.push_back(&component);
  } else if (component.Object().ActiveInHierarchy()) {
    Wake(component);
  }
}

void World::Wake(Component& component) {
  if (!component.awoken_) {
    component.awoken_ = true;
    impl_->startsMayBeDue = true;
    component.Awake();
  }
  if (!component.enabledCallbackSent_ && !component.destroyRequested_ && ReceivesCallbacks(component)) {
    component.enabledCallbackSent_ = true;
    component.OnEnable();
  }
}

void World::FlushAwake() {
  while (!impl_->pendingAwake.empty()) {
    const std::vector<Component*> batch = std::move(impl_->pendingAwake);
    impl_->pendingAwake.clear();
    for (Component* component : batch) component->awaitingBuild_ = false;
    for (Component* component : batch)
      if (!component->destroyRequested_ && component->Object().ActiveInHierarchy()) Wake(*component);
  }
}

void World::OnEnabledChanged() { impl_->startsMayBeDue = true; }

void World::OnActivityChanged(SceneObject& object, bool nowActive) {
  impl_->startsMayBeDue = true;
  std::vector<SceneObject*> subtree;
  CollectSubtree(object, [](const SceneObject& o) { return o.activeSelf_; }, subtree);
  const std::vector<Component*> components = ComponentsOf(subtree);
  if (nowActive) {
    for (Component* component : components) {
      if (component->awaitingBuild_ || component->destroyRequested_) continue;
      if (component->Object().ActiveInHierarchy()) Wake(*component);
    }
    return;
  }
  // Hiding ends the tasks of the whole subtree at once, before any OnDisable can react.
  tasks_.StopOwnedBy(AsConst(components));
  for (Component* component : components) {
    if (!component->enabledCallbackSent_ || component->Object().ActiveInHierarchy()) continue;
    component->enabledCallbackSent_ = false;
    component->OnDisable();
  }
}

// --- frame loop ---

void World::Step() { Frame(true, 0.0); }

void World::StepBy(double seconds) { Frame(false, seconds); }

void World::BuildFirstScene() {
  if (impl_->framesBegun) return;
  // A scene requested before the first frame is built in frame 0, so it starts in frame 1.
  impl_->framesBegun = true;
  ApplyPendingSceneLoad();
}

void World::Frame(bool fixed, double seconds) {
  BuildFirstScene();
  if (fixed) {
    clock_.AdvanceFixed();
  } else {
    clock_.AdvanceBy(seconds);
  }
  input_.BeginFrame();
  sdk_->Tick();
  RunStartPhase();
  RunPhysicsPhase();
  RunTapPhase();
  RunUpdatePhase();
  tasks_.ResumeDue();
  tweens_.Update();
  tasks_.ResumeEndOfFrame();
  RunDestructionPhase();
  ApplyPendingSceneLoad();
}

void World::RunStartPhase() {
  for (int pass = 0; pass < kMaxPhasePasses; ++pass) {
    // What waits has waited for something that has not happened (the destruction phase takes
    // destroyed components off the list).
    if (!impl_->startsMayBeDue) return;
    impl_->startsMayBeDue = false;
    std::vector<Component*> batch = std::move(impl_->unstarted);
    impl_->unstarted.clear();
    std::vector<Component*> waiting;
    bool anyStarted = false;
    for (Component* component : batch) {
      if (component->destroyRequested_ || component->Object().IsBeingDestroyed()) continue;
      if (!component->awoken_ || !ReceivesCallbacks(*component)) {
        waiting.push_back(component);
        continue;
      }
      component->started_ = true;
      anyStarted = true;
      component->Start();
    }
    // Components created by these Starts were appended meanwhile; they keep their order.
    waiting.insert(waiting.end(), impl_->unstarted.begin(), impl_->unstarted.end());
    impl_->unstarted = std::move(waiting);
    if (!anyStarted) return;
  }
  LogError(kModule, "Start callbacks kept creating components; the rest start next frame");
}

void World::RunPhysicsPhase() {
  const auto due = static_cast<std::int64_t>(std::floor(clock_.Time() / impl_->fixedStep + 1e-6));
  const std::int64_t steps = std::min(due - impl_->fixedStepsDone, kMaxFixedStepsPerFrame);
  impl_->fixedStepsDone = due;
  const auto step = static_cast<float>(impl_->fixedStep);
  for (std::int64_t i = 0; i < steps; ++i) {
    const std::vector<Component*> snapshot = impl_->fixedUpdaters;
    for (Component* component : snapshot)
      if (component->started_ && !component->destroyRequested_ && ReceivesCallbacks(*component))
        component->FixedUpdate(step);
    physics_.Step(step);
  }
}

void World::QueueTap(SceneObject& colliderObject) { impl_->taps.emplace_back(Ref<SceneObject>(colliderObject)); }

void World::QueuePointer(glm::vec2 screenPixels, bool down) {
  impl_->taps.emplace_back(Impl::PointerEvent{screenPixels, down});
}

void World::QueueScreenTap(glm::vec2 screenPixels) {
  QueuePointer(screenPixels, true);
  QueuePointer(screenPixels, false);
}

void World::RunTapPhase() {
  // Taps queued by the callbacks of this phase wait for the next frame.
  const std::vector<Impl::QueuedTap> taps = std::move(impl_->taps);
  impl_->taps.clear();
  for (const Impl::QueuedTap& tap : taps) {
    if (const auto* target = std::get_if<Ref<SceneObject>>(&tap)) {
      input_.CountPress();
      if (SceneObject* object = target->Get()) DeliverTap(*object);
    } else if (const auto& pointer = std::get<Impl::PointerEvent>(tap); pointer.down) {
      input_.CountPress();
      RoutePress(pointer.point);
    } else {
      if (impl_->pressOnInterface) ui_.PointerUp(pointer.point);
      impl_->pressOnInterface = false;
    }
  }
}

void World::RoutePress(glm::vec2 point) {
  impl_->pressOnInterface = ui_.PointerDown(point);
  if (impl_->pressOnInterface) return;
  const Camera* camera = Camera::Main(*this);
  if (camera == nullptr) return;
  if (const RaycastHit hit = physics_.Raycast(camera->ScreenPointToRay(point))) DeliverTap(hit.collider->Object());
}

void World::DeliverTap(SceneObject& object) {
  std::vector<Component*> snapshot;
  for (const auto& component : object.Components()) snapshot.push_back(component.get());
  for (Component* component : snapshot)
    if (component->awoken_ && !component->destroyRequested_ && ReceivesCallbacks(*component)) component->OnTap();
}

void World::RunUpdatePhase() {
  const float deltaTime = clock_.DeltaTime();
  const std::vector<Component*> snapshot = impl_->updaters;
  for (Component* component : snapshot)
    if (component->started_ && !component->destroyRequested_ && ReceivesCallbacks(*component))
      component->Update(deltaTime);
}

void World::RunDestructionPhase() {
  for (int pass = 0; pass < kMaxPhasePasses; ++pass) {
    if (impl_->destroyObjects.empty() && impl_->destroyComponents.empty()) return;
    physics_.MarkChanged();  // objects moved into what goes are marked as going below
    const std::vector<SceneObject*> requestedObjects = std::move(impl_->destroyObjects);
    const std::vector<Component*> requestedComponents = std::move(impl_->destroyComponents);
    impl_->destroyObjects.clear();
    impl_->destroyComponents.clear();

    std::vector<SceneObject*> doomed;
    auto gather = [&doomed](SceneObject& top) {
      std::vector<SceneObject*> subtree;
      CollectSubtree(top, [](const SceneObject&) { return true; }, subtree);
      for (SceneObject* o : subtree) {
        if (o->freeing_) continue;
        o->freeing_ = true;
        o->destroyRequested_ = true;
        doomed.push_back(o);
      }
    };
    for (SceneObject* object : requestedObjects) gather(*object);
    std::vector<Component*> doomedComponents;
    for (Component* component : requestedComponents)
      if (!component->Object().freeing_) doomedComponents.push_back(component);

    // OnDisable and OnDestroy may add children or components to what is going; those get
    // their callbacks too before anything is freed.
    for (;;) {
      for (std::size_t i = 0; i < doomed.size(); ++i)
        for (SceneObject* child : std::vector<SceneObject*>(doomed[i]->children_))
          if (!child->freeing_) gather(*child);
      std::vector<Component*> calls;
      for (Component* component : ComponentsOf(doomed))
        if (!component->destroyCallbacksDone_) calls.push_back(component);
      for (Component* component : doomedComponents)
        if (!component->destroyCallbacksDone_) calls.push_back(component);
      if (calls.empty()) break;
      tasks_.StopOwnedBy(AsConst(calls));
      // Every OnDisable of the batch before any OnDestroy, as when the tree is hidden first.
      for (Component* component : calls) {
        component->destroyRequested_ = true;
        if (!component->enabledCallbackSent_) continue;
        component->enabledCallbackSent_ = false;
        component->OnDisable();
      }
      for (Component* component : calls) {
        if (component->destroyCallbacksDone_) continue;  // listed both alone and with its object
        component->destroyCallbacksDone_ = true;
        if (component->awoken_) component->OnDestroy();
      }
    }

    for (Component* component : ComponentsOf(doomed)) component->freeing_ = true;
    for (Component* component : doomedComponents) component->freeing_ = true;
    auto isFreeing = [](const Component* component) { return component->freeing_; };
    std::erase_if(impl_->components, isFreeing);
    std::erase_if(impl_->updaters, isFreeing);
    std::erase_if(impl_->fixedUpdaters, isFreeing);
    std::erase_if(impl_->unstarted, isFreeing);
    std::erase_if(impl_->pendingAwake, isFreeing);
    for (SceneObject* object : doomed) {
      if (object->parent_ == nullptr) {
        std::erase(impl_->roots, object);
      } else if (!object->parent_->freeing_) {
        std::erase(object->parent_->children_, object);
      }
    }
    for (Component* component : doomedComponents)
      std::erase_if(component->Object().components_,
                    [component](const std::unique_ptr<Component>& c) { return c.get() == component; });
    std::erase_if(impl_->objects, [](const std::unique_ptr<SceneObject>& o) { return o->freeing_; });
  }
  LogError(kModule, "destruction callbacks kept destroying objects; the rest go next frame");
}

void World::ApplyPendingSceneLoad() {
  const std::optional<int> index = scenes_.TakePendingLoad();
  if (!index) return;
  tasks_.StopAll();
  for (SceneObject* root : std::vector<SceneObject*>(impl_->roots))
    if (!root->keptAcrossLoads_) Destroy(*root);
  RunDestructionPhase();
  scenes_.MarkActive(*index);
  {
    BuildScope scope(impl_->buildDepth);
    if (const SceneBuilder& builder = scenes_.Builder(*index)) builder(*this);
  }
  if (impl_->buildDepth == 0) FlushAwake();
}

}  // namespace platform
