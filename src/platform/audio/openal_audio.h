#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "platform/audio/audio.h"

namespace platform {

/// Plays sound sources through OpenAL Soft: one OpenAL source per voice, one buffer per clip.
/// When no sound device opens (a machine without a sound card), it stays silent, says so once
/// a run (module "audio", on stderr) and never fails.
class OpenAlAudioBackend final : public AudioBackend {
 public:
  OpenAlAudioBackend();
  ~OpenAlAudioBackend() override;
  OpenAlAudioBackend(const OpenAlAudioBackend&) = delete;
  OpenAlAudioBackend& operator=(const OpenAlAudioBackend&) = delete;

  /// A device is open and sound is heard.
  bool Audible() const { return context_ != nullptr; }

  void Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) override;
  void Stop(std::uint64_t voice) override;
  void SetVolume(std::uint64_t voice, float volume) override;

 private:
  unsigned BufferFor(const AudioClip& clip);
  unsigned SourceFor(std::uint64_t voice);

  void* device_ = nullptr;
  void* context_ = nullptr;
  std::map<const AudioClip*, std::pair<std::string, unsigned>> buffers_;  // by clip, with its name
  std::map<std::uint64_t, unsigned> sources_;
};

}  // namespace platform
