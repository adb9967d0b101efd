/*
 * Checks which sound each AudioManager call plays, by reading back the history of a null audio
 * backend instead of listening. Each fixture test calls Boot first, which builds a world with the
 * sound setting and ten named clips; calls on the manager then start its sources, and the backend
 * logs each start with its clip and voice. The tests compare that log with the expected names, so
 * the order of calls matters.
 */
#include "feedback/audio_manager.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "frame/progress_store.h"
#include "platform/audio/audio.h"
#include "platform/world/world.h"

namespace {

using tapwright::AudioManager;

/// A world with the data manager (sound setting as given) and an audio manager whose ten
/// sources play clips named after their effect.
class AudioManagerTest : public ::testing::Test {
 protected:
  // The setting is stored before the data manager exists, so the manager cannot come up with a
  // default in its place.
  void Boot(bool soundOn) {
    world_ = std::make_unique<platform::World>();
    world_->Store().SetInt(tapwright::keys::kSound, soundOn ? 1 : 0);
    world_->CreateObject("AppManagers").AddComponent<tapwright::DataManager>();
    platform::SceneObject& object = world_->CreateObject("AudioManager");
    audio_ = &object.AddComponent<AudioManager>();
    // Each entry pairs the address of one of the manager's source fields with a clip name, so the
    // loop can create a source and plug it in. The names are what the history reports later.
    const std::array<std::pair<platform::Ref<platform::AudioSource>*, const char*>, 10> sources = {{
        {&audio_->Select, "select"}, {&audio_->Coin, "coin"}, {&audio_->Send, "send"}, {&audio_->Wrong, "wrong"},
        {&audio_->Fail, "fail"}, {&audio_->Succes, "success"}, {&audio_->Box, "box"}, {&audio_->iceOne, "ice-one"},
        {&audio_->iceTwo, "ice-two"}, {&audio_->iceThree, "ice-three"},
    }};
    for (const auto& [field, name] : sources) {
      auto& source = object.AddComponent<platform::AudioSource>();
      // 4410 zero samples at 44100 Hz make 0.1 seconds of silence: long enough for a source to
      // count as playing while no game time passes.
      source.clip = std::make_shared<platform::AudioClip>(platform::AudioClip{name, 44100, std::vector<std::int16_t>(4410)});
      *field = &source;
    }
  }

  // Clip names in the order they were started, repeats included. The cast is to a reference, so a
  // backend of another type throws instead of giving an empty list.
  std::vector<std::string> Played() const {
    std::vector<std::string> clips;
    for (const auto& played : dynamic_cast<platform::NullAudioBackend&>(world_->Audio()).History())
      clips.push_back(played.clip);
    return clips;
  }

  std::unique_ptr<platform::World> world_;
  // Points at a component inside world_, so it is null before Boot and must not be used once that
  // world is gone.
  AudioManager* audio_ = nullptr;
};

// The order here is the order of the list in EachEffectPlaysItsOwnSource, so change both together.
// Two names differ from their clips: ChangePipe plays "box" and IceWrong plays "ice-three".
void EveryEffect(AudioManager& audio) {
  audio.SendHook();
  audio.ChangePipe();
  audio.IceOne();
  audio.IceTwo();
  audio.PlayCoin();
  audio.SuccesGame();
  audio.FailGame();
  audio.PlaySelect();
  audio.WrongMove();
  audio.IceWrong();
}

TEST_F(AudioManagerTest, EachEffectPlaysItsOwnSource) {
  Boot(true);
  EveryEffect(*audio_);
  EXPECT_EQ(Played(), (std::vector<std::string>{"send", "box", "ice-one", "ice-two", "coin", "success", "fail",
                                                "select", "wrong", "ice-three"}));
}

TEST_F(AudioManagerTest, SoundOffSilencesEveryEffect) {
  Boot(false);
  EveryEffect(*audio_);
  EXPECT_TRUE(Played().empty());
}

// No time passes between the eight calls, so each one finds the coin clip still running. All eight
// are logged, but under a single voice.
TEST_F(AudioManagerTest, ABurstRestartsTheOneSourceInsteadOfLayering) {
  Boot(true);
  for (int i = 0; i < 8; ++i) audio_->PlayCoin();
  const auto& history = dynamic_cast<platform::NullAudioBackend&>(world_->Audio()).History();
  // Without this an empty history would let the loop below pass with nothing checked.
  ASSERT_EQ(history.size(), 8u);
  for (const auto& played : history) EXPECT_EQ(played.voice, audio_->Coin->VoiceId());
  EXPECT_TRUE(audio_->Coin->IsPlaying());
}

TEST_F(AudioManagerTest, TheFirstManagerStaysRegistered) {
  Boot(true);
  auto& second = world_->CreateObject("Another").AddComponent<AudioManager>();
  EXPECT_EQ(AudioManager::instance.Get(), audio_);
  EXPECT_NE(AudioManager::instance.Get(), &second);
}

}  // namespace
