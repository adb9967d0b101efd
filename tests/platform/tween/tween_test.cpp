/*
 * Runs tweens and sequences in a World stepped at 60 frames per second and compares properties and
 * callback frames with values worked out by hand. A tween made through the tween functions is
 * advanced by world.Step, writes its target's property and then calls its callbacks, which the
 * tests record as "what@frame" lines or in local variables. The fixture shares one world, cube and
 * log within a test; table-driven tests mostly build a new World for each case so that frames
 * count from 0 again. Kills, destroyed targets and callbacks that change other tweens are checked
 * by running on well past the time at which a stopped tween would have ended.
 */
#include "platform/tween/tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <glm/gtc/quaternion.hpp>

#include "platform/render/render.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using platform::Ease;
using platform::LoopType;
using platform::RotateMode;
using platform::SceneObject;
using platform::TweenHandle;
using platform::World;
using Lines = std::vector<std::string>;
namespace tween = platform::tween;

// Runs callbacks from the world's phases, to create tweens at chosen points of a frame.
class Hooks : public platform::Component {
 public:
  std::function<void()> onUpdate;
  void Update(float) override {
    // Calling an empty std::function throws, and the hook may be left unset.
    if (onUpdate) onUpdate();
  }
  // The action is taken by value so that it lives in the coroutine frame until the end-of-frame
  // phase, after the caller has returned.
  platform::Task AtEndOfFrame(std::function<void()> action) {
    co_await platform::WaitEndOfFrame{};
    action();
  }
};

// At 60 frames per second a tween made before the first frame has elapsed (F - 1) / 60 s in frame F.
class TweenTest : public testing::Test {
 protected:
  World world;
  SceneObject& cube = world.CreateObject("cube");
  Lines log;

  std::int64_t Frame() const { return world.Clock().Frame(); }
  // Steps up to an absolute frame number and does nothing if the clock is already there.
  void StepTo(std::int64_t frame) {
    while (Frame() < frame) world.Step();
  }
  // A callback that notes "what@frame".
  std::function<void()> Note(const std::string& what) {
    // The text is copied into the closure, but the frame number is read when the callback runs,
    // not when it is made.
    return [this, what] { log.push_back(what + "@" + std::to_string(Frame())); };
  }
  float X() const { return cube.LocalPosition().x; }
};

TEST_F(TweenTest, DefaultEaseShapesTweensThatNameNone) {
  float eased = -1.0f;
  float linear = -1.0f;
  tween::Value(cube, 0.0f, 1.0f, 1.0f, [&](float v) { eased = v; });
  tween::Value(cube, 0.0f, 1.0f, 1.0f, [&](float v) { linear = v; }).SetEase(Ease::Linear);
  // In frame 31 the elapsed time is 30 / 60 = 0.5 s, half of the run.
  StepTo(31);
  EXPECT_FLOAT_EQ(eased, platform::EaseValue(platform::kDefaultEase, 0.5f));
  // Pins the default curve by value: the line above would still pass if the default were changed
  // to another curve.
  EXPECT_FLOAT_EQ(eased, 0.75f);
  EXPECT_FLOAT_EQ(linear, 0.5f);
}

struct CompletionCase {
  float duration;
  std::int64_t frame;  // the frame it completes in
};

// The completing frame is the duration in frames, rounded up, plus one, because frame 1 has
// elapsed time 0. So 0.04 s is 2.4 frames, rounded up to 3, and completes in frame 4; a zero
// duration completes in frame 1.
TEST_F(TweenTest, CompletesInTheFirstFrameWhoseElapsedTimeReachesTheDurationOnItsExactEnd) {
  for (const CompletionCase c : {CompletionCase{0.0f, 1}, {0.04f, 4}, {0.25f, 16}, {0.26f, 17}, {0.5f, 31}}) {
    SCOPED_TRACE(c.duration);
    // A new world for each case restarts the clock, so the expected frames need no offset.
    World w;
    SceneObject& object = w.CreateObject("nail");
    std::vector<float> seen;  // x after each update
    std::int64_t completedIn = -1;
    float xAtCompletion = 0.0f;
    tween::LocalMoveX(object, 0.35f, c.duration)
        .SetEase(Ease::InCubic)
        .OnUpdate([&] { seen.push_back(object.LocalPosition().x); })
        .OnComplete([&] {
          completedIn = w.Clock().Frame();
          xAtCompletion = object.LocalPosition().x;
        });
    for (int i = 0; i < 40; ++i) w.Step();
    EXPECT_EQ(completedIn, c.frame);
    // Exact equality: the end value itself must be in place before OnComplete runs, with no
    // rounding left from interpolation.
    EXPECT_EQ(xAtCompletion, 0.35f);
    // One update per frame, the completing one included, and none in the rest of the 40 frames.
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(c.frame));
    // The zero-duration case has a single update, so there is no earlier value to compare.
    if (seen.size() > 1) {
      EXPECT_LT(seen[seen.size() - 2], 0.35f);
    }
    EXPECT_EQ(w.Tweens().ActiveCount(), 0u);
  }
}

TEST_F(TweenTest, CountsFromTheFirstTweenPhaseItMeetsAndChainsKeepTheirTimeline) {
  Hooks& hooks = cube.AddComponent<Hooks>();
  hooks.onUpdate = [&] {
    if (Frame() == 3) tween::LocalMoveX(cube, 1.0f, 0.25f).OnComplete(Note("made in update"));
  };
  // 0.03 s is 1.8 frames, so this completes in frame 3, the same frame in which the update hook
  // makes its tween.
  tween::LocalMoveY(cube, 1.0f, 0.03f).OnComplete([&] {
    // The task waits for the end of frame 3, when that frame's tween phase is over; its tween
    // first counts in frame 4 and ends 15 frames later, in 19.
    hooks.StartTask(hooks.AtEndOfFrame([&] { tween::LocalMoveZ(cube, 1.0f, 0.25f).OnComplete(Note("made at end of frame")); }));
    tween::Scale(cube, 2.0f, 0.25f).OnComplete(Note("made by a completion"));
  });
  StepTo(25);
  // Made in frame 3: counting from frame 3 (update, completion) or frame 4 (end of frame).
  EXPECT_EQ(log, (Lines{"made in update@18", "made by a completion@18", "made at end of frame@19"}));
}

TEST_F(TweenTest, StartValuesAreTakenWhenTheDelayHasPassed) {
  tween::LocalMoveX(cube, 10.0f, 0.5f).SetDelay(0.25f).SetEase(Ease::Linear).OnComplete(Note("done"));
  StepTo(5);
  cube.SetLocalPosition({4.0f, 0.0f, 0.0f});  // moved by something else during the delay
  StepTo(15);
  // The delay leaves the property alone: a tween that wrote its old start value would have pulled
  // the cube back to 0.
  EXPECT_EQ(X(), 4.0f);
  StepTo(16);  // elapsed 0.25: the run begins from where the cube is now
  EXPECT_EQ(X(), 4.0f);
  StepTo(31);
  // Elapsed 0.5 s less the 0.25 s delay is half of the run, so x is halfway from 4 to 10.
  // Completion comes at 0.75 s, which is frame 46.
  EXPECT_NEAR(X(), 7.0f, 1e-4f);
  StepTo(50);
  EXPECT_EQ(X(), 10.0f);
  EXPECT_EQ(log, Lines{"done@46"});
}

struct LoopCase {
  const char* name;
  LoopType type;
  int loops;
  // Frames must rise, since the loop only steps forward, and in a case that completes the last x
  // must be the resting value, which is compared exactly at the end.
  std::vector<std::pair<std::int64_t, float>> xAt;  // frame, x after it
  std::int64_t completedIn;                          // -1: never
};

// A frame that falls on a loop boundary belongs to the next loop: with Restart, frame 31 (0.5 s)
// reads 0 and not 8. In frame 41 of a yoyo the way back is a third done, so the curve stands at
// 2/3, and (2/3)^2 x 8 is 3.556.
TEST_F(TweenTest, LoopsRestartOrYoyoWithTheEasePlayedBackwardOnTheWayBack) {
  // 0 -> 8 over 0.5 s, InQuad: a quarter through is 0.5, a third of the way back (0.667 of the curve) 3.556.
  const LoopCase cases[] = {
      {"restart twice", LoopType::Restart, 2, {{16, 2.0f}, {31, 0.0f}, {46, 2.0f}, {61, 8.0f}}, 61},
      {"yoyo there and back", LoopType::Yoyo, 2, {{16, 2.0f}, {31, 8.0f}, {41, 3.5555556f}, {61, 0.0f}}, 61},
      {"yoyo three ways", LoopType::Yoyo, 3, {{61, 0.0f}, {76, 2.0f}, {91, 8.0f}}, 91},
      {"restart endless", LoopType::Restart, -1, {{16, 2.0f}, {301, 0.0f}, {316, 2.0f}}, -1},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject& object = w.CreateObject("box");
    std::int64_t completedIn = -1;
    int completions = 0;
    tween::LocalMoveX(object, 8.0f, 0.5f).SetEase(Ease::InQuad).SetLoops(c.loops, c.type).OnComplete([&] {
      completedIn = w.Clock().Frame();
      ++completions;
    });
    for (const auto& [frame, x] : c.xAt) {
      while (w.Clock().Frame() < frame) w.Step();
      EXPECT_NEAR(object.LocalPosition().x, x, 1e-4f) << "frame " << frame;
    }
    while (w.Clock().Frame() < 400) w.Step();
    EXPECT_EQ(completedIn, c.completedIn);
    // OnComplete belongs to the whole run, not to a single loop: three loops still give one call,
    // and an endless tween gives none.
    EXPECT_EQ(completions, c.completedIn < 0 ? 0 : 1);
    if (c.completedIn > 0) {
      EXPECT_EQ(object.LocalPosition().x, c.xAt.back().second);
    }
  }
}

// Join starts the scale together with the move before it, and the interval begins after the longer
// of the two, at 0.5 s. The "paused" callback is then due at 0.6 s (frame 37), and the last move
// runs from there to 0.8 s (frame 49).
TEST_F(TweenTest, SequencePlaysItsStepsInOrderAtTheirTimes) {
  SceneObject& timeline = world.CreateObject("timeline");
  tween::NewSequence(timeline)
      .AppendCallback(Note("begin"))
      .Append(tween::LocalMoveX(cube, 1.0f, 0.25f).SetEase(Ease::Linear).OnComplete(Note("moved")))
      .Join(tween::Scale(cube, 2.0f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(0.1f)
      .AppendCallback(Note("paused"))
      .Append(tween::LocalMoveY(cube, 5.0f, 0.2f).SetEase(Ease::Linear))
      .OnComplete(Note("done"));
  // Counts one, not four: appending takes the tweens out of the world's own list of active ones.
  EXPECT_EQ(world.Tweens().ActiveCount(), 1u);  // the appended tweens play inside it

  StepTo(16);
  EXPECT_EQ(X(), 1.0f);
  EXPECT_NEAR(cube.LocalScale().x, 1.5f, 1e-5f);
  StepTo(20);
  cube.SetLocalPosition({1.0f, 3.0f, 0.0f});  // the last move has not begun: it will start from here
  StepTo(36);
  EXPECT_EQ(cube.LocalPosition().y, 3.0f);
  EXPECT_EQ(cube.LocalScale().x, 2.0f);
  StepTo(43);
  // Elapsed 0.7 s is halfway through the last move, from the 3 set by hand to 5.
  EXPECT_NEAR(cube.LocalPosition().y, 4.0f, 1e-4f);
  StepTo(60);
  EXPECT_EQ(cube.LocalPosition().y, 5.0f);
  EXPECT_EQ(log, (Lines{"begin@1", "moved@16", "paused@37", "done@49"}));
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, EndlessRestartSequenceRewindsEachCycle) {
  // The tutorial hand: up to 1.2 in 0.3 s, down to 0.8 in 0.5 s, rest 1.5 s; 2.3 s a cycle.
  int cycles = 0;
  platform::Sequence hand = tween::NewSequence(cube);
  hand.Append(tween::Scale(cube, 1.2f, 0.3f).SetEase(Ease::Linear))
      .Append(tween::Scale(cube, 0.8f, 0.5f).SetEase(Ease::Linear))
      .AppendInterval(1.5f)
      .AppendCallback([&] { ++cycles; })
      .SetLoops(-1)
      .OnComplete(Note("never"));
  // Written as 1 + n, where n is the number of elapsed frames: 9 frames are 0.15 s, half of the
  // first scale from 1 to 1.2.
  StepTo(1 + 9);
  EXPECT_NEAR(cube.LocalScale().x, 1.1f, 1e-5f);
  StepTo(1 + 48);
  EXPECT_EQ(cube.LocalScale().x, 0.8f);
  StepTo(1 + 138);  // 2.3 s: the second cycle starts from the first one's start
  // The callback at the very end of the cycle runs in the same update that rewinds the scale for
  // the next one.
  EXPECT_EQ(cycles, 1);
  EXPECT_EQ(cube.LocalScale().x, 1.0f);
  StepTo(1 + 147);
  EXPECT_NEAR(cube.LocalScale().x, 1.1f, 1e-5f);
  StepTo(1 + 1380);
  // 1380 frames are 23 s, ten full cycles of 138 frames, with no callback lost or repeated at the
  // boundaries.
  EXPECT_EQ(cycles, 10);
  EXPECT_TRUE(hand.IsActive());
  EXPECT_TRUE(log.empty());
}

TEST_F(TweenTest, RestartingSequenceRewindsEveryStepToItsStart) {
  tween::NewSequence(cube)
      .Append(tween::LocalMoveX(cube, 1.0f, 0.5f).SetEase(Ease::Linear))
      .Append(tween::LocalMoveY(cube, 1.0f, 0.5f).SetEase(Ease::Linear))
      .SetLoops(2);
  // Elapsed 59 / 60 s: x has arrived and y is still on its way.
  StepTo(60);
  EXPECT_EQ(X(), 1.0f);
  StepTo(61);  // the second loop begins: y is back at its start before its step comes round
  // If steps were rewound only when their turn came, y would keep its end value through the first
  // half of the second loop.
  EXPECT_EQ(cube.LocalPosition(), glm::vec3(0.0f));
  StepTo(62);
  EXPECT_NEAR(X(), 1.0f / 30.0f, 1e-5f);
  EXPECT_EQ(cube.LocalPosition().y, 0.0f);
  // Two loops of 1 s end in frame 121; afterwards both steps rest at their ends.
  StepTo(130);
  EXPECT_EQ(cube.LocalPosition(), glm::vec3(1.0f, 1.0f, 0.0f));
}

// The callback sits at 0.5 s, where the way out ends and the way back begins, so it runs twice in
// frame 31. Playing back returns x to 0, and completion follows at 1 s, in frame 61.
TEST_F(TweenTest, YoyoSequencePlaysBackAndCallsOnEachWay) {
  tween::NewSequence(cube)
      .Append(tween::LocalMoveX(cube, 4.0f, 0.5f).SetEase(Ease::Linear))
      .AppendCallback(Note("turn"))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Note("done"));
  StepTo(16);
  EXPECT_NEAR(X(), 2.0f, 1e-5f);
  StepTo(41);  // a sixth of a second into the way back
  EXPECT_NEAR(X(), 8.0f / 3.0f, 1e-5f);
  StepTo(70);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(log, (Lines{"turn@31", "turn@31", "done@61"}));
}

TEST_F(TweenTest, KillStopsWhereItIsOrJumpsToTheEndOnRequest) {
  struct KillCase {
    const char* name;
    std::int64_t killAfter;  // frame
    bool complete;
    float x;  // after the kill
    Lines log;
  };
  const KillCase cases[] = {
      {"stop halfway", 31, false, 0.5f, {}},
      {"complete halfway", 31, true, 1.0f, {"done@31"}},
      {"complete during the delay", 5, true, 1.0f, {"done@5"}},
  };
  for (const KillCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject& box = w.CreateObject("box");
    Lines notes;
    // The kill in frame 5 is meant to fall within the 0.5 s delay, when nothing has moved yet; the
    // cases killed in frame 31 run without a delay.
    const bool delayed = c.killAfter < 10;
    TweenHandle handle = tween::LocalMoveX(box, 1.0f, 1.0f).SetEase(Ease::Linear).OnComplete([&] {
      notes.push_back("done@" + std::to_string(w.Clock().Frame()));
    });
    if (delayed) handle.SetDelay(0.5f);
    while (w.Clock().Frame() < c.killAfter) w.Step();
    // With complete set, the callback runs inside this call, so its note carries the frame of the
    // kill.
    handle.Kill(c.complete);
    EXPECT_FALSE(handle.IsActive());
    EXPECT_NEAR(box.LocalPosition().x, c.x, 1e-5f);
    // Even the delayed tween, 1.5 s in all, would be over by now, so a surviving one would show in
    // x or in the notes.
    for (int i = 0; i < 90; ++i) w.Step();
    EXPECT_NEAR(box.LocalPosition().x, c.x, 1e-5f);
    EXPECT_EQ(notes, c.log);
  }
}

TEST_F(TweenTest, KillingASequenceWithCompleteRunsEveryPendingStepInOrder) {
  // With 0 the kill comes before the sequence has had any update, so even "a" is run by Kill. With
  // 5, "a" has already run in the first of those frames and must not run again.
  for (const std::int64_t killAfter : {0, 5}) {
    SCOPED_TRACE(killAfter);
    // Both rounds share the fixture's cube and log, which have to be reset; the clock runs on, so
    // the expected frames are computed from it.
    log.clear();
    cube.SetLocalPosition({0.0f, 0.0f, 0.0f});
    platform::Sequence sequence = tween::NewSequence(cube);
    sequence.AppendCallback(Note("a"))
        .Append(tween::LocalMoveX(cube, 2.0f, 0.3f))
        .AppendCallback(Note("b"))
        .Append(tween::LocalMoveY(cube, 3.0f, 0.5f).OnComplete(Note("y")))
        .AppendCallback(Note("c"))
        .OnComplete(Note("done"));
    StepTo(Frame() + killAfter);
    sequence.Kill(true);
    EXPECT_EQ(cube.LocalPosition(), glm::vec3(2.0f, 3.0f, 0.0f));
    // The whole sequence lasts 0.8 s, or 48 frames, so 60 more would expose a step that was still
    // pending after the kill.
    StepTo(Frame() + 60);
    const std::string f = std::to_string(Frame() - 60);
    // The second round is killed in frame 65 and its sequence first updates in frame 61, which is
    // 65 - 5 + 1.
    const std::string first = killAfter == 0 ? "a@" + f : "a@" + std::to_string(Frame() - 60 - killAfter + 1);
    EXPECT_EQ(log, (Lines{first, "b@" + f, "y@" + f, "c@" + f, "done@" + f}));
  }
}

TEST_F(TweenTest, KillingASequenceWithoutCompleteStopsItsTweensToo) {
  platform::Sequence sequence = tween::NewSequence(cube);
  sequence.Append(tween::LocalMoveX(cube, 2.0f, 1.0f).SetEase(Ease::Linear).OnComplete(Note("x")))
      .AppendCallback(Note("after"))
      .OnComplete(Note("done"));
  StepTo(31);
  sequence.Kill();
  StepTo(120);
  // Halfway at the kill, x is 1 and stays there: the inner tween does not play on by itself once
  // its sequence is gone.
  EXPECT_NEAR(X(), 1.0f, 1e-5f);
  EXPECT_TRUE(log.empty());
}

// Angles read back from a rotation lose their full turns, and a negative angle appears as its
// positive equivalent, for example -90 as 270.
float ZDegrees(const SceneObject& object) { return object.LocalEulerAngles().z; }
// The size of the whole rotation about any axis, so that movement off the z axis would be noticed
// as well.
float TurnDegrees(const SceneObject& object) { return glm::degrees(glm::angle(object.LocalRotation())); }

TEST_F(TweenTest, ShortestWayAgainstLiteralAngles) {
  SceneObject& literal = world.CreateObject("gear");
  SceneObject& shortWay = world.CreateObject("dial");
  tween::LocalRotate(cube, {0.0f, 0.0f, -360.0f}, 1.0f).SetEase(Ease::Linear);
  tween::LocalRotate(literal, {0.0f, 0.0f, -360.0f}, 1.0f, RotateMode::Literal).SetEase(Ease::Linear);
  tween::LocalRotate(shortWay, {0.0f, 0.0f, 270.0f}, 1.0f).SetEase(Ease::Linear);
  float largestTurn = 0.0f;
  // The cube is checked after each frame: a full turn ends where it began, so comparing the ends
  // alone would miss it.
  for (std::int64_t frame = 1; frame <= 61; ++frame) {
    StepTo(frame);
    largestTurn = std::max(largestTurn, TurnDegrees(cube));
    if (frame == 16) {
      EXPECT_NEAR(ZDegrees(literal), 270.0f, 1e-3f);  // -90: it turns the negative way
    }
    if (frame == 31) {
      EXPECT_NEAR(ZDegrees(literal), 180.0f, 1e-3f);
      // 270 is a quarter turn the other way. Half of -90 is -45, which reads as 315; the long way
      // round would read 135.
      EXPECT_NEAR(ZDegrees(shortWay), 315.0f, 1e-3f);  // 270 is reached as -90
    }
  }
  EXPECT_LT(largestTurn, 1e-2f);  // -360 is where it already is
  EXPECT_LT(TurnDegrees(literal), 1e-2f);

  // Spinning the gear back: a second literal full turn from the end of the first.
  tween::LocalRotate(literal, {0.0f, 0.0f, 360.0f}, 1.0f, RotateMode::Literal).SetEase(Ease::Linear);
  // Made after frame 61, this turn first counts in frame 62, so frame 77 is 15 frames in: a
  // quarter of 360, or 90.
  StepTo(61 + 16);
  EXPECT_NEAR(ZDegrees(literal), 90.0f, 1e-2f);
  StepTo(61 + 31);
  EXPECT_NEAR(ZDegrees(literal), 180.0f, 1e-2f);

  // Rounding can leave a turned object a hair below 0, read back as a hair below 360.
  SceneObject& worn = world.CreateObject("worn gear");
  worn.SetLocalRotation(platform::QuatFromEuler({0.0f, 0.0f, -0.0005f}));
  tween::LocalRotate(worn, {0.0f, 0.0f, 360.0f}, 1.0f, RotateMode::Literal).SetEase(Ease::Linear);
  // Half a turn later the gear should read 180. Had its start been taken as 359.9995, it would
  // have almost no way to go and would still read about 360.
  StepTo(Frame() + 31);
  EXPECT_NEAR(ZDegrees(worn), 180.0f, 1e-2f);
}

TEST_F(TweenTest, JumpHopsAboveTheStraightPathAndLandsExactly) {
  // The hop height follows plain time while the path follows the ease: after a quarter of the time
  // y is at its top of 1, but x is only 0.25^2 x 4 = 0.25.
  tween::Jump(cube, {4.0f, 0.0f, 0.0f}, 1.0f, 2, 1.0f).SetEase(Ease::InQuad);
  StepTo(16);  // a quarter: the top of the first hop; the path follows the ease
  EXPECT_NEAR(cube.Position().y, 1.0f, 1e-5f);
  EXPECT_NEAR(cube.Position().x, 0.25f, 1e-5f);
  StepTo(31);  // between the hops
  EXPECT_NEAR(cube.Position().y, 0.0f, 1e-5f);
  EXPECT_NEAR(cube.Position().x, 1.0f, 1e-5f);
  StepTo(61);
  EXPECT_EQ(cube.Position(), glm::vec3(4.0f, 0.0f, 0.0f));
}

// Plays one shake in a world of its own, so the seed is the only thing that differs between calls.
// Entry i of the path is the position after frame i + 1.
std::vector<glm::vec3> ShakePath(std::uint64_t seed) {
  platform::WorldDef def;
  def.seed = seed;
  World w(std::move(def));
  SceneObject& camera = w.CreateObject("camera");
  camera.SetLocalPosition({1.0f, 2.0f, 3.0f});
  tween::ShakePosition(camera, 0.5f, {0.2f, 0.2f, 0.0f}, 10, 90.0f);
  std::vector<glm::vec3> path;
  for (int i = 0; i < 40; ++i) {
    w.Step();
    path.push_back(camera.LocalPosition());
  }
  EXPECT_EQ(w.Tweens().ActiveCount(), 0u);
  return path;
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthReturnsToStartAndReplaysPerSeed) {
  const std::vector<glm::vec3> path = ShakePath(7);
  float farthest = 0.0f;
  for (const glm::vec3& p : path) {
    EXPECT_LE(std::abs(p.x - 1.0f), 0.2f + 1e-5f);
    EXPECT_LE(std::abs(p.y - 2.0f), 0.2f + 1e-5f);
    EXPECT_EQ(p.z, 3.0f);  // no strength on z: the shake stays flat
    farthest = std::max(farthest, glm::length(p - glm::vec3(1.0f, 2.0f, 3.0f)));
  }
  // Guards the bounds above, which a shake that never moved would also satisfy.
  EXPECT_GT(farthest, 0.1f);
  EXPECT_NE(path[28], glm::vec3(1.0f, 2.0f, 3.0f));  // frame 29 is 0.47 s in
  EXPECT_EQ(path[30], glm::vec3(1.0f, 2.0f, 3.0f));  // frame 31 ends it
  EXPECT_EQ(path.back(), glm::vec3(1.0f, 2.0f, 3.0f));
  // Compared exactly: equal seeds must give the same positions in all 40 frames, not merely
  // similar ones.
  EXPECT_EQ(ShakePath(7), path);
  EXPECT_NE(ShakePath(8), path);
}

TEST_F(TweenTest, OverlappingShakesLeaveTheObjectWhereItWas) {
  const glm::vec3 rest{0.5f, -1.0f, 2.0f};
  cube.SetLocalPosition(rest);
  tween::ShakePosition(cube, 0.5f, glm::vec3(0.2f));
  // The first shake has begun to move the cube, so the second is made while the cube is away from
  // its rest position.
  StepTo(13);  // a second refused tap, 0.2 s into the first shake
  EXPECT_NE(cube.LocalPosition(), rest);
  // A second shake that took the displaced position as its home would leave the cube there for
  // good. Made after frame 13, it counts from frame 14 and ends 30 frames later, in 44.
  tween::ShakePosition(cube, 0.5f, glm::vec3(0.2f));
  StepTo(35);  // the first one has ended; the second goes on
  EXPECT_NE(cube.LocalPosition(), rest);
  StepTo(44);  // and ends where both began
  EXPECT_EQ(cube.LocalPosition(), rest);
}

TEST_F(TweenTest, PunchSwingsPastTheStartBothWaysAndSettlesExactlyOnIt) {
  const glm::quat start = platform::QuatFromEuler({0.0f, 0.0f, 30.0f});
  cube.SetLocalRotation(start);
  tween::PunchRotation(cube, {0.0f, 0.0f, 5.0f}, 0.35f, 10, 1.0f).SetEase(Ease::Linear);
  float most = 0.0f;
  float least = 0.0f;
  for (int i = 0; i < 30; ++i) {
    world.Step();
    // The start at 30 degrees keeps the readings well away from the jump between 0 and 360, so a
    // plain subtraction gives a signed swing.
    const float swing = ZDegrees(cube) - 30.0f;
    most = std::max(most, swing);
    least = std::min(least, swing);
  }
  EXPECT_GT(most, 4.0f);
  EXPECT_LE(most, 5.0f + 1e-3f);
  EXPECT_LT(least, -2.0f);
  // The 0.35 s run is 21 frames long and ends in frame 22, within the 30 steps; the rotation must
  // then equal the start exactly.
  EXPECT_EQ(cube.LocalRotation(), start);
}

struct PropertyCase {
  const char* name;
  bool exact;  // false: read back through the parent's transform, which rounds
  // Several of these also add the component that play and read look up later, so set has to come
  // first and is called once per object.
  std::function<void(SceneObject&, float)> set;
  std::function<TweenHandle(SceneObject&, float to)> play;
  std::function<float(SceneObject&)> read;
};

TEST_F(TweenTest, EveryPropertyRunsFromWhereItIsToItsExactEnd) {
  using platform::CanvasGroup;
  using platform::Image;
  using platform::MeshRenderer;
  using platform::RectTransform;
  using platform::Text;
  // Stands in for a property in the last case, whose three functions capture it by reference.
  float value = 0.0f;
  const PropertyCase cases[] = {
      {"world position", false, [](SceneObject& o, float v) { o.SetPosition(glm::vec3(v)); },
       [](SceneObject& o, float to) { return tween::Move(o, glm::vec3(to), 1.0f); },
       [](SceneObject& o) { return o.Position().x; }},
      {"local position", true, [](SceneObject& o, float v) { o.SetLocalPosition(glm::vec3(v)); },
       [](SceneObject& o, float to) { return tween::LocalMove(o, glm::vec3(to), 1.0f); },
       [](SceneObject& o) { return o.LocalPosition().z; }},
      {"uniform scale", true, [](SceneObject& o, float v) { o.SetLocalScale(glm::vec3(v)); },
       [](SceneObject& o, float to) { return tween::Scale(o, to, 1.0f); },
       [](SceneObject& o) { return o.LocalScale().y; }},
      {"material colour", true, [](SceneObject& o, float v) { o.AddComponent<MeshRenderer>().MaterialAt(1).color.g = v; },
       [](SceneObject& o, float to) { return tween::Color(*o.GetComponent<MeshRenderer>(), 1, {to, to, to, 1.0f}, 1.0f); },
       [](SceneObject& o) { return o.GetComponent<MeshRenderer>()->MaterialAt(1).color.g; }},
      {"panel alpha", true, [](SceneObject& o, float v) { o.AddComponent<CanvasGroup>().alpha = v; },
       [](SceneObject& o, float to) { return tween::Fade(*o.GetComponent<CanvasGroup>(), to, 1.0f); },
       [](SceneObject& o) { return o.GetComponent<CanvasGroup>()->alpha; }},
      {"image alpha", true, [](SceneObject& o, float v) { o.AddComponent<Image>().color.a = v; },
       [](SceneObject& o, float to) { return tween::Fade(*o.GetComponent<Image>(), to, 1.0f); },
       [](SceneObject& o) { return o.GetComponent<Image>()->color.a; }},
      {"text alpha", true, [](SceneObject& o, float v) { o.AddComponent<Text>().color.a = v; },
       [](SceneObject& o, float to) { return tween::Fade(*o.GetComponent<Text>(), to, 1.0f); },
       [](SceneObject& o) { return o.GetComponent<Text>()->color.a; }},
      {"anchored position", true, [](SceneObject& o, float v) { o.AddComponent<RectTransform>().SetAnchoredPosition(glm::vec2(v)); },
       [](SceneObject& o, float to) { return tween::AnchorPos(*o.GetComponent<RectTransform>(), glm::vec2(to), 1.0f); },
       [](SceneObject& o) { return o.GetComponent<RectTransform>()->AnchoredPosition().y; }},
      {"plain value", true, [&value](SceneObject&, float v) { value = v; },
       [&value](SceneObject& o, float to) { return tween::Value(o, value, to, 1.0f, [&value](float v) { value = v; }); },
       [&value](SceneObject&) { return value; }},
  };
  for (const PropertyCase& c : cases) {
    SCOPED_TRACE(c.name);
    World w;
    SceneObject& parent = w.CreateObject("parent");
    // With the parent away from the origin, world and local positions differ, so a tween that
    // mixed them up would miss its values.
    parent.SetPosition({10.0f, -3.0f, 2.0f});
    SceneObject& object = w.CreateObject("object", &parent);
    c.set(object, 0.2f);
    c.play(object, 0.7f).SetEase(Ease::Linear);
    for (int i = 0; i < 31; ++i) w.Step();
    // Frame 31 is half of the 1 s run: 0.2 + 0.5 x 0.5 = 0.45.
    EXPECT_NEAR(c.read(object), 0.45f, 1e-5f);
    for (int i = 0; i < 30; ++i) w.Step();
    if (c.exact) {
      EXPECT_EQ(c.read(object), 0.7f);
    } else {
      EXPECT_FLOAT_EQ(c.read(object), 0.7f);
    }
    // Played again to where it already is, it leaves the value untouched in every frame.
    const float settled = c.read(object);
    // With start and end equal, interpolation must return that same number at any progress; a form
    // such as a(1 - t) + bt can round differently and make a resting value flicker.
    c.play(object, settled);
    for (int i = 0; i < 61; ++i) {
      w.Step();
      ASSERT_EQ(c.read(object), settled) << "frame " << i;
    }
  }
}

TEST_F(TweenTest, TweenOfADestroyedTargetStopsWithoutTouchingItOrCallingBack) {
  SceneObject& hammer = world.CreateObject("hammer");
  platform::MeshRenderer& body = world.CreateObject("body", &hammer).AddComponent<platform::MeshRenderer>();
  SceneObject& flyer = world.CreateObject("flyer");
  int updates = 0;
  tween::Scale(hammer, 0.0f, 0.5f).OnUpdate([&] { ++updates; }).OnComplete(Note("scaled"));
  tween::Color(body, 0, {1.0f, 0.0f, 0.0f, 1.0f}, 0.5f).OnComplete(Note("coloured"));
  // The sequence belongs to the hammer although it moves the flyer, so it has to stop with its
  // owner while the flyer lives on.
  tween::NewSequence(hammer)  // owned by the hammer, moving another object
      .Append(tween::LocalMoveX(flyer, 5.0f, 0.5f))
      .OnComplete(Note("flown"));
  StepTo(10);
  world.Destroy(hammer);
  StepTo(11);  // the hammer goes at the end of this frame
  // Read after the frame in which the hammer goes, because its tweens may still update during that
  // frame. From here on the test reads only the flyer, the log and its own counter.
  const int updatesWhileAlive = updates;
  const float flyerX = flyer.LocalPosition().x;
  StepTo(60);
  EXPECT_EQ(updates, updatesWhileAlive);
  EXPECT_EQ(flyer.LocalPosition().x, flyerX);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensIncludingTheirOwn) {
  SceneObject& other = world.CreateObject("other");
  // Declared ahead of the callback that captures it by reference and assigned below; the callback
  // first runs in a later step, when the handle is set.
  TweenHandle later;
  tween::LocalMoveX(cube, 1.0f, 0.1f).OnComplete([&] {
    // Both tweens last 0.1 s and are due in frame 7. The kill takes effect within the running
    // update, so "later" is neither moved to its end nor completed.
    later.Kill();  // due in this very update, after this one
    tween::LocalMoveY(cube, 1.0f, 0.1f).OnComplete(Note("made by a callback"));
  });
  later = tween::Scale(other, 2.0f, 0.1f).OnComplete(Note("later"));
  int selfUpdates = 0;
  TweenHandle self;
  self = tween::LocalMoveZ(cube, 1.0f, 1.0f).OnUpdate([&] {
    // The third update kills its own tween from inside its callback; the count then stays at 3 for
    // the remaining frames, and "self" is not logged.
    if (++selfUpdates == 3) self.Kill();
  });
  self.OnComplete(Note("self"));
  StepTo(30);
  EXPECT_FALSE(later.IsActive());
  // Killed in frame 7 before its own update there: it stays where frame 6 put it.
  EXPECT_FLOAT_EQ(other.LocalScale().x, 1.0f + platform::EaseValue(platform::kDefaultEase, 5.0f / 6.0f));
  EXPECT_EQ(selfUpdates, 3);
  // Made in frame 7 with 0.1 s to run, which is 6 frames, it completes in frame 13.
  EXPECT_EQ(log, Lines{"made by a callback@13"});  // counted from frame 7, where it was made
}

TEST_F(TweenTest, KillAllFromACallbackStopsEveryOtherTween) {
  // The first tween completes in frame 7 and clears the list while it is being updated. The
  // second, due in the same update, must not complete.
  TweenHandle a = tween::LocalMoveX(cube, 1.0f, 0.1f).OnComplete([&] { world.Tweens().KillAll(); });
  TweenHandle b = tween::LocalMoveY(cube, 1.0f, 0.1f).OnComplete(Note("b"));
  TweenHandle c = tween::LocalMoveZ(cube, 1.0f, 1.0f).OnComplete(Note("c"));
  StepTo(100);
  EXPECT_FALSE(b.IsActive());
  EXPECT_FALSE(c.IsActive());
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(world.Tweens().ActiveCount(), 0u);
}

TEST_F(TweenTest, KillTweensOfStopsOnlyTheTargetsOwnTweens) {
  platform::MeshRenderer& renderer = cube.AddComponent<platform::MeshRenderer>();
  SceneObject& other = world.CreateObject("other");
  SceneObject& hand = world.CreateObject("hand");
  platform::RectTransform& handRect = hand.AddComponent<platform::RectTransform>();
  TweenHandle move = tween::LocalMoveX(cube, 1.0f, 1.0f);
  TweenHandle colour = tween::Color(renderer, 0, {0.0f, 0.0f, 0.0f, 1.0f}, 1.0f);
  // Ownership decides here, not movement: the sequence is the cube's although its step scales
  // another object.
  platform::Sequence owned = tween::NewSequence(cube);
  owned.Append(tween::Scale(other, 3.0f, 1.0f));
  TweenHandle elsewhere = tween::LocalMoveY(other, 1.0f, 1.0f);
  TweenHandle handScale = tween::Scale(hand, 1.2f, 1.0f);
  TweenHandle handSlide = tween::AnchorPos(handRect, {0.0f, -500.0f}, 1.0f);
  StepTo(5);

  world.Tweens().KillTweensOf(cube);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(owned.IsActive());
  EXPECT_TRUE(colour.IsActive());  // the renderer is a target of its own
  EXPECT_TRUE(elsewhere.IsActive());

  // The second argument asks for completion, so the colour jumps to its end although little of the
  // 1 s run has passed.
  world.Tweens().KillTweensOf(renderer, true);
  EXPECT_FALSE(colour.IsActive());
  EXPECT_EQ(renderer.MaterialAt(0).color, (platform::Color{0.0f, 0.0f, 0.0f, 1.0f}));

  // A UI element's rectangle is its object's transform: both tweens stop.
  world.Tweens().KillTweensOf(handRect);
  EXPECT_FALSE(handScale.IsActive());
  EXPECT_FALSE(handSlide.IsActive());
  EXPECT_TRUE(elsewhere.IsActive());
}

TEST_F(TweenTest, SequenceRefusesStepsItCannotPlayAndSaysSo) {
  testsupport::LogCapture logs;
  TweenHandle running = tween::LocalMoveX(cube, 1.0f, 0.5f).OnComplete(Note("ran alone"));
  // The tween has to be running before it is appended: it is the started state that makes the
  // sequence refuse it.
  StepTo(2);
  platform::Sequence sequence = tween::NewSequence(cube);
  // The refused tween takes no time in the sequence, so the callback is due at once, in frame 3.
  // The interval keeps the sequence running, so the next append meets one that has already
  // started.
  sequence.Append(running).AppendCallback(Note("sequence")).AppendInterval(1.0f);
  StepTo(3);
  sequence.AppendCallback(Note("too late"));
  StepTo(40);
  // A refusal leaves the tween itself untouched: it ends alone in frame 31, 0.5 s after frame 1.
  EXPECT_EQ(log, (Lines{"sequence@3", "ran alone@31"}));
  EXPECT_EQ(logs.Messages(platform::LogLevel::Error, "tween").size(), 2u);
}

}  // namespace
