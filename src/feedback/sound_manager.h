#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/resources/audio_clip.h"
#include "platform/scene/component.h"
#include "platform/core/engine_object.h"

namespace tapwright {

/// One named entry of the sound table.
struct Sound {
  std::string name;                                  ///< designer data: the key of Play and Stop
  std::shared_ptr<const platform::AudioClip> clip;   ///< designer data: the samples the entry plays (a "sounds/<name>" clip)
  float volume = 1.0f;                               ///< designer data: the entry's own volume, 0..1
  float pitch = 1.0f;                                ///< designer data: playback speed factor
  bool loop = false;                                 ///< designer data: starts again at its end until stopped
  bool playAtStart = false;                          ///< designer data: starts as soon as the table is built
  platform::Ref<platform::AudioSource> source{};     ///< created for the entry when the table is built
};

/// App-wide table of named sounds: builds a sound source per entry, starts the ones marked to
/// play at once and follows the sound setting by muting them all together. The first instance
/// is kept across scene loads; later copies remove themselves at once.
class SoundManager final : public platform::Component {
 public:
  static inline platform::Ref<SoundManager> instance;

  std::vector<Sound> sounds;  ///< designer data, in designer order

  void Awake() override;
  /// Builds the table's sources; runs once, at creation.
  void Construct();
  /// Every source to volume 0 when mute, else to its entry's own volume.
  void AllSound(bool mute);
  /// Plays / stops the first entry with exactly this name; nothing when there is none.
  void Play(std::string_view name);
  void Stop(std::string_view name);

 private:
  platform::AudioSource* SourceOf(std::string_view name) const;
};

}  // namespace tapwright
