#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

#include "platform/audio/audio.h"

namespace platform {

/// Stands in for a backend that is costly to open and could not be heard yet anyway (a browser
/// starts sound only after the player's first gesture, and making its audio context blocks the
/// page for a good part of a frame). Until Open, the loops that play are remembered with their
/// volume and pitch, and one-shot sounds are dropped: they would be over, or stale, by then.
/// Open makes the real backend, starts the loops still playing, and from then on passes
/// everything on.
class DeferredAudioBackend final : public AudioBackend {
 public:
  explicit DeferredAudioBackend(std::function<std::unique_ptr<AudioBackend>()> open) : open_(std::move(open)) {}

  /// Makes the real backend once; later calls do nothing.
  void Open();
  bool IsOpen() const { return backend_ != nullptr; }

  void Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetVolume(std::uint64_t voice, float volume) override;

 private:
  struct Loop {
    const AudioClip* clip;  // the source that plays it holds it, and stops the voice before it lets go
    float volume;
    float pitch;
  };
  std::function<std::unique_ptr<AudioBackend>()> open_;
  std::unique_ptr<AudioBackend> backend_;
  std::map<std::uint64_t, Loop> loops_;  // by voice, while not open
};

}  // namespace platform
