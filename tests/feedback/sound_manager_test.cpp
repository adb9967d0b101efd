/*
 * Runs a SoundManager inside a world whose null audio backend records what is played, and compares
 * the sources it builds with a four-entry table. The fixture stores the sound setting, adds the
 * DataManager that reads it, and adds the table object last. The tests then call Play, Stop and
 * AllSound and look at the result from two sides: the source held by an entry, and the backend's
 * history of plays and its voices. The closing test reloads a scene while the first manager is
 * alive, to check that the shared instance stays with the first one.
 */
#include "feedback/sound_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "frame/progress_store.h"
#include "platform/audio/audio.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

using tapwright::Sound;
using tapwright::SoundManager;

std::shared_ptr<const platform::AudioClip> Clip(const std::string& name) {
  // The samples are value-initialised to zero, so the clips differ in name alone, and the name is
  // what the backend's history reports.
  return std::make_shared<platform::AudioClip>(platform::AudioClip{.name = name, .samples = std::vector<std::int16_t>(441)});
}

/// The designer's table: looping music that starts at once, two entries named "coin", and a
/// plain effect.
std::vector<Sound> Table() {
  // The tests rely on this order: index 0 is the music, 1 and 2 are the two coins. The four
  // volumes all differ, so a volume restored to the wrong entry shows up. An entry that leaves a
  // field out takes the default declared in Sound.
  return {
      {.name = "music", .clip = Clip("music"), .volume = 0.4f, .pitch = 1.0f, .loop = true, .playAtStart = true},
      {.name = "coin", .clip = Clip("coin"), .volume = 0.8f, .pitch = 1.25f},
      {.name = "coin", .clip = Clip("coin-2"), .volume = 0.3f},
      {.name = "fail", .clip = Clip("fail"), .volume = 1.0f},
  };
}

class SoundManagerTest : public testing::Test {
 protected:
  /// The data manager reads the sound setting from the store, then the table is created.
  SoundManager& Create(bool soundOn) {
    world_.Store().SetInt("sound", soundOn ? 1 : 0);
    world_.CreateObject("data").AddComponent<tapwright::DataManager>();
    return AddTable(world_);
  }
  /// A table object built hidden and then shown, so that the manager wakes with its entries set.
  static SoundManager& AddTable(platform::World& world) {
    platform::SceneObject& object = world.CreateObject("sounds");
    object.SetActive(false);
    SoundManager& manager = object.AddComponent<SoundManager>();
    manager.sounds = Table();
    object.SetActive(true);
    return manager;
  }
  // The reference form of dynamic_cast throws std::bad_cast when the world runs on some other
  // backend, so a wrong setup fails here and not through a null pointer later.
  platform::NullAudioBackend& Backend() { return dynamic_cast<platform::NullAudioBackend&>(world_.Audio()); }
  std::vector<std::string> PlayedClips() {
    std::vector<std::string> clips;
    for (const auto& play : Backend().History()) clips.push_back(play.clip);
    return clips;
  }
  // Reads the volume in effect on the source and not the entry's own volume field, which is the
  // level to return to after muting. It dereferences the sources, so the manager must have built
  // them first.
  std::vector<float> Volumes(const SoundManager& manager) const {
    std::vector<float> volumes;
    for (const Sound& entry : manager.sounds) volumes.push_back(entry.source->Volume());
    return volumes;
  }

  platform::World world_;
};

TEST_F(SoundManagerTest, BuildsOneSourcePerEntryAndStartsThoseMarkedToPlayAtOnce) {
  SoundManager& manager = Create(true);
  EXPECT_EQ(SoundManager::instance.Get(), &manager);
  EXPECT_TRUE(manager.Object().IsKeptAcrossLoads());
  EXPECT_EQ(manager.Object().GetComponents<platform::AudioSource>().size(), manager.sounds.size());
  // A fresh table serves as the reference, independent of what the manager did to its own entries.
  // Its clips are new objects, so they are compared by name and not by pointer.
  const std::vector<Sound> table = Table();
  for (std::size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].name);
    const platform::AudioSource* source = manager.sounds[i].source.Get();
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(&source->Object(), &manager.Object());
    EXPECT_EQ(source->clip->name, table[i].clip->name);
    EXPECT_EQ(source->Volume(), table[i].volume);
    EXPECT_EQ(source->pitch, table[i].pitch);
    EXPECT_EQ(source->loop, table[i].loop);
    EXPECT_EQ(source->playOnAwake, table[i].playAtStart);
  }
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"music"});
  EXPECT_TRUE(manager.sounds[0].source->IsPlaying());
}

TEST_F(SoundManagerTest, SoundOffMutesEveryEntryAndOnRestoresEachOwnVolumeWithoutRestarting) {
  SoundManager& manager = Create(false);
  EXPECT_EQ(Volumes(manager), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  ASSERT_EQ(Backend().History().size(), 1u);
  EXPECT_EQ(Backend().History().front().volume, 0.0f) << "the music starts muted, not loud for a moment";

  world_.Step();
  // The argument asks for muting, the opposite sense of the soundOn passed to Create: false brings
  // each source back to its entry's volume, true sets the volumes to 0.
  manager.AllSound(false);
  EXPECT_EQ(Volumes(manager), (std::vector<float>{0.4f, 0.8f, 0.3f, 1.0f}));
  EXPECT_EQ(Backend().Voices().at(manager.sounds[0].source->VoiceId()).volume, 0.4f) << "reaches the playing music";
  EXPECT_EQ(Backend().History().size(), 1u) << "not restarted";

  manager.AllSound(true);
  EXPECT_EQ(Volumes(manager), (std::vector<float>{0.0f, 0.0f, 0.0f, 0.0f}));
  EXPECT_TRUE(manager.sounds[0].source->IsPlaying()) << "muting only turns the volume down";
}

TEST_F(SoundManagerTest, PlayAndStopActOnTheFirstEntryWithExactlyThatName) {
  SoundManager& manager = Create(true);
  // Only the first call starts a sound: the search stops at entry 1 and leaves the second "coin"
  // alone, "Coin" differs in case, and "nope" matches nothing. Unknown names are ignored by Play
  // and Stop alike.
  manager.Play("coin");
  manager.Play("Coin");
  manager.Play("nope");
  manager.Stop("nope");
  EXPECT_EQ(PlayedClips(), (std::vector<std::string>{"music", "coin"}));
  EXPECT_EQ(Backend().History().back().pitch, 1.25f);

  manager.Stop("coin");
  manager.Stop("music");
  // A stopped voice stays in the backend's map with its flag set, so at() still finds it by the
  // source's voice id.
  EXPECT_TRUE(Backend().Voices().at(manager.sounds[1].source->VoiceId()).stopped);
  EXPECT_TRUE(Backend().Voices().at(manager.sounds[0].source->VoiceId()).stopped);
  EXPECT_FALSE(manager.sounds[2].source->IsPlaying());
}

TEST_F(SoundManagerTest, ACopyFromAReloadedSceneRemovesItselfAndTheMusicPlaysOn) {
  SoundManager& manager = Create(true);
  // A Ref turns false once its component is destroyed, which lets the test ask whether the
  // original outlived the load.
  const platform::Ref<SoundManager> first(manager);
  world_.Scenes().Register("game", [](platform::World& world) { AddTable(world); });
  world_.Scenes().LoadScene("game");
  world_.Step();
  world_.Step();

  ASSERT_TRUE(first);
  EXPECT_EQ(SoundManager::instance.Get(), first.Get());
  EXPECT_EQ(first->Object().GetComponents<platform::AudioSource>().size(), 4u) << "the table is not touched";
  EXPECT_EQ(PlayedClips(), std::vector<std::string>{"music"}) << "the copy starts nothing";
  EXPECT_TRUE(first->sounds[0].source->IsPlaying());
  int copies = 0;
  // The copy's object may stay behind without its component. Counting it proves that the scene
  // builder really ran; without the count the test would also pass if no copy had been built.
  for (const platform::SceneObject* root : world_.Roots()) {
    if (root == &first->Object() || root->Name() != "sounds") continue;
    ++copies;
    EXPECT_EQ(root->GetComponent<SoundManager>(), nullptr) << "the copy's component is gone";
  }
  EXPECT_EQ(copies, 1) << "the reloaded scene built its copy";
}

}  // namespace
