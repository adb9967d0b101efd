/*
 * Drives coroutine tasks through a stepped world and checks in which frame, and at which point of
 * it, each wait resumes, and when a task's frame is destroyed. The fixture builds a world holding
 * one object with a Runner; a test starts coroutines on it, steps frames and compares the recorded
 * frame numbers with the expected ones. A local counter object inside the coroutines shows whether
 * an ended task gave up its frame. Further tests end tasks by stopping them, by hiding or
 * destroying their owner, and by destroying the world.
 */
#include "platform/tasks/task.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <list>
#include <string>
#include <vector>

#include "platform/world/world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using platform::Component;
using platform::SceneObject;
using platform::Task;
using platform::WaitEndOfFrame;
using platform::WaitNextFrame;
using platform::WaitSeconds;
using platform::World;

// Counts destructions of the locals of coroutine frames: each frame must go exactly once.
struct FrameLocal {
  // Copying is deleted so that one constructed local adds exactly one to the counter; a copy would
  // count the same frame twice.
  explicit FrameLocal(int& destroyed) : destroyed_(&destroyed) {}
  FrameLocal(const FrameLocal&) = delete;
  FrameLocal& operator=(const FrameLocal&) = delete;
  ~FrameLocal() { ++*destroyed_; }
  int* destroyed_;
};

// Records the frame at which each step of its tasks ran.
class Runner : public Component {
 public:
  std::vector<std::int64_t> resumedAt;
  int framesDestroyed = 0;

  std::int64_t Frame() { return GetWorld().Clock().Frame(); }

  // The local is built before the wait, so its destructor runs both when the task finishes and
  // when the task is ended while suspended.
  Task WaitOnce(WaitSeconds wait) {
    FrameLocal local(framesDestroyed);
    co_await wait;
    resumedAt.push_back(Frame());
  }
  Task WaitNext() {
    FrameLocal local(framesDestroyed);
    co_await WaitNextFrame{};
    resumedAt.push_back(Frame());
  }
  Task RepeatSeconds(double seconds, int times) {
    FrameLocal local(framesDestroyed);
    for (int i = 0; i < times; ++i) {
      co_await WaitSeconds{seconds};
      resumedAt.push_back(Frame());
    }
  }
  Task EveryFrame() {
    FrameLocal local(framesDestroyed);
    for (;;) {
      co_await WaitNextFrame{};
      resumedAt.push_back(Frame());
    }
  }
  /// Runs a coroutine lambda; the runner keeps the lambda (and so its captures) alive,
  /// since a coroutine's frame refers to its closure.
  Task Run(std::function<Task(Runner&)> body) {
    bodies_.push_back(std::move(body));
    // Calls the stored function, not the parameter: the parameter is gone when Run returns, while
    // the coroutine may still be suspended.
    return bodies_.back()(*this);
  }

 private:
  // A list, because adding to it never moves its elements. A running body may call Run again, and
  // closures already in use must keep their addresses.
  std::list<std::function<Task(Runner&)>> bodies_;
};

class Tasks : public testing::Test {
 protected:
  World world;
  // The world is declared first, since these references are initialised from it in declaration
  // order.
  SceneObject& object = world.CreateObject("runner");
  Runner& runner = object.AddComponent<Runner>();

  void StepFrames(int count) {
    for (int i = 0; i < count; ++i) world.Step();
  }
};

// The task resumes in the first later frame whose time reaches start plus wait. For 0.02 s from
// frame 1 that is 1 + 1.2 = 2.2 frames, so frame 3.
struct WaitCase {
  double seconds;
  std::int64_t startFrame;   // the frame in which the task begins waiting (0: before the first)
  std::int64_t resumeFrame;  // the frame whose task phase resumes it
};

// GoogleTest picks this up by its name and signature to describe a case in its messages.
void PrintTo(const WaitCase& c, std::ostream* out) { *out << "wait " << c.seconds << " s from frame " << c.startFrame; }

class SecondsWaits : public Tasks, public testing::WithParamInterface<WaitCase> {};

TEST_P(SecondsWaits, ResumeInTheFirstFrameThatReachesTheTime) {
  const WaitCase& c = GetParam();
  StepFrames(static_cast<int>(c.startFrame));
  runner.StartTask(runner.WaitOnce(WaitSeconds{c.seconds}));
  // Two frames more than needed, so a late resumption is recorded with its wrong frame number
  // instead of leaving an empty list.
  StepFrames(static_cast<int>(c.resumeFrame - c.startFrame) + 2);
  EXPECT_EQ(runner.resumedAt, std::vector<std::int64_t>{c.resumeFrame});
  EXPECT_EQ(runner.framesDestroyed, 1);
}

// 60 frames per second: frame n has game time n / 60.
INSTANTIATE_TEST_SUITE_P(FixedClock, SecondsWaits,
                         testing::Values(WaitCase{0.5, 0, 30},      // thirty frames are 0.5 s exactly
                                         WaitCase{0.5, 7, 37},      //
                                         WaitCase{0.0, 4, 5},       // zero waits for the next frame
                                         WaitCase{-1.0, 4, 5},      // so does a negative wait
                                         WaitCase{1.0 / 60, 1, 2},  // one frame
                                         WaitCase{0.001, 1, 2},     // less than a frame
                                         WaitCase{0.02, 1, 3},      // just over a frame
                                         WaitCase{0.26, 0, 16},     // 15.6 frames
                                         WaitCase{1.4, 10, 94}),
                         testsupport::CaseName());

TEST(FrameClock, VariableFramesAddTheirLengthClampedToATenth) {
  platform::FrameClock clock(60);
  EXPECT_EQ(clock.Frame(), 0);
  EXPECT_EQ(clock.Time(), 0.0);
  clock.AdvanceBy(0.25);  // a stalled window
  clock.AdvanceBy(0.016);
  clock.AdvanceFixed();
  EXPECT_EQ(clock.Frame(), 3);
  // The stalled 0.25 counts as 0.1, the 0.016 is taken whole and the fixed step adds 1/60, about
  // 0.1327 in total. DeltaTime below reports the last step alone.
  EXPECT_NEAR(clock.Time(), 0.1 + 0.016 + 1.0 / 60, 1e-12);
  EXPECT_FLOAT_EQ(clock.DeltaTime(), 1.0f / 60);
}

TEST_F(Tasks, RepeatedWaitsDoNotDrift) {
  runner.StartTask(runner.RepeatSeconds(0.1, 10));
  StepFrames(61);
  // 0.1 s is six frames. Each wait begins where the last one ended, so one late resumption would
  // shift the rest: in doubles 0.2 + 0.1 is slightly more than 0.3, and a bare comparison would
  // slip from frame 18 to 19.
  EXPECT_EQ(runner.resumedAt, (std::vector<std::int64_t>{6, 12, 18, 24, 30, 36, 42, 48, 54, 60}));
}

TEST_F(Tasks, RunsAtOnceUpToTheFirstWait) {
  bool ranBeforeWait = false;
  runner.StartTask(runner.Run([&](Runner&) -> Task {
    ranBeforeWait = true;
    co_await WaitNextFrame{};
  }));
  EXPECT_TRUE(ranBeforeWait);
  EXPECT_EQ(world.Tasks().RunningCount(), 1u);
  world.Step();
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

// Where in the frame each kind of wait resumes, relative to Update.
class Phases : public Component {
 public:
  std::vector<std::string> log;
  bool spawnInUpdate = false;
  void Update(float) override {
    log.push_back("Update" + std::to_string(GetWorld().Clock().Frame()));
    if (spawnInUpdate) {
      // Cleared before the start, so later updates don't start a second task.
      spawnInUpdate = false;
      StartTask(Body());
    }
  }
  Task Body() {
    co_await WaitEndOfFrame{};
    Note("EndOfFrame");
    co_await WaitEndOfFrame{};  // awaited in the end-of-frame phase: the next frame's end
    Note("EndOfFrame");
    co_await WaitNextFrame{};
    Note("NextFrame");
    co_await WaitSeconds{0};
    Note("Zero");
  }
  void Note(const std::string& what) { log.push_back(what + std::to_string(GetWorld().Clock().Frame())); }
};

TEST_F(Tasks, EndOfFrameWaitsResumeAfterUpdateOfTheSameFrame) {
  auto& phases = object.AddComponent<Phases>();
  phases.spawnInUpdate = true;
  StepFrames(5);
  // The task starts inside Update1, so its first wait ends in that same frame. The next-frame wait
  // begins at the end of frame 2 and resumes after Update3; the zero wait begun there resumes
  // after Update4.
  EXPECT_EQ(phases.log, (std::vector<std::string>{"Update1", "EndOfFrame1", "Update2", "EndOfFrame2", "Update3",
                                                  "NextFrame3", "Update4", "Zero4", "Update5"}));
}

TEST_F(Tasks, HidingEndsTasksOfTheWholeSubtreeForGood) {
  SceneObject& child = world.CreateObject("child", &object);
  auto& childRunner = child.AddComponent<Runner>();
  runner.StartTask(runner.EveryFrame());
  childRunner.StartTask(childRunner.EveryFrame());
  StepFrames(2);
  object.SetActive(false);
  // Read before another step: hiding the parent destroys the child's task frame too, within the
  // call itself.
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
  EXPECT_EQ(runner.framesDestroyed, 1);
  EXPECT_EQ(childRunner.framesDestroyed, 1);
  StepFrames(2);
  object.SetActive(true);
  StepFrames(3);
  // Frames 5 to 7 run with the object visible again, yet nothing is added, so showing it doesn't
  // revive the tasks.
  EXPECT_EQ(runner.resumedAt, (std::vector<std::int64_t>{1, 2}));
  EXPECT_EQ(childRunner.resumedAt, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(Tasks, TaskThatHidesItsOwnObjectEndsAtItsNextWait) {
  bool afterHide = false;
  bool afterWait = false;
  runner.StartTask(runner.Run([&](Runner& self) -> Task {
    FrameLocal local(self.framesDestroyed);
    co_await WaitNextFrame{};
    self.Object().SetActive(false);
    afterHide = true;  // the step goes on to its wait
    co_await WaitNextFrame{};
    afterWait = true;
  }));
  StepFrames(1);
  EXPECT_TRUE(afterHide);
  // A running coroutine can't be destroyed under its own feet, so its frame goes when it reaches
  // the second wait, still within this one step.
  EXPECT_EQ(runner.framesDestroyed, 1);
  object.SetActive(true);
  StepFrames(3);
  EXPECT_FALSE(afterWait);
}

TEST_F(Tasks, DestroyingOwnerOrComponentEndsItsTasks) {
  SceneObject& other = world.CreateObject("other");
  auto& otherRunner = other.AddComponent<Runner>();
  // A second Runner on the same object shows that tasks belong to their component: destroying the
  // first Runner must leave this one's task running.
  auto& keptRunner = object.AddComponent<Runner>();
  runner.StartTask(runner.EveryFrame());
  otherRunner.StartTask(otherRunner.EveryFrame());
  keptRunner.StartTask(keptRunner.EveryFrame());
  world.Step();
  world.Destroy(runner);  // the component alone
  world.Destroy(other);   // the whole object
  EXPECT_EQ(world.Tasks().RunningCount(), 1u);
  world.Step();
  EXPECT_EQ(keptRunner.resumedAt, (std::vector<std::int64_t>{1, 2}));
}

TEST_F(Tasks, TasksStartedWhileResumingRunOnceAndSafely) {
  // A resumed task starts several tasks, one of which stops the starter and itself.
  std::vector<std::string> log;
  // Declared ahead of the lambda that captures it. It is assigned once the starter reaches its
  // first wait, before a child uses it in frame 1.
  platform::TaskHandle starter;
  starter = runner.StartTask(runner.Run([&](Runner& self) -> Task {
    co_await WaitNextFrame{};
    for (int i = 0; i < 20; ++i) {
      // The index is copied because it lives in the starter's frame, which is gone when the
      // children resume in frame 2. The log and the handle belong to the test and outlast both.
      self.StartTask(self.Run([&, i](Runner&) -> Task {
        log.push_back("child" + std::to_string(i));
        if (i == 3) starter.Stop();
        co_await WaitSeconds{0};
        log.push_back("child" + std::to_string(i) + " again");
      }));
    }
    log.push_back("starter after the loop");  // it still runs to its wait
    co_await WaitNextFrame{};
    log.push_back("starter resumed");  // never: it was stopped
  }));
  StepFrames(3);
  // Twenty children up to their wait, one line from the starter at index 20, then twenty resumed
  // children: 41.
  ASSERT_EQ(log.size(), 41u);
  EXPECT_EQ(log[20], "starter after the loop");
  EXPECT_EQ(log.back(), "child19 again");
  EXPECT_EQ(std::count(log.begin(), log.end(), "starter resumed"), 0);
  EXPECT_FALSE(starter.IsRunning());
  EXPECT_EQ(world.Tasks().RunningCount(), 0u);
}

TEST_F(Tasks, StopFromOutsideAndHandlesOutliveTheirTask) {
  platform::TaskHandle handle = runner.StartTask(runner.EveryFrame());
  EXPECT_TRUE(handle.IsRunning());
  world.Step();
  handle.Stop();
  handle.Stop();  // twice is harmless
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_EQ(runner.framesDestroyed, 1);
  runner.StartTask(runner.EveryFrame());
  runner.StopAllTasks();
  EXPECT_EQ(runner.framesDestroyed, 2);
}

TEST_F(Tasks, RefusedOnHiddenObject) {
  testsupport::LogCapture log;
  object.SetActive(false);
  bool ran = false;
  // Run has already created the coroutine when StartTask refuses it, so the flag staying false
  // also shows that a task's body doesn't begin until it is started.
  const platform::TaskHandle handle = runner.StartTask(runner.Run([&ran](Runner&) -> Task {
    ran = true;
    co_return;
  }));
  EXPECT_FALSE(handle.IsRunning());
  EXPECT_FALSE(ran);
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "tasks").size(), 1u);
}

TEST(TaskFrames, EndTogetherWithTheWorld) {
  // Lives outside the world's block, because the runner's own counter goes with the world and
  // couldn't be read afterwards.
  int destroyed = 0;
  {
    World world;
    auto& runner = world.CreateObject("runner").AddComponent<Runner>();
    runner.StartTask(runner.EveryFrame());
    runner.StartTask(runner.WaitOnce(WaitSeconds{10}));
    world.Step();
    // Both tasks are still waiting after one frame, so the world is destroyed with suspended
    // frames in it.
    ASSERT_EQ(runner.framesDestroyed, 0);
    runner.StartTask(runner.Run([&destroyed](Runner&) -> Task {
      FrameLocal local(destroyed);
      co_await WaitSeconds{5};
    }));
  }
  EXPECT_EQ(destroyed, 1);
}

}  // namespace
