/*
 * Steps a bare world frame by frame and checks in which frame the DelayManager and the
 * InputManager take effect. Delay callbacks append their name and frame number to a list, so one
 * comparison covers timing, order and count. The input tests build a small scene by hand, with a
 * camera in front of a box and a canvas holding a cursor, then move or press the pointer and look
 * at the cursor and the last ray hit after whole steps. Pointer presses are handed straight to the
 * InputManager.
 */
#include "frame/timing_services.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/render/camera.h"
#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace {

using tapwright::DelayManager;
using tapwright::InputManager;

/// Calls a function from its own Update, to request delays from inside a frame.
class Requester final : public platform::Component {
 public:
  std::function<void()> onUpdate;
  void Update(float) override {
    // std::exchange empties onUpdate before the function runs, so the request is made in one frame
    // only and the function may set a new one for later.
    if (onUpdate) std::exchange(onUpdate, nullptr)();
  }
};

class DelayManagerTest : public testing::Test {
 protected:
  // Binds to a component owned by world_, so world_ has to stay declared before delays_: members
  // are initialised in the order of their declaration.
  DelayManagerTest() : delays_(world_.CreateObject("services").AddComponent<DelayManager>()) {}

  /// A callback that records the frame it ran in under `name`.
  std::function<void()> Record(std::string name) {
    // The name is captured by value because the callback outlives this call; the frame number is
    // read when the callback runs, not when it is made.
    return [this, name] { fired_.push_back(name + "@" + std::to_string(world_.Clock().Frame())); };
  }
  void Steps(int frames) {
    for (int i = 0; i < frames; ++i) world_.Step();
  }

  platform::World world_;
  DelayManager& delays_;
  std::vector<std::string> fired_;
};

struct DelayCase {
  std::string what;
  // Receives the callback as a parameter, so one test body can try each overload and unit.
  std::function<void(DelayManager&, std::function<void()>)> request;
  int firesInFrame;
};

void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.what; }

class DelayTimingTest : public DelayManagerTest, public testing::WithParamInterface<DelayCase> {};

// Requested between frames 0 and 1; the world runs at 60 frames a second.
TEST_P(DelayTimingTest, FiresOnceInItsFrame) {
  GetParam().request(delays_, Record("cb"));
  // Stops one frame short, then takes that frame, then runs on for 60 more. For half a second that
  // is 29 steps with nothing fired, the 30th with one call, and no repeat after it.
  Steps(GetParam().firesInFrame - 1);
  EXPECT_TRUE(fired_.empty()) << "fired early";
  Steps(1);
  EXPECT_EQ(fired_, std::vector<std::string>{"cb@" + std::to_string(GetParam().firesInFrame)});
  Steps(60);
  EXPECT_EQ(fired_.size(), 1u) << "fired again";
}

// The type of the first argument picks the unit: floating point means seconds, an int means
// frames, so Delay(1, cb) waits one frame and not one second. Seconds are rounded up to whole
// frames: 0.5 s is 30 frames exactly, while 0.51 s is 30.6 and fires in frame 31. Zero and
// negative delays still wait for the next frame.
INSTANTIATE_TEST_SUITE_P(
    Delays, DelayTimingTest,
    testing::Values(
        DelayCase{"zero seconds", [](DelayManager& d, auto cb) { d.Delay(0.0, cb); }, 1},
        DelayCase{"negative seconds", [](DelayManager& d, auto cb) { d.Delay(-1.0, cb); }, 1},
        DelayCase{"one frame's length", [](DelayManager& d, auto cb) { d.Delay(1.0 / 60.0, cb); }, 1},
        DelayCase{"half a second", [](DelayManager& d, auto cb) { d.Delay(0.5, cb); }, 30},
        DelayCase{"float seconds", [](DelayManager& d, auto cb) { d.Delay(0.25f, cb); }, 15},
        DelayCase{"just past a frame", [](DelayManager& d, auto cb) { d.Delay(0.51, cb); }, 31},
        DelayCase{"one frame", [](DelayManager& d, auto cb) { d.Delay(1, cb); }, 1},
        DelayCase{"zero frames", [](DelayManager& d, auto cb) { d.Delay(0, cb); }, 1},
        DelayCase{"negative frames", [](DelayManager& d, auto cb) { d.Delay(-3, cb); }, 1},
        DelayCase{"three frames", [](DelayManager& d, auto cb) { d.DelayWithFrameCount(3, cb); }, 3}),
    [](const testing::TestParamInfo<DelayCase>& info) {
      // GoogleTest accepts only letters, digits and underscores in a parameter name, so spaces and
      // apostrophes are replaced.
      std::string name;
      for (char c : info.param.what) name += c == ' ' || c == '\'' ? '_' : c;
      return name;
    });

// Whether the requesting component updates before or after the service must not matter.
TEST_F(DelayManagerTest, RequestFromInsideAFrameCountsFromTheNextFrame) {
  auto& before = world_.CreateObject("early").AddComponent<Requester>();
  Steps(1);
  auto& after = world_.CreateObject("late").AddComponent<Requester>();
  before.onUpdate = [this] { delays_.Delay(1, Record("frames")); };
  after.onUpdate = [this] { delays_.Delay(0.0, Record("time")); };
  Steps(1);  // frame 2: both requests
  EXPECT_TRUE(fired_.empty());
  Steps(1);
  // Even the zero delay waits for frame 3 when it is asked for during frame 2, and the time delay
  // comes ahead of the frame delay.
  EXPECT_EQ(fired_, (std::vector<std::string>{"time@3", "frames@3"}));
}

TEST_F(DelayManagerTest, TimeDelayRunsBeforeFrameDelayEndingInTheSameFrame) {
  // The frame delay is requested first, so the expected order cannot come from the order of the
  // requests. Both end in frame 2.
  delays_.Delay(2, Record("frames"));
  delays_.Delay(2.0 / 60.0, Record("time"));
  Steps(2);
  EXPECT_EQ(fired_, (std::vector<std::string>{"time@2", "frames@2"}));
}

TEST_F(DelayManagerTest, SecondRequestReplacesThePendingOneOfItsKind) {
  delays_.Delay(0.5, Record("first-time"));
  delays_.Delay(20, Record("first-frames"));
  // After ten frames both requests are still pending, as they would fire in frames 30 and 20. The
  // new ones count from here: 10 + 2 = 12, and 10 + 0.25 * 60 = 25.
  Steps(10);
  delays_.Delay(0.25, Record("second-time"));
  delays_.Delay(2, Record("second-frames"));
  Steps(60);
  EXPECT_EQ(fired_, (std::vector<std::string>{"second-frames@12", "second-time@25"}));
}

TEST_F(DelayManagerTest, CancelStopsOnlyItsKindAndIsHarmlessWhenIdle) {
  delays_.CancelAll();
  delays_.CancelDuration();
  delays_.CancelFrameCount();
  delays_.Delay(0.1, Record("time"));
  delays_.Delay(3, Record("frames"));
  // The second call finds nothing left to cancel. Cancelling clears the callback and sets the
  // duration back to 0, while the frame count keeps its 3.
  delays_.CancelDuration();
  delays_.CancelDuration();
  EXPECT_FALSE(delays_.onCompleteWithDuration);
  EXPECT_EQ(delays_.duration, 0.0f);
  EXPECT_EQ(delays_.frameCount, 3);
  // 0.1 s would end in frame 6, so 30 steps leave ample room for a cancelled callback to show
  // itself.
  Steps(30);
  EXPECT_EQ(fired_, std::vector<std::string>{"frames@3"});

  delays_.Delay(0.1, Record("time"));
  delays_.Delay(3, Record("frames"));
  delays_.CancelAll();
  Steps(30);
  EXPECT_EQ(fired_, std::vector<std::string>{"frames@3"});
}

TEST_F(DelayManagerTest, RequestOfTheSameKindFromInsideACallbackIsDropped) {
  // The callback runs in frame 1 and makes two requests. The time request is lost because it is of
  // the kind now running; the frame request is kept and fires in frame 2. A chain of one kind
  // therefore cannot be built by asking again from its own callback.
  delays_.Delay(0.0, [this] {
    delays_.Delay(0.0, Record("time-from-time"));
    delays_.Delay(1, Record("frames-from-time"));
  });
  Steps(1);
  EXPECT_TRUE(delays_.onCompleteWithFrameCount) << "the other kind is kept";
  Steps(1);
  // The same check for the frame kind: the inner request leaves no entry in the list.
  delays_.Delay(1, [this] { delays_.Delay(1, Record("frames-from-frames")); });
  Steps(10);
  EXPECT_EQ(fired_, std::vector<std::string>{"frames-from-time@2"});
  EXPECT_FALSE(delays_.onCompleteWithDuration);
  EXPECT_FALSE(delays_.onCompleteWithFrameCount);
}

TEST_F(DelayManagerTest, FirstInstanceIsKeptAcrossLoadsAndLaterCopiesRemoveThemselves) {
  EXPECT_EQ(DelayManager::instance.Get(), &delays_);
  EXPECT_TRUE(delays_.Object().IsKeptAcrossLoads());

  platform::SceneObject& copyObject = world_.CreateObject("services-copy");
  // Held as a Ref because the component is destroyed during the step, which would leave a plain
  // reference dangling.
  const platform::Ref<DelayManager> copy(copyObject.AddComponent<DelayManager>());
  Steps(1);
  EXPECT_FALSE(copy) << "the copy removed itself";
  EXPECT_EQ(DelayManager::instance.Get(), &delays_);
  EXPECT_FALSE(copyObject.IsKeptAcrossLoads());
}

// ---- InputManager -------------------------------------------------------------------------

class InputManagerTest : public testing::Test {
 protected:
  InputManagerTest() {
    platform::SceneObject& cameraObject = world_.CreateObject("camera");
    cameraObject.SetTag("MainCamera");
    // The box keeps its default position, so the camera stands ten units back from it and a ray
    // through the middle of the screen meets it.
    cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<platform::Camera>();

    platform::SceneObject& box = world_.CreateObject("box");
    collider_ = &box.AddComponent<platform::BoxCollider>();

    platform::SceneObject& canvas = world_.CreateObject("canvas");
    canvas.AddComponent<platform::Canvas>();
    canvas.AddComponent<platform::RectTransform>();
    platform::SceneObject& surface = world_.CreateObject("input", &canvas);
    auto& surfaceRect = surface.AddComponent<platform::RectTransform>();
    // Anchors from 0 to 1 with no extra size stretch the surface over the whole canvas, so it
    // covers every point of the screen used below.
    surfaceRect.anchorMin = {0.0f, 0.0f};
    surfaceRect.anchorMax = {1.0f, 1.0f};
    surfaceRect.sizeDelta = {0.0f, 0.0f};
    surface.AddComponent<platform::Image>();
    platform::SceneObject& cursor = world_.CreateObject("cursor", &surface);
    cursorRect_ = &cursor.AddComponent<platform::RectTransform>();
    // Kept out of raycasts, because the cursor lies over the surface and would otherwise be hit in
    // its place.
    cursor.AddComponent<platform::Image>().raycastTarget = false;
    cursor.SetLocalScale(glm::vec3(InputManager::kReleasedCursorScale));
    // Added last, when the tagged camera and the cursor child are in place, since the manager
    // finds both by itself at its start.
    input_ = &surface.AddComponent<InputManager>();
  }

  /// Screen pixels of the cursor's pivot.
  glm::vec2 CursorOnScreen() {
    // The pivot is a fraction of the rectangle, so min plus size times pivot is its canvas
    // position; a pivot of 0.5 gives the middle.
    const auto [min, max] = cursorRect_->CanvasRect();
    const auto* canvas = world_.Find("canvas")->GetComponent<platform::Canvas>();
    return world_.Ui().CanvasToScreen(min + (max - min) * cursorRect_->pivot, *canvas);
  }
  void PointAt(glm::vec2 screen) { world_.GetInput().SetPointerPosition(screen); }

  platform::World world_;
  platform::BoxCollider* collider_ = nullptr;
  platform::RectTransform* cursorRect_ = nullptr;
  InputManager* input_ = nullptr;
  // The box sits in the middle of the 1080 x 1920 screen; the corner sees nothing.
  const glm::vec2 centre_{540.0f, 960.0f};
  const glm::vec2 corner_{20.0f, 20.0f};
};

TEST_F(InputManagerTest, TakesTheMainCameraAndItsCursorAtStart) {
  world_.Step();
  EXPECT_EQ(InputManager::instance.Get(), input_);
  EXPECT_EQ(input_->c.Get(), world_.Find("camera")->GetComponent<platform::Camera>());
  EXPECT_EQ(input_->cursor.Get(), cursorRect_);
}

TEST_F(InputManagerTest, CursorFollowsThePointerAndTheRayGoesThroughIt) {
  PointAt(centre_);
  world_.Step();
  EXPECT_NEAR(CursorOnScreen().x, centre_.x, 0.5f);
  EXPECT_NEAR(CursorOnScreen().y, centre_.y, 0.5f);
  // One more step gives the ray a frame in which the cursor already stands at the centre.
  world_.Step();
  EXPECT_EQ(input_->hit.collider, collider_);

  PointAt(corner_);
  for (int frame = 0; frame < 3; ++frame) world_.Step();
  EXPECT_NEAR(CursorOnScreen().x, corner_.x, 0.5f);
  EXPECT_EQ(input_->hit.collider, nullptr) << "a ray that hits nothing leaves an empty record";
}

TEST_F(InputManagerTest, WithoutTheCursorTheRayGoesThroughThePressPlusOffset) {
  input_->useCursor = false;
  // Adding this offset to the centre gives the corner.
  input_->rayOffset = {-520.0f, -940.0f};
  PointAt(centre_);
  world_.Step();
  world_.Step();
  EXPECT_EQ(input_->hit.collider, nullptr) << "no press: no ray, hit unchanged";

  input_->OnPointerDown({corner_, {}});
  world_.Step();
  // The press at (20, 20) plus (-520, -940) gives (-500, -920), well outside the screen.
  EXPECT_EQ(input_->hit.collider, nullptr) << "corner + offset is beside the box";
  // Now corner plus offset is exactly the centre. No new press is made, so the offset must be read
  // again while the press is held.
  input_->rayOffset = centre_ - corner_;
  world_.Step();
  EXPECT_EQ(input_->hit.collider, collider_);

  input_->OnPointerUp({corner_, {}});
  EXPECT_FALSE(input_->eventData);
  // With the box hidden, a ray cast after the release would miss and empty the record. The
  // collider still being there shows that no ray was cast.
  collider_->Object().SetActive(false);
  world_.Step();
  EXPECT_EQ(input_->hit.collider, collider_) << "released: the last hit stays";
  EXPECT_EQ(cursorRect_->Object().LocalScale(), glm::vec3(InputManager::kReleasedCursorScale))
      << "the cursor is left alone while it is not in use";
}

TEST_F(InputManagerTest, PressShrinksAndReleaseGrowsTheCursorOverItsTime) {
  world_.Step();
  input_->OnPointerDown({centre_, {}});
  ASSERT_TRUE(input_->eventData);
  EXPECT_EQ(input_->eventData->screenPosition, centre_);
  world_.Step();
  // The change takes 0.15 s, or 9 frames at 60 a second. The first step after the press only
  // starts it, so these nine steps cover 8/60 s and the tenth one below reaches the end.
  for (int frame = 1; frame < 9; ++frame) world_.Step();
  EXPECT_GT(cursorRect_->Object().LocalScale().x, InputManager::kPressedCursorScale) << "still shrinking at 0.15 s - 1 frame";
  world_.Step();
  EXPECT_FLOAT_EQ(cursorRect_->Object().LocalScale().x, InputManager::kPressedCursorScale);
  EXPECT_FLOAT_EQ(cursorRect_->Object().LocalScale().z, InputManager::kPressedCursorScale);

  input_->OnPointerUp({centre_, {}});
  // Ten steps again: one to start the change and nine to complete it.
  for (int frame = 0; frame < 10; ++frame) world_.Step();
  EXPECT_FLOAT_EQ(cursorRect_->Object().LocalScale().y, InputManager::kReleasedCursorScale);
}

}  // namespace
