#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/audio_clip.h"
#include "platform/component.h"

namespace platform {

/// Where sound sources send their sound. The frame loop keeps it informed; a backend mixes
/// and plays, or only records.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts (or restarts from the beginning) the voice of one source.
  virtual void Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) = 0;
  virtual void Stop(std::uint64_t voice) = 0;
  virtual void SetVolume(std::uint64_t voice, float volume) = 0;
};

/// Plays nothing and remembers what would have played, with the game time of each play.
class NullAudioBackend final : public AudioBackend {
 public:
  struct Played {
    std::string clip;    ///< clip name
    float volume = 1.0f; ///< 0..1 at the moment of the play
    float pitch = 1.0f;  ///< playback speed factor
    bool loop = false;
    double time = 0.0;   ///< game seconds
  };
  explicit NullAudioBackend(const class FrameClock* clock = nullptr) : clock_(clock) {}
  void Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetVolume(std::uint64_t voice, float volume) override;
  const std::vector<Played>& History() const { return history_; }

 private:
  const class FrameClock* clock_;
  std::vector<Played> history_;
};

/// A sound source on a scene object. One sound at a time: Play while playing starts over.
class AudioSource final : public Component {
 public:
  std::shared_ptr<const AudioClip> clip;  ///< what it plays
  bool loop = false;                      ///< starts over at the end
  bool playOnAwake = false;               ///< plays as soon as it is enabled with a clip

  float Volume() const { return volume_; }
  void SetVolume(float volume);           ///< 0..1, reaches a voice that is playing
  float pitch = 1.0f;                     ///< playback speed factor

  void Play();
  void Stop();
  /// Still sounding at the current game time (a looping source until stopped).
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float volume_ = 1.0f;
  bool playing_ = false;
  double startTime_ = 0.0;
};

}  // namespace platform
