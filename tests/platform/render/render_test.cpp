/*
 * Steps a World frame by frame and checks what timed components have done by an exact frame, then
 * checks material slots and post-processing limits without stepping. Most of the timed components
 * are built by templates, which Instantiate runs and which set the fields before the first frame
 * passes. Expected frame numbers follow from steps of 1/60 s, so a length of 0.5 s ends at frame
 * 30. Animation events append to one list in the fixture, whose entries show both the frame and
 * the order.
 */
#include "platform/render/render.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using platform::Animation;
using platform::ParticleEffect;
using platform::PostProcessVolume;
using platform::Ref;
using platform::SceneObject;
using platform::World;

void StepFrames(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Step();
}

// ---- particle effects -------------------------------------------------------------------

TEST(ParticleEffect, ABurstTheGameCreatesRemovesItsObjectWhenItEnds) {
  World world;
  const platform::Template burst = [](World& w, SceneObject* parent) -> SceneObject& {
    SceneObject& object = w.CreateObject("hammerparticle", parent);
    ParticleEffect& effect = object.AddComponent<ParticleEffect>();
    effect.duration = 0.5f;
    effect.removeWhenDone = true;
    return object;
  };
  // Refs are held because the object goes away during the test: the Ref then tests false, where a
  // plain reference would dangle.
  const Ref<SceneObject> object = world.Instantiate(burst);
  const Ref<ParticleEffect> effect = object->GetComponent<ParticleEffect>();
  EXPECT_TRUE(effect->IsPlaying());
  // 29 frames make about 0.483 s, the last frame before the end, so this and the single step below
  // pin the end to one frame.
  StepFrames(world, 29);
  ASSERT_TRUE(object);
  EXPECT_TRUE(effect->IsPlaying());
  StepFrames(world, 1);  // 30 frames of 1/60 s: 0.5 s
  EXPECT_FALSE(object);
}

TEST(ParticleEffect, APlacedEffectPlaysAgainAndAgainAndStays) {
  World world;
  SceneObject& object = world.CreateObject("grassParticle");
  const platform::Template placed = [](World& w, SceneObject* parent) -> SceneObject& {
    ParticleEffect& effect = w.CreateObject("grass", parent).AddComponent<ParticleEffect>();
    effect.playOnAwake = false;
    effect.duration = 0.25f;
    return effect.Object();
  };
  ParticleEffect& effect = *world.Instantiate(placed, &object).GetComponent<ParticleEffect>();
  StepFrames(world, 2);
  EXPECT_FALSE(effect.IsPlaying());
  // 14 frames make 0.233 s and the 15th reaches 0.25 s. The second round fails if Play carries on
  // from the old elapsed time instead of starting at zero.
  for (int round = 0; round < 2; ++round) {
    effect.Play();
    StepFrames(world, 14);
    EXPECT_TRUE(effect.IsPlaying());
    StepFrames(world, 1);
    EXPECT_FALSE(effect.IsPlaying());
  }
  effect.Play();
  StepFrames(world, 3);
  effect.Stop();
  EXPECT_FALSE(effect.IsPlaying());
  // Stop has to show at once, without a step; this extra step gives a wrongly queued removal the
  // chance to happen before the child is looked up.
  StepFrames(world, 1);
  EXPECT_EQ(object.GetChild(0), &effect.Object());
}

// ---- animations -----------------------------------------------------------------------

class AnimationEvents : public testing::Test {
 protected:
  AnimationEvents() {
    const platform::Template strike = [this](World& w, SceneObject* parent) -> SceneObject& {
      Animation& animation = w.CreateObject("hammer", parent).AddComponent<Animation>();
      animation.clip = "strike";
      animation.length = 0.5f;
      // Out of time order on purpose.
      animation.events = {Event(0.25f, "middle"), Event(0.0f, "start"), Event(0.5f, "end")};
      return animation.Object();
    };
    animation_ = world_.Instantiate(strike).GetComponent<Animation>();
  }
  // The frame is read when the event fires, not when it is built, so an event at 0.25 s in a clip
  // started at frame 0 records "15 middle".
  Animation::Event Event(float time, std::string name) {
    return {time, [this, name] { heard_.push_back(std::to_string(world_.Clock().Frame()) + " " + name); }};
  }

  World world_;
  Animation* animation_ = nullptr;
  std::vector<std::string> heard_;
};

// An event at time 0 waits for the first step, hence frame 1. The 30 frames after the end must add
// nothing.
TEST_F(AnimationEvents, FireOnceEachInTimeOrderAsTheClipPlays) {
  StepFrames(world_, 60);
  EXPECT_EQ(heard_, (std::vector<std::string>{"1 start", "15 middle", "30 end"}));
  EXPECT_FALSE(animation_->IsPlaying());
}

TEST_F(AnimationEvents, EnablingAgainPlaysFromTheStart) {
  StepFrames(world_, 20);
  animation_->SetEnabled(false);
  animation_->SetEnabled(true);
  EXPECT_EQ(animation_->Time(), 0.0f);
  // The clock runs on from frame 20 while the clip restarts at zero: start comes at 21, middle at
  // 20 + 15 = 35 and end at 20 + 30 = 50.
  StepFrames(world_, 40);
  EXPECT_EQ(heard_, (std::vector<std::string>{"1 start", "15 middle", "21 start", "35 middle", "50 end"}));
}

TEST_F(AnimationEvents, ALoopFiresEveryEventInEveryRound) {
  animation_->loop = true;
  StepFrames(world_, 60);
  // Frame 30 both ends one round and begins the next, so it fires "end" and then "start"; frame 60
  // does the same.
  EXPECT_EQ(heard_, (std::vector<std::string>{"1 start", "15 middle", "30 end", "30 start", "45 middle", "60 end",
                                              "60 start"}));
  EXPECT_TRUE(animation_->IsPlaying());
}

TEST_F(AnimationEvents, AnEventThatStopsTheClipEndsItsFrame) {
  // Three events now share 0.25 s and must fire in the order they were added: "middle" is heard,
  // the second disables the animation, and the third stays silent along with "end".
  animation_->events.push_back({0.25f, [this] { animation_->SetEnabled(false); }});
  animation_->events.push_back(Event(0.25f, "after the stop"));
  StepFrames(world_, 60);
  EXPECT_EQ(heard_, (std::vector<std::string>{"1 start", "15 middle"}));
}

TEST(Animation, EventsAddedAfterTheClipStartedStillFire) {
  World world;
  Animation& animation = world.CreateObject("chest").AddComponent<Animation>();
  int opened = 0;
  animation.events.push_back({0.1f, [&opened] { ++opened; }});
  StepFrames(world, 60);
  EXPECT_EQ(opened, 1);
}

// ---- renderers and post-processing ----------------------------------------------------------

TEST(MeshRenderer, MaterialAtGrowsTheSlotsWithWhiteAndKeepsTheOthers) {
  World world;
  platform::MeshRenderer& renderer = world.CreateObject("body").AddComponent<platform::MeshRenderer>();
  renderer.materials.push_back({"hammer-red", {1, 0, 0, 1}, {}, "lit"});
  // One slot exists, so asking for index 2 adds slots 1 and 2.
  EXPECT_EQ(renderer.MaterialAt(2).color, (platform::Color{1, 1, 1, 1}));
  ASSERT_EQ(renderer.materials.size(), 3u);
  EXPECT_EQ(renderer.MaterialAt(0).name, "hammer-red");
}

TEST(PostProcessVolume, ParametersStayWithinTheirLimits) {
  PostProcessVolume::DepthOfField depth;
  PostProcessVolume::Vignette vignette;
  struct Case {
    float given, focus, intensity;
  };
  // Each given value goes to both setters. Focus distance has a floor of 0.1 and lets 3 through,
  // while intensity is held to 0..1, so 3 becomes 1.
  for (const Case& c : {Case{3.0f, 3.0f, 1.0f}, Case{0.5f, 0.5f, 0.5f}, Case{0.0f, 0.1f, 0.0f},
                        Case{-2.0f, 0.1f, 0.0f}}) {
    depth.SetFocusDistance(c.given);
    vignette.SetIntensity(c.given);
    EXPECT_FLOAT_EQ(depth.focusDistance, c.focus) << c.given;
    EXPECT_FLOAT_EQ(vignette.intensity, c.intensity) << c.given;
  }
  // Capturing starts after the table, so just the two NaN calls are counted. The last case left
  // both fields at their lower limits, and they must still hold those afterwards.
  testsupport::LogCapture log;
  depth.SetFocusDistance(NAN);
  vignette.SetIntensity(NAN);
  EXPECT_FLOAT_EQ(depth.focusDistance, 0.1f);
  EXPECT_FLOAT_EQ(vignette.intensity, 0.0f);
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "render").size(), 2u);
}

}  // namespace
