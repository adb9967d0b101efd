/*
 * Checks that an audio backend opened late remembers looping sounds until then and forwards calls
 * afterwards. The fixture hands it a factory that builds a recording null backend, counts the
 * openings and keeps a raw pointer, so a test can issue calls, open, and read the history the
 * inner backend collected.
 */
#include "platform/audio/deferred_audio.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using platform::AudioClip;
using platform::DeferredAudioBackend;
using platform::NullAudioBackend;

class DeferredAudioTest : public testing::Test {
 protected:
  const AudioClip music_{"music", 1000, std::vector<std::int16_t>(500, 0)};
  const AudioClip send_{"send", 1000, std::vector<std::int16_t>(500, 0)};
  NullAudioBackend* opened_ = nullptr;
  int opens_ = 0;
  // The factory runs on Open, so opened_ stays null until then. The deferred backend takes
  // ownership of the object and opened_ merely looks into it. Declared last so that the members
  // the factory writes are initialised before it.
  DeferredAudioBackend audio_{[this] {
    ++opens_;
    auto backend = std::make_unique<NullAudioBackend>();
    opened_ = backend.get();
    return backend;
  }};
};

TEST_F(DeferredAudioTest, OpeningStartsTheLoopsStillPlayingAtTheirLatestVolumeAndDropsTheOneShots) {
  audio_.Play(1, music_, 0.8f, 1.5f, true);
  audio_.SetVolume(1, 0.0f);  // sound switched off before the first gesture
  audio_.Play(2, send_, 1.0f, 1.0f, false);
  audio_.Play(3, music_, 1.0f, 1.0f, true);
  audio_.Stop(3);
  audio_.Play(4, music_, 1.0f, 1.0f, true);
  audio_.Play(4, send_, 1.0f, 1.0f, false);  // the voice's loop gave way to a one-shot
  EXPECT_EQ(opens_, 0);
  EXPECT_FALSE(audio_.IsOpen());

  audio_.Open();
  ASSERT_EQ(opens_, 1);
  ASSERT_EQ(opened_->History().size(), 1u);
  const NullAudioBackend::Played& played = opened_->History()[0];
  EXPECT_EQ(played.voice, 1u);
  EXPECT_EQ(played.clip, "music");
  EXPECT_FLOAT_EQ(played.volume, 0.0f);
  EXPECT_FLOAT_EQ(played.pitch, 1.5f);
  EXPECT_TRUE(played.loop);
}

TEST_F(DeferredAudioTest, OnceOpenEverythingReachesTheBackendAndOpeningAgainChangesNothing) {
  audio_.Open();
  audio_.Play(2, send_, 0.5f, 1.0f, false);
  audio_.SetVolume(2, 0.25f);
  audio_.Stop(2);
  audio_.Open();
  EXPECT_EQ(opens_, 1);
  ASSERT_EQ(opened_->History().size(), 1u);
  EXPECT_EQ(opened_->History()[0].clip, "send");
  EXPECT_FLOAT_EQ(opened_->Voices().at(2).volume, 0.25f);
  EXPECT_TRUE(opened_->Voices().at(2).stopped);
}

}  // namespace
