#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/resources/audio_clip.h"
#include "platform/scene/component.h"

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
    std::uint64_t voice = 0;  ///< the source's voice
    std::string clip;         ///< clip name
    float volume = 1.0f;      ///< 0..1 at the moment of the play
    float pitch = 1.0f;       ///< playback speed factor
    bool loop = false;        ///< plays over and over
    double time = 0.0;        ///< game seconds (0 without a clock)
  };
  struct Voice {
    std::string clip;      ///< clip of the last play
    float volume = 1.0f;   ///< 0..1 now
    bool stopped = false;  ///< Stop came after the last play
  };
  explicit NullAudioBackend(const class FrameClock* clock = nullptr) : clock_(clock) {}
  void Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetVolume(std::uint64_t voice, float volume) override;
  /// Every play, in order.
  const std::vector<Played>& History() const { return history_; }
  /// The current state of every voice that has played.
  const std::map<std::uint64_t, Voice>& Voices() const { return voices_; }

 private:
  const class FrameClock* clock_;
  std::vector<Played> history_;
  std::map<std::uint64_t, Voice> voices_;
};

/// A sound source on a scene object. One sound at a time: Play while playing starts over.
/// Clip, pitch and loop take effect at the next Play; the volume reaches a sounding voice at once.
class AudioSource final : public Component {
 public:
  AudioSource();

  std::shared_ptr<const AudioClip> clip;  ///< what it plays
  bool loop = false;                      ///< starts over at the end
  bool playOnAwake = false;               ///< plays whenever it becomes enabled and active with a clip
  float pitch = 1.0f;                     ///< playback speed factor; 0 holds the sound until Stop

  float Volume() const { return volume_; }
  void SetVolume(float volume);           ///< clamped to 0..1
  /// This source's voice on the world's audio backend.
  std::uint64_t VoiceId() const { return voice_; }

  /// Starts the clip from its beginning (needs a clip and an active, enabled source).
  void Play();
  void Stop();
  /// Still sounding at the current game time (a looping source until stopped).
  bool IsPlaying() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  std::uint64_t voice_;
  float volume_ = 1.0f;
  bool playing_ = false;
  double endTime_ = 0.0;  // game seconds at which the sound ends; infinite when it never does
};

}  // namespace platform
