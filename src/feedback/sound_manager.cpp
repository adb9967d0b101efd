#include "feedback/sound_manager.h"

#include <algorithm>

#include "frame/progress_store.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

void SoundManager::Awake() {
  if (instance && instance.Get() != this) {
    GetWorld().Destroy(*this);
    return;
  }
  instance = this;
  GetWorld().KeepAcrossLoads(Object());
  Construct();
}

void SoundManager::Construct() {
  // The progress store is loaded before this manager is created; without it, sound stays on.
  const bool mute = DataManager::instance && !DataManager::instance->sound;
  for (Sound& entry : sounds) {
    auto& source = Object().AddComponent<platform::AudioSource>();
    source.clip = entry.clip;
    // Muted from the first sample: a sound that plays at once must not start at full volume.
    source.SetVolume(mute ? 0.0f : entry.volume);
    source.pitch = entry.pitch;
    source.loop = entry.loop;
    source.playOnAwake = entry.playAtStart;
    entry.source = &source;
    if (entry.playAtStart) source.Play();
  }
  AllSound(mute);
}

void SoundManager::AllSound(bool mute) {
  for (const Sound& entry : sounds)
    if (entry.source) entry.source->SetVolume(mute ? 0.0f : entry.volume);
}

void SoundManager::Play(std::string_view name) {
  if (platform::AudioSource* source = SourceOf(name)) source->Play();
}

void SoundManager::Stop(std::string_view name) {
  if (platform::AudioSource* source = SourceOf(name)) source->Stop();
}

platform::AudioSource* SoundManager::SourceOf(std::string_view name) const {
  const auto entry = std::find_if(sounds.begin(), sounds.end(), [name](const Sound& s) { return s.name == name; });
  return entry != sounds.end() ? entry->source.Get() : nullptr;
}

}  // namespace tapwright
