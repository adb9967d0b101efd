/*
 * Checks how an AudioSource starts, changes and ends its voice, using the silent backend that
 * records every play. Play hands the clip to the backend, which keeps a History entry with the
 * values at the start and a Voice found by the source's current VoiceId. Time passes only through
 * World::Step at 60 frames a second, so the lengths of sounds can be checked to the frame.
 */
#include "platform/audio/audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using platform::AudioSource;
using platform::NullAudioBackend;
using platform::SceneObject;
using platform::World;

// 500 samples at 1000 a second last 0.5 s, which is 30 frames at normal pitch.
std::shared_ptr<const platform::AudioClip> HalfSecondClip(const char* name) {
  return std::make_shared<platform::AudioClip>(platform::AudioClip{name, 1000, std::vector<std::int16_t>(500, 0)});
}

class AudioTest : public testing::Test {
 protected:
  AudioTest() { source_.clip = HalfSecondClip("send"); }
  void StepFrames(int frames) {
    for (int i = 0; i < frames; ++i) world_.Step();
  }
  const NullAudioBackend& Backend() { return dynamic_cast<const NullAudioBackend&>(world_.Audio()); }
  // VoiceId must come from an earlier Play, since at() throws for an id the backend does not know.
  const NullAudioBackend::Voice& Voice() { return Backend().Voices().at(source_.VoiceId()); }

  // Must stay declared before source_, whose initialiser creates its object in this world.
  World world_;
  AudioSource& source_ = world_.CreateObject("AudioManager").AddComponent<AudioSource>();
};

TEST_F(AudioTest, PlayingAgainStartsOverAndEveryPlayIsRecordedWithItsTime) {
  source_.Play();
  StepFrames(12);  // 0.2 s
  source_.Play();
  ASSERT_EQ(Backend().History().size(), 2u);
  EXPECT_EQ(Backend().History()[0].clip, "send");
  EXPECT_DOUBLE_EQ(Backend().History()[0].time, 0.0);
  EXPECT_NEAR(Backend().History()[1].time, 0.2, 1e-9);
  // The first play alone would have ended at 0.5 s; starting over moves the end to 0.7 s, frame
  // 42, and this is frame 41.
  StepFrames(29);  // 0.2 + 0.483 s: the second play is still sounding
  EXPECT_TRUE(source_.IsPlaying());
  StepFrames(1);
  EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioTest, PitchChangesHowLongTheSoundLasts) {
  source_.pitch = 2.0f;
  source_.Play();
  StepFrames(14);
  EXPECT_TRUE(source_.IsPlaying());
  StepFrames(1);  // 0.25 s
  EXPECT_FALSE(source_.IsPlaying());
}

TEST_F(AudioTest, ALoopSoundsUntilStopped) {
  source_.loop = true;
  source_.Play();
  StepFrames(300);
  EXPECT_TRUE(source_.IsPlaying());
  source_.Stop();
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_TRUE(Voice().stopped);
  EXPECT_TRUE(Backend().History()[0].loop);
}

TEST_F(AudioTest, VolumeChangesReachTheSoundingVoice) {
  source_.SetVolume(0.8f);
  source_.loop = true;
  source_.Play();
  source_.SetVolume(0.0f);  // sound switched off: the loop keeps running, silent
  EXPECT_FLOAT_EQ(Voice().volume, 0.0f);
  source_.SetVolume(3.0f);
  EXPECT_FLOAT_EQ(source_.Volume(), 1.0f);
  EXPECT_FLOAT_EQ(Voice().volume, 1.0f);
  // History keeps the volume the play began with, untouched by the later changes to 0 and 1.
  EXPECT_FLOAT_EQ(Backend().History()[0].volume, 0.8f);
  EXPECT_TRUE(source_.IsPlaying());
}

TEST_F(AudioTest, PlayOnAwakeSoundsWheneverTheSourceIsShownAndHidingOrRemovingStopsIt) {
  SceneObject& holder = world_.CreateObject("music");
  // Hidden first, so that the clip and playOnAwake are in place before the object is shown and the
  // sound starts.
  holder.SetActive(false);
  AudioSource& music = holder.AddComponent<AudioSource>();
  music.clip = HalfSecondClip("theme");
  music.loop = true;
  music.playOnAwake = true;
  holder.SetActive(true);
  EXPECT_TRUE(music.IsPlaying());
  holder.SetActive(false);
  EXPECT_FALSE(music.IsPlaying());
  EXPECT_TRUE(Backend().Voices().at(music.VoiceId()).stopped);
  holder.SetActive(true);
  EXPECT_EQ(Backend().History().size(), 2u);
  // Copied now because music is a reference into the object, which is gone after the step below.
  const std::uint64_t voice = music.VoiceId();
  world_.Destroy(holder);
  StepFrames(1);
  EXPECT_TRUE(Backend().Voices().at(voice).stopped);
}

TEST_F(AudioTest, ASourceWithoutClipOrHiddenSaysWhyItIsSilent) {
  testsupport::LogCapture log;
  // Two different reasons for silence, no clip and then a hidden object, and each Play logs its
  // own warning.
  source_.clip.reset();
  source_.Play();
  source_.clip = HalfSecondClip("send");
  source_.Object().SetActive(false);
  source_.Play();
  EXPECT_TRUE(Backend().History().empty());
  EXPECT_FALSE(source_.IsPlaying());
  EXPECT_EQ(log.Messages(platform::LogLevel::Warning, "audio").size(), 2u);
}

}  // namespace
