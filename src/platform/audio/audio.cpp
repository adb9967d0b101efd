/*
 * Connects sound sources on scene objects to the world's audio backend. Each AudioSource takes a
 * voice number when it is built and passes it with every backend call, while it works out from the
 * game clock when its sound ends. NullAudioBackend keeps a growing history of plays and one
 * current record per voice.
 */
#include "platform/audio/audio.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/services/frame_clock.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace platform {

namespace {

/// Voices only need to be distinct while their sources live; a plain count gives the same
/// numbers on every run.
std::uint64_t NextVoiceId() {
  static std::uint64_t last = 0;
  return ++last;
}

constexpr double kNeverEnds = std::numeric_limits<double>::infinity();

}  // namespace

void NullAudioBackend::Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  history_.push_back({voice, clip.name, volume, pitch, loop, clock_ != nullptr ? clock_->Time() : 0.0});
  // Replaces the whole record, so a voice that was stopped counts as running again.
  voices_[voice] = {clip.name, volume, false};
}

void NullAudioBackend::Stop(std::uint64_t voice) {
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.stopped = true;
}

void NullAudioBackend::SetVolume(std::uint64_t voice, float volume) {
  if (auto found = voices_.find(voice); found != voices_.end()) found->second.volume = volume;
}

AudioSource::AudioSource() : voice_(NextVoiceId()) {}

void AudioSource::SetVolume(float volume) {
  // Checked first because std::clamp would let a NaN through.
  if (std::isnan(volume)) {
    LogError("audio", "volume of the source on '" + Object().Name() + "' is not a number; it stays as it was");
    return;
  }
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  if (playing_) GetWorld().Audio().SetVolume(voice_, volume_);
}

void AudioSource::Play() {
  if (!clip) {
    LogWarning("audio", "the source on '" + Object().Name() + "' has no clip to play");
    return;
  }
  if (!IsActiveAndEnabled()) {
    LogWarning("audio", "the source on '" + Object().Name() + "' is disabled or hidden and cannot play '" +
                            clip->name + "'");
    return;
  }
  World& world = GetWorld();
  world.Audio().Play(voice_, *clip, volume_, pitch, loop);
  playing_ = true;
  const double speed = std::abs(static_cast<double>(pitch));
  // A 3 second clip at pitch 2 or -2 ends after 1.5 seconds; a pitch near 0 would divide by zero,
  // so it never ends.
  endTime_ = (loop || speed < 1e-6) ? kNeverEnds : world.Clock().Time() + clip->Length() / speed;
}

void AudioSource::Stop() {
  // playing_ stays true after a clip runs out, so the first Stop still reaches the backend and a
  // repeated one does not.
  if (!playing_) return;
  playing_ = false;
  GetWorld().Audio().Stop(voice_);
}

bool AudioSource::IsPlaying() const { return playing_ && !GetWorld().Clock().Reached(endTime_); }

void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace platform
