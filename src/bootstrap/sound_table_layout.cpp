/*
 * Equips a managers object with a sound table whose one entry is looping background music, loaded
 * through the world's resources.
 */
#include "bootstrap/sound_table_layout.h"

#include "feedback/sound_clips.h"
#include "feedback/sound_manager.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

constexpr float kMusicVolume = 0.35f;

}  // namespace

void AddSoundTable(platform::SceneObject& managers) {
  auto& table = managers.AddComponent<SoundManager>();
  Sound music;
  music.name = "music";
  music.clip = managers.GetWorld().GetResources().LoadClip(sound_clips::ResourcePath("music"));
  music.volume = kMusicVolume;
  music.loop = true;
  music.playAtStart = true;
  // The table gets a copy, so every field must be set before this line.
  table.sounds.push_back(music);
}

}  // namespace tapwright
