/*
 * Drives a World frame by frame and checks which callbacks its components get and in which order.
 * Probes write each callback to a shared journal as "name:Callback", and the tests compare its
 * lines with an exact list, mostly after clearing what the setup wrote. Templates are functions
 * that build an object tree, and Instantiate runs them and then wakes the result. One fixture
 * covers the component lifecycle, taps and destruction, a second covers scene loads and the tasks
 * they end, and the last tests cover resource look-up and placement by Instantiate.
 */
#include "platform/world/world.h"

#include "platform/render/camera.h"
#include "platform/physics/physics.h"
#include "platform/ui/ui_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/probe.h"
#include "support/log_capture.h"

namespace {

using platform::Ref;
using platform::SceneObject;
using platform::Task;
using platform::Template;
using platform::World;
using testsupport::AddProbed;
using testsupport::Journal;
using testsupport::Probe;
using Lines = std::vector<std::string>;

class Lifecycle : public testing::Test {
 protected:
  Journal journal;  // outlives the world, whose teardown still calls back
  World world;

  // A pin with two hammers, the way level templates are built: designer data after AddComponent.
  Template PinTemplate(const std::string& name) {
    // The name is captured by value because the template runs after PinTemplate has returned. The
    // fixture is captured by pointer, so the template must not be run once the test object is
    // gone.
    return [this, name](World& w, SceneObject* parent) -> SceneObject& {
      SceneObject& pin = w.CreateObject(name, parent);
      // The value is set only after AddComponent has returned, so Awake can see 7 only if it is
      // held back until the template is finished.
      pin.AddComponent<Probe>(journal, name).designerValue = 7;
      for (const char* hammer : {"a", "b"}) AddProbed(w, journal, name + "." + hammer, &pin).designerValue = 7;
      return pin;
    };
  }
};

TEST_F(Lifecycle, TemplateAwakesAsAWholeInCreationOrderWithItsData) {
  SceneObject& pin = world.Instantiate(PinTemplate("pin"));
  // Each object gets Awake and OnEnable together before the next one wakes, parent first, then the
  // children in the order they were created.
  EXPECT_EQ(journal.lines, (Lines{"pin:Awake", "pin:OnEnable", "pin.a:Awake", "pin.a:OnEnable", "pin.b:Awake",
                                  "pin.b:OnEnable"}));
  // A 7 here shows that Awake ran after the template's assignments. An Awake run from within
  // AddComponent would have read the value too early.
  for (Probe* probe : pin.GetComponentsInChildren<Probe>()) EXPECT_EQ(probe->seenInAwake, 7);
  journal.Clear();
  world.Step();
  // The frame runs in passes: every waiting Start comes before the first Update, so pin's Update
  // may rely on the Start of its children.
  EXPECT_EQ(journal.lines, (Lines{"pin:Start", "pin.a:Start", "pin.b:Start", "pin:Update", "pin.a:Update",
                                  "pin.b:Update"}));
}

TEST_F(Lifecycle, HiddenPartOfATemplateAwakesWhenFirstShown) {
  const Template tmpl = [this](World& w, SceneObject* parent) -> SceneObject& {
    SceneObject& panel = w.CreateObject("panel", parent);
    panel.AddComponent<Probe>(journal, "panel");
    SceneObject& popup = w.CreateObject("popup", &panel);
    popup.AddComponent<Probe>(journal, "popup");
    // Hidden while the template is still being built, so the popup is passed over when Instantiate
    // wakes the rest, and gets neither Awake nor Start in the first frame.
    popup.SetActive(false);
    return panel;
  };
  SceneObject& panel = world.Instantiate(tmpl);
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"panel:Awake", "panel:OnEnable", "panel:Start", "panel:Update"}));
  journal.Clear();
  panel.GetChild(0)->SetActive(true);
  world.Step();
  // The popup's Start comes before the panel's Update, although the panel is older, because
  // waiting Starts are run ahead of all Updates.
  EXPECT_EQ(journal.lines, (Lines{"popup:Awake", "popup:OnEnable", "popup:Start", "panel:Update", "popup:Update"}));
}

TEST_F(Lifecycle, TemplateInstantiatedFromAwakeWakesBeforeInstantiateReturns) {
  const Template inner = [this](World& w, SceneObject* parent) -> SceneObject& {
    return AddProbed(w, journal, "inner", parent).Object();
  };
  const Template outer = [&](World& w, SceneObject* parent) -> SceneObject& {
    Probe& probe = AddProbed(w, journal, "outer", parent);
    // This Instantiate is nested in the waking of the outer template. The inner probe must be
    // awake and enabled when the call returns, while the sibling, though already created, still
    // waits for its turn.
    probe.onAwake = [&](Probe& self) {
      self.GetWorld().Instantiate(inner, &self.Object());
      journal.Add("outer:after inner");
    };
    // The sibling gets the same parent as outer, so it is not below the object the template
    // returns. Instantiate wakes it all the same, as it does everything the template created.
    AddProbed(w, journal, "sibling", parent);
    return probe.Object();
  };
  world.Instantiate(outer);
  EXPECT_EQ(journal.lines, (Lines{"outer:Awake", "inner:Awake", "inner:OnEnable", "outer:after inner",
                                  "outer:OnEnable", "sibling:Awake", "sibling:OnEnable"}));
}

TEST_F(Lifecycle, HidingAParentDisablesAndShowingEnablesTheSubtree) {
  SceneObject& board = world.CreateObject("board");
  AddProbed(world, journal, "pin", &board);
  SceneObject& off = world.CreateObject("off", &board);
  AddProbed(world, journal, "alreadyHidden", &off);
  // This object is inactive in its own right, so hiding and showing the board changes nothing for
  // the probe on it, and the list below has only pin's lines.
  off.SetActive(false);
  journal.Clear();
  board.SetActive(false);
  board.SetActive(false);  // no change, no callback
  board.SetActive(true);
  EXPECT_EQ(journal.lines, (Lines{"pin:OnDisable", "pin:OnEnable"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringStartStartInTheSameFrame) {
  Probe& creator = AddProbed(world, journal, "creator");
  // The start pass also takes in components that appear while it runs. The three new probes
  // therefore Start after the creator and get their first Update in this same frame.
  creator.onStart = [this](Probe& self) { world.Instantiate(PinTemplate("pin"), &self.Object()); };
  world.Step();
  EXPECT_EQ(journal.Only("Start"), (Lines{"creator:Start", "pin:Start", "pin.a:Start", "pin.b:Start"}));
  EXPECT_EQ(journal.Only("Update"), (Lines{"creator:Update", "pin:Update", "pin.a:Update", "pin.b:Update"}));
}

TEST_F(Lifecycle, ObjectsCreatedDuringUpdateStartNextFrame) {
  Probe& creator = AddProbed(world, journal, "creator");
  creator.onUpdate = [this](Probe& self) {
    // The clock already reads 1 during the first Step, so exactly one late object is made. The
    // start pass is over by then: the object wakes at once, but its Start, and with it its first
    // Update, waits for the next frame.
    if (self.GetWorld().Clock().Frame() == 1) AddProbed(world, journal, "late");
  };
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"creator:Awake", "creator:OnEnable", "creator:Start", "creator:Update",
                                  "late:Awake", "late:OnEnable"}));
  journal.Clear();
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"late:Start", "creator:Update", "late:Update"}));
}

TEST_F(Lifecycle, HiddenObjectAwakesAtFirstActivationAndGetsNoCallbacksWhileHidden) {
  SceneObject& holder = world.CreateObject("holder");
  holder.SetActive(false);
  // The parent is hidden before the probe is added, so even Awake is held back.
  AddProbed(world, journal, "hidden", &holder);
  world.Step();
  // A tap aimed straight at a hidden object is dropped on delivery. It is not kept for later
  // either, as no OnTap turns up once the holder is shown.
  world.QueueTap(*holder.GetChild(0));
  world.Step();
  EXPECT_TRUE(journal.lines.empty());

  holder.SetActive(true);
  EXPECT_EQ(journal.lines, (Lines{"hidden:Awake", "hidden:OnEnable"}));
  world.Step();
  // The second round of hiding and showing gives OnDisable and OnEnable only: Awake and Start come
  // once in a component's life.
  holder.SetActive(false);
  holder.SetActive(true);
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"hidden:Awake", "hidden:OnEnable", "hidden:Start", "hidden:Update",
                                  "hidden:OnDisable", "hidden:OnEnable", "hidden:Update"}));
}

TEST_F(Lifecycle, DisabledComponentAwakesButStartsOnlyOnceEnabled) {
  Probe& probe = AddProbed(world, journal, "probe");
  // The probe has been awake and enabled since it was added, as its object is active. Disabling it
  // now calls OnDisable at once and holds back the Start that was waiting.
  probe.SetEnabled(false);
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"probe:Awake", "probe:OnEnable", "probe:OnDisable"}));
  journal.Clear();
  // OnEnable is called right here, while the overdue Start comes in the next Step, ahead of that
  // frame's Update.
  probe.SetEnabled(true);
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"probe:OnEnable", "probe:Start", "probe:Update"}));
}

// A component waiting on a hidden branch waits through still frames, and starts in the frame
// after it comes to be shown by being moved under a shown parent.
TEST_F(Lifecycle, ComponentMovedOutOfAHiddenBranchStartsInTheNextFrame) {
  SceneObject& hidden = world.CreateObject("hidden");
  hidden.SetActive(false);
  SceneObject& shown = world.CreateObject("shown");
  Probe& probe = AddProbed(world, journal, "probe", &hidden);
  for (int i = 0; i < 3; ++i) world.Step();
  EXPECT_TRUE(journal.lines.empty());
  probe.Object().SetParent(&shown);
  world.Step();
  EXPECT_EQ(journal.lines, (Lines{"probe:Awake", "probe:OnEnable", "probe:Start", "probe:Update"}));
}

TEST_F(Lifecycle, FixedUpdateRunsFiftyStepsPerSecond) {
  Probe& body = AddProbed(world, journal, "body");
  std::vector<int> stepsPerFrame;
  for (int i = 0; i < 60; ++i) {
    // The difference across one Step gives that frame's own count. Frame 6 brings the total to 300
    // / 60 = 5 and frame 7 to floor(350 / 60) = 5 again, so the seventh entry is 0.
    const int before = body.fixedUpdates;
    world.Step();
    stepsPerFrame.push_back(body.fixedUpdates - before);
  }
  EXPECT_EQ(body.fixedUpdates, 50);
  // Frame n (time n/60) has run floor(n * 50 / 60) steps in all: none in frame 1, then one
  // step in each frame but every sixth.
  EXPECT_EQ(std::vector<int>(stepsPerFrame.begin(), stepsPerFrame.begin() + 7), (std::vector<int>{0, 1, 1, 1, 1, 1, 0}));
  EXPECT_EQ(journal.Only("Update").size(), 60u);
}

// The world calls Update and FixedUpdate only on classes that have their own; one inherited
// from a class between the component and Component still counts as its own.
struct Ticking : platform::Component {
  int updates = 0;
  int steps = 0;
  void Update(float) override { ++updates; }
  void FixedUpdate(float) override { ++steps; }
};
// Adds no Update of its own. A check that looked only at what the most derived class declares
// would leave its counters at 0.
struct InheritsTicking final : Ticking {};

TEST_F(Lifecycle, UpdatesReachComponentsWhoseUpdateComesFromABaseClass) {
  auto& direct = world.CreateObject("direct").AddComponent<Ticking>();
  auto& inherited = world.CreateObject("inherited").AddComponent<InheritsTicking>();
  for (int i = 0; i < 60; ++i) world.Step();
  EXPECT_EQ(direct.updates, 60);
  EXPECT_EQ(inherited.updates, 60);
  EXPECT_EQ(direct.steps, 50);
  EXPECT_EQ(inherited.steps, 50);
}

TEST_F(Lifecycle, TapsReachEveryEnabledComponentOfTheObjectInTheTapPhase) {
  SceneObject& hammer = world.CreateObject("hammer");
  // All three probes sit on one object, so a single tap must reach each enabled one, in the order
  // they were added, and pass over the disabled one.
  hammer.AddComponent<Probe>(journal, "first");
  hammer.AddComponent<Probe>(journal, "off").SetEnabled(false);
  hammer.AddComponent<Probe>(journal, "second");
  world.Step();
  journal.Clear();
  world.QueueTap(hammer);
  EXPECT_TRUE(journal.lines.empty());  // not before the next frame
  world.Step();
  // Both OnTap lines stand before the first Update: taps are delivered as a phase of their own,
  // not object by object along with the updates.
  EXPECT_EQ(journal.lines, (Lines{"first:OnTap", "second:OnTap", "first:Update", "second:Update"}));
}

TEST_F(Lifecycle, ScreenTapsGoToTheUiFirstThenToTheColliderUnderTheCamera) {
  SceneObject& cameraObject = world.CreateObject("camera");
  cameraObject.SetTag("MainCamera");
  // The camera looks along +z from z = -10 and the hammer stays at the origin, so a tap at the
  // centre of the screen meets the hammer's collider.
  cameraObject.SetPosition({0, 0, -10});
  cameraObject.AddComponent<platform::Camera>();  // orthographic, looking along +z
  SceneObject& hammer = world.CreateObject("hammer");
  hammer.AddComponent<platform::BoxCollider>();
  hammer.AddComponent<Probe>(journal, "hammer");
  SceneObject& canvas = world.CreateObject("canvas");
  canvas.AddComponent<platform::Canvas>();
  SceneObject& blocker = world.CreateObject("blocker", &canvas);
  auto& rect = blocker.AddComponent<platform::RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the panel over its whole parent, so
  // it covers the centre of the screen and lies over the hammer.
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  rect.SetAnchoredPosition({0, 0});
  blocker.AddComponent<platform::Image>();
  const glm::vec2 centre = world.ScreenSize() * 0.5f;
  world.Step();
  journal.Clear();

  world.QueueScreenTap(centre);
  world.Step();
  EXPECT_TRUE(journal.Only("OnTap").empty()) << "the panel over the board takes the tap";

  // A hidden panel no longer takes taps, so the same point now falls through to the collider. Of
  // the two taps queued next only the centre one gives an OnTap.
  blocker.SetActive(false);
  world.QueueScreenTap(centre);
  world.QueueScreenTap({10, 10});  // beside the hammer: nothing is hit
  world.Step();
  EXPECT_EQ(journal.Only("OnTap"), (Lines{"hammer:OnTap"}));
}

TEST_F(Lifecycle, DestroyIsDeferredToTheEndOfTheFrame) {
  SceneObject& board = world.CreateObject("board");
  Probe& pin = AddProbed(world, journal, "pin", &board);
  Probe& hammer = AddProbed(world, journal, "hammer", &pin.Object());
  // A Ref turns false once its target is destroyed, which makes it fit to be tested after the
  // Step. The plain references pin and hammer must not be used by then.
  Ref<SceneObject> pinObject = pin.Object();
  Ref<Probe> hammerRef = hammer;
  world.Step();
  journal.Clear();

  pin.onUpdate = [&](Probe& self) {
    self.GetWorld().Destroy(self.Object());
    EXPECT_TRUE(pinObject);  // still there until the end of the frame
    EXPECT_EQ(board.ChildCount(), 1);
    EXPECT_EQ(world.Find("hammer"), nullptr);  // but gone for look-ups
    EXPECT_EQ(board.GetComponentInChildren<Probe>(), nullptr);
  };
  world.Step();
  EXPECT_FALSE(pinObject);
  EXPECT_FALSE(hammerRef);
  EXPECT_EQ(board.ChildCount(), 0);
  // The whole subtree is disabled before the first OnDestroy, parent ahead of child in both
  // passes. An OnDisable can therefore still reach the other objects being destroyed with it.
  EXPECT_EQ(journal.lines, (Lines{"pin:Update", "pin:OnDisable", "hammer:OnDisable", "pin:OnDestroy",
                                  "hammer:OnDestroy"}))
      << "the hammer below the destroyed pin gets no Update in that frame";
  EXPECT_EQ(world.ObjectCount(), 1u);
}

TEST_F(Lifecycle, ObjectsDestroyedByOnDestroyGoInTheSameFrame) {
  Probe& first = AddProbed(world, journal, "first");
  Probe& second = AddProbed(world, journal, "second");
  Ref<SceneObject> secondObject = second.Object();
  // Runs while the end of the frame is already destroying first. The world must go on until no
  // marked object is left, or second would outlive this Step.
  first.onDisable = [&](Probe&) { world.Destroy(second.Object()); };
  world.Destroy(first.Object());
  world.Step();
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(world.ObjectCount(), 0u);
}

TEST_F(Lifecycle, DestroyingOneComponentLeavesItsObject) {
  SceneObject& hammer = world.CreateObject("hammer");
  Probe& doomed = hammer.AddComponent<Probe>(journal, "doomed");
  hammer.AddComponent<Probe>(journal, "kept");
  Ref<Probe> doomedRef = doomed;
  world.Step();
  journal.Clear();
  world.Destroy(doomed);
  // Look-ups leave the doomed component out as soon as it is marked, although it exists until the
  // end of the next Step and gets its OnDisable and OnDestroy there.
  EXPECT_EQ(hammer.GetComponents<Probe>().size(), 1u);
  world.Step();
  EXPECT_FALSE(doomedRef);
  EXPECT_EQ(hammer.Components().size(), 1u);
  EXPECT_EQ(journal.lines, (Lines{"kept:Update", "doomed:OnDisable", "doomed:OnDestroy"}));
}

TEST_F(Lifecycle, TreeChangesDuringUpdateAreSafe) {
  // The first probe destroys the second, hides the third, moves the fourth under a hidden
  // parent and creates new objects; each later one is skipped or handled this frame.
  SceneObject& hidden = world.CreateObject("hiddenParent");
  hidden.SetActive(false);
  Probe& first = AddProbed(world, journal, "first");
  Probe& second = AddProbed(world, journal, "second");
  Probe& third = AddProbed(world, journal, "third");
  Probe& fourth = AddProbed(world, journal, "fourth");
  AddProbed(world, journal, "fifth");
  world.Step();
  journal.Clear();
  // Everything changed here lies later in the running Update pass, so the pass must check each
  // component just before calling it instead of trusting what held when the pass began.
  first.onUpdate = [&](Probe&) {
    world.Destroy(second.Object());
    third.Object().SetActive(false);
    fourth.Object().SetParent(&hidden);
    // Adding to a vector may move its elements, so the Update pass must not hold iterators or
    // references into a growing list across a callback.
    for (int i = 0; i < 50; ++i) AddProbed(world, journal, "new");
    first.onUpdate = nullptr;
  };
  world.Step();
  EXPECT_EQ(journal.Only("Update"), (Lines{"first:Update", "fifth:Update"}));
  journal.Clear();
  world.Step();
  EXPECT_EQ(journal.Only("Start").size(), 50u);
  // The 52 are first, fifth and the fifty new ones. Second is destroyed, third is hidden and
  // fourth sits under a hidden parent.
  EXPECT_EQ(journal.Only("Update").size(), 52u);
}

TEST_F(Lifecycle, DestroyingTheParentWhileItsChildIsUpdatingIsSafe) {
  SceneObject& parent = world.CreateObject("parent");
  Probe& child = AddProbed(world, journal, "child", &parent);
  child.onUpdate = [&](Probe& self) {
    world.Destroy(parent);
    self.Object().SetParent(nullptr);  // escapes? It was already marked with the parent.
  };
  world.Step();
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// --- scenes ---

class Scenes : public testing::Test {
 protected:
  Journal journal;
  // Both counters stand before the world, so they are destroyed after it. A task that ends only in
  // the world's teardown still writes through its pointer to one of them.
  int levelTasksEnded = 0;
  int keeperTasksEnded = 0;
  World world;

  // Counts the end of a task from its destructor. As a local of the coroutine it is destroyed with
  // the coroutine's frame, so it also notices a task that is cut off and never returns.
  struct TaskEnd {
    int* counter;
    ~TaskEnd() { ++*counter; }
  };

  // A scene component that runs a task from Start; a kept one keeps its object across loads.
  class Member : public Probe {
   public:
    Member(Journal& journal, std::string name, int* tasksEnded, bool keep)
        : Probe(journal, std::move(name)), tasksEnded_(tasksEnded), keep_(keep) {}
    void Awake() override {
      Probe::Awake();
      // Asking to be kept in Awake puts the mark in place as soon as the scene is built, before
      // any later load can remove the object.
      if (keep_) GetWorld().KeepAcrossLoads(Object());
    }
    void Start() override {
      Probe::Start();
      StartTask(Forever(tasksEnded_));
    }
    // Static, so the coroutine holds only the counter's pointer and not the component, which may
    // be destroyed by the same load that ends the task.
    static Task Forever(int* ended) {
      TaskEnd end{ended};
      for (;;) co_await platform::WaitSeconds{0.1};
    }

   private:
    int* tasksEnded_;
    bool keep_;
  };

  void SetUp() override {
    world.Scenes().Register("[Scenes]/Game", [this](World& w) {
      // The builder runs on every load, and a kept keeper is still there on the second one.
      // Without this check each reload would add another.
      if (w.Find("keeper") == nullptr)
        w.CreateObject("keeper").AddComponent<Member>(journal, "keeper", &keeperTasksEnded, true);
      w.CreateObject("level").AddComponent<Member>(journal, "level", &levelTasksEnded, false);
    });
  }
};

TEST_F(Scenes, FirstSceneIsBuiltBeforeFrameOneAndStartsInIt) {
  ASSERT_TRUE(world.Scenes().LoadScene("[Scenes]/Game"));
  world.Step();
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "[Scenes]/Game");
  EXPECT_EQ(journal.Only("Start"), (Lines{"keeper:Start", "level:Start"}));
}

// A window shows the first scene before frame 1: building it early changes no frame of the game.
TEST_F(Scenes, TheFirstSceneBuiltEarlyStartsInFrameOneAsBefore) {
  ASSERT_TRUE(world.Scenes().LoadScene("[Scenes]/Game"));
  // Builds the requested scene now: its objects wake, but no Start runs and the clock stays at
  // frame 0. The second call below and the Step after it must find the scene built and leave it
  // alone.
  world.BuildFirstScene();
  EXPECT_EQ(world.Scenes().ActiveSceneName(), "[Scenes]/Game");
  EXPECT_EQ(journal.Only("Awake"), (Lines{"keeper:Awake", "level:Awake"}));
  EXPECT_TRUE(journal.Only("Start").empty());
  EXPECT_EQ(world.Clock().Frame(), 0);
  world.BuildFirstScene();
  world.Step();
  EXPECT_EQ(world.Clock().Frame(), 1);
  EXPECT_EQ(journal.Only("Awake").size(), 2u);  // built once
  EXPECT_EQ(journal.Only("Start"), (Lines{"keeper:Start", "level:Start"}));
}

TEST_F(Scenes, ReloadKeepsKeptObjectsAndRebuildsTheRest) {
  world.Scenes().LoadScene(0);
  // These frames apply the first load and let both members Start, so that two tasks are running
  // before the reload.
  for (int i = 0; i < 5; ++i) world.Step();
  // A plain pointer will do for the keeper, which survives the load, while the old level needs a
  // Ref because it is destroyed.
  SceneObject* keeper = world.Find("keeper");
  Ref<SceneObject> oldLevel = world.Find("level");
  EXPECT_EQ(world.Tasks().RunningCount(), 2u);
  journal.Clear();

  world.Scenes().LoadScene(0);
  EXPECT_TRUE(oldLevel);  // applied at the end of the frame
  world.Step();
  EXPECT_FALSE(oldLevel);
  EXPECT_EQ(levelTasksEnded, 1);
  EXPECT_EQ(keeperTasksEnded, 1) << "a load ends the tasks of kept objects too";
  EXPECT_EQ(world.Find("keeper"), keeper);
  EXPECT_EQ(world.ObjectCount(), 2u);
  // None is running: the load ended both tasks, the new level has not had its Start yet, and the
  // keeper will not get a second one.
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
  // The load is applied after the frame's updates, and the old level is fully destroyed before the
  // new one wakes, so the two never exist as active levels side by side.
  EXPECT_EQ(journal.lines, (Lines{"keeper:Update", "level:Update", "level:OnDisable", "level:OnDestroy",
                                  "level:Awake", "level:OnEnable"}));
  journal.Clear();
  world.Step();
  // There is no "keeper:Start" here. A kept component does not get its task back after a load
  // unless something other than Start runs it again.
  EXPECT_EQ(journal.lines, (Lines{"level:Start", "keeper:Update", "level:Update"}));
}

TEST_F(Scenes, KeepingAChildKeepsItsRoot) {
  testsupport::LogCapture log;
  SceneObject& root = world.CreateObject("app");
  SceneObject& child = world.CreateObject("services", &root);
  // Only a whole tree can be kept, so asking for a child logs a warning and marks its root
  // instead.
  world.KeepAcrossLoads(child);
  EXPECT_EQ(log.Messages(platform::LogLevel::Warning, "world").size(), 1u);
  world.Scenes().LoadScene(0);
  world.Step();
  EXPECT_EQ(world.Find("services"), &child);
  EXPECT_TRUE(root.IsKeptAcrossLoads());
}

TEST_F(Scenes, UnknownScenesAreRefusedAndLogged) {
  testsupport::LogCapture log;
  EXPECT_FALSE(world.Scenes().LoadScene("Nowhere"));
  // SetUp registers one scene, so 0 is the only valid index. Both refusals come at the call
  // itself, and the Step below has nothing to build.
  EXPECT_FALSE(world.Scenes().LoadScene(3));
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "scenes").size(), 2u);
  world.Step();
  EXPECT_EQ(world.ObjectCount(), 0u);
}

// --- resources ---

TEST(Resources, ServesRegisteredPathsThenTheLongestPrefixLoader) {
  World world;
  platform::Resources& resources = world.GetResources();
  auto named = [](std::string name) -> Template {
    return [name](World& w, SceneObject* parent) -> SceneObject& { return w.CreateObject(name, parent); };
  };
  resources.RegisterTemplate("hammers", named("hammers"));
  // The loader gets the full path with its prefix, which is why the object made for level 3 is
  // named "levels/level-3". It answers with either a template or an error text.
  resources.RegisterTemplateLoader("levels/", [&](std::string_view path) {
    if (path == "levels/broken") return platform::TemplateLoad{std::nullopt, "levels/broken: no pins"};
    return platform::TemplateLoad{named(std::string(path)), {}};
  });
  // The path "levels/special/1" matches both prefixes, and the name "special" shows that this
  // longer one was chosen.
  resources.RegisterTemplateLoader("levels/special/", [&](std::string_view) {
    return platform::TemplateLoad{named("special"), {}};
  });
  resources.RegisterMaterial("materials/red", std::make_shared<platform::Material>(platform::Material{"red"}));

  testsupport::LogCapture log;
  EXPECT_EQ(world.Instantiate(*resources.LoadTemplate("hammers")).Name(), "hammers");
  EXPECT_EQ(world.Instantiate(*resources.LoadTemplate("levels/level-3")).Name(), "levels/level-3");
  EXPECT_EQ(world.Instantiate(*resources.LoadTemplate("levels/special/1")).Name(), "special");
  EXPECT_EQ(resources.LoadMaterial("materials/red")->name, "red");
  EXPECT_TRUE(log.Entries().empty());

  // TryLoadTemplate hands the error back without logging it. The broken path therefore appears
  // only once in the log below, from the LoadTemplate call that follows.
  EXPECT_EQ(resources.TryLoadTemplate("levels/broken").error, "levels/broken: no pins");
  EXPECT_FALSE(resources.LoadTemplate("levels/broken"));
  EXPECT_FALSE(resources.LoadTemplate("nothing"));
  // A missing sprite gives null and adds nothing at Error level: the two expected lines both come
  // from templates.
  EXPECT_EQ(resources.LoadSprite("icons/none"), nullptr);
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "resources"),
            (Lines{"levels/broken: no pins", "no template at \"nothing\""}));
}

TEST(Resources, AClipMakerRunsWhenItsClipIsFirstLoadedAndOnlyThen) {
  World world;
  platform::Resources& resources = world.GetResources();
  int made = 0;
  resources.RegisterClipMaker("sounds/send", [&made] {
    ++made;
    auto clip = std::make_shared<platform::AudioClip>();
    clip->name = "send";
    return clip;
  });
  EXPECT_EQ(made, 0);
  const auto first = resources.LoadClip("sounds/send");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->name, "send");
  // The second load returns the very same clip, not an equal copy, and the maker is not run again.
  EXPECT_EQ(resources.LoadClip("sounds/send"), first);
  EXPECT_EQ(made, 1);
  testsupport::LogCapture log;
  EXPECT_EQ(resources.LoadClip("sounds/none"), nullptr);
  // A missing clip is logged as a warning, whereas a missing template is an error.
  EXPECT_EQ(log.Messages(platform::LogLevel::Warning, "resources").size(), 1u);
}

TEST(Instantiate, PlacesTheRootBeforeAwake) {
  Journal journal;
  glm::vec3 seen{0.0f};
  World world;
  const Template tmpl = [&](World& w, SceneObject* parent) -> SceneObject& {
    Probe& probe = AddProbed(w, journal, "fx", parent);
    probe.onAwake = [&seen](Probe& self) { seen = self.Object().Position(); };
    return probe.Object();
  };
  SceneObject& board = world.CreateObject("board");
  board.SetPosition({1, 0, 0});
  // The quaternion takes w first, so this is no rotation. The board stands at (1, 0, 0), yet Awake
  // reads (4, 5, 6) and not (5, 5, 6): the parent's offset is not added to the position given.
  SceneObject& fx = world.Instantiate(tmpl, {4, 5, 6}, glm::quat(1, 0, 0, 0), &board);
  EXPECT_EQ(fx.Parent(), &board);
  EXPECT_EQ(seen, glm::vec3(4, 5, 6));
}

}  // namespace
