/*
 * Until `backend_` is set, calls only edit `loops_`, which holds one entry per voice; once Open
 * has replayed those entries, calls go straight to the backend.
 */
#include "platform/audio/deferred_audio.h"

namespace platform {

void DeferredAudioBackend::Open() {
  if (backend_) return;
  backend_ = open_();
  // Uses the latest volume set while waiting; `true` fits because one-shots are never stored.
  for (const auto& [voice, loop] : loops_) backend_->Play(voice, *loop.clip, loop.volume, loop.pitch, true);
  loops_.clear();
}

void DeferredAudioBackend::Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  if (backend_) {
    backend_->Play(voice, clip, volume, pitch, loop);
  } else if (loop) {
    loops_[voice] = {&clip, volume, pitch};
  } else {
    // A one-shot replaces what the voice played before, as on a real backend.
    loops_.erase(voice);
  }
}

void DeferredAudioBackend::Stop(std::uint64_t voice) {
  if (backend_) backend_->Stop(voice);
  else loops_.erase(voice);
}

void DeferredAudioBackend::SetVolume(std::uint64_t voice, float volume) {
  // A dropped one-shot has no entry, so its volume change is ignored.
  if (backend_) backend_->SetVolume(voice, volume);
  else if (auto found = loops_.find(voice); found != loops_.end()) found->second.volume = volume;
}

}  // namespace platform
