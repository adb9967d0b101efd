#include "platform/audio/openal_audio.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>
#include <vector>

#include <AL/al.h>
#include <AL/alc.h>

#include "platform/core/log.h"

namespace platform {
namespace {

/// OpenAL needs a positive pitch; a pitch of 0 holds the sound by pausing it.
constexpr float kLowestPitch = 0.01f;

/// Opens the default device. Probing the sound systems makes their libraries print lines of
/// their own on a machine without a sound card; our single message says what matters.
ALCdevice* OpenDeviceQuietly() {
  setenv("ALSOFT_LOGLEVEL", "0", 0);
  std::fflush(stderr);
  const int savedStderr = dup(STDERR_FILENO);
  const int nothing = open("/dev/null", O_WRONLY);
  if (savedStderr >= 0 && nothing >= 0) dup2(nothing, STDERR_FILENO);
  ALCdevice* device = alcOpenDevice(nullptr);
  std::fflush(stderr);
  if (savedStderr >= 0) {
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
  }
  if (nothing >= 0) close(nothing);
  return device;
}

/// Says once per run that the game is silent, however often a backend is made.
void ReportSilence(const std::string& why) {
  static bool reported = false;
  if (reported) return;
  reported = true;
  LogWarning("audio", why + "; the game runs silent");
}

}  // namespace

OpenAlAudioBackend::OpenAlAudioBackend() {
  ALCdevice* device = OpenDeviceQuietly();
  if (device == nullptr) {
    ReportSilence("no sound device could be opened");
    return;
  }
  ALCcontext* context = alcCreateContext(device, nullptr);
  if (context == nullptr || !alcMakeContextCurrent(context)) {
    if (context != nullptr) alcDestroyContext(context);
    alcCloseDevice(device);
    ReportSilence("the sound device could not be set up");
    return;
  }
  device_ = device;
  context_ = context;
}

OpenAlAudioBackend::~OpenAlAudioBackend() {
  if (context_ == nullptr) return;
  for (const auto& [voice, source] : sources_) {
    alSourceStop(source);
    alDeleteSources(1, &source);
  }
  for (const auto& [clip, buffer] : buffers_) alDeleteBuffers(1, &buffer.second);
  alcMakeContextCurrent(nullptr);
  alcDestroyContext(static_cast<ALCcontext*>(context_));
  alcCloseDevice(static_cast<ALCdevice*>(device_));
}

unsigned OpenAlAudioBackend::BufferFor(const AudioClip& clip) {
  // A clip is identified by its object; its name guards against a new clip at a freed address.
  if (auto it = buffers_.find(&clip); it != buffers_.end() && it->second.first == clip.name) return it->second.second;
  static_assert(sizeof(ALshort) == sizeof(clip.samples[0]), "a clip's samples are what OpenAL plays");
  ALuint buffer = 0;
  alGenBuffers(1, &buffer);
  alBufferData(buffer, AL_FORMAT_MONO16, clip.samples.data(),
               static_cast<ALsizei>(clip.samples.size() * sizeof(clip.samples[0])), std::max(clip.sampleRate, 1));
  if (alGetError() != AL_NO_ERROR) LogError("audio", "the clip '" + clip.name + "' could not be loaded for playing");
  if (auto it = buffers_.find(&clip); it != buffers_.end()) alDeleteBuffers(1, &it->second.second);
  buffers_[&clip] = {clip.name, buffer};
  return buffer;
}

unsigned OpenAlAudioBackend::SourceFor(std::uint64_t voice) {
  if (auto it = sources_.find(voice); it != sources_.end()) return it->second;
  ALuint source = 0;
  alGenSources(1, &source);
  sources_[voice] = source;
  return source;
}

void OpenAlAudioBackend::Play(std::uint64_t voice, const AudioClip& clip, float volume, float pitch, bool loop) {
  if (context_ == nullptr || clip.samples.empty()) return;
  const ALuint source = SourceFor(voice);
  alSourceStop(source);
  alSourcei(source, AL_BUFFER, static_cast<ALint>(BufferFor(clip)));
  alSourcef(source, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
  alSourcef(source, AL_PITCH, std::max(pitch, kLowestPitch));
  alSourcei(source, AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
  alSourcePlay(source);
  if (!(pitch > 0.0f)) alSourcePause(source);
}

void OpenAlAudioBackend::Stop(std::uint64_t voice) {
  if (context_ == nullptr) return;
  if (auto it = sources_.find(voice); it != sources_.end()) alSourceStop(it->second);
}

void OpenAlAudioBackend::SetVolume(std::uint64_t voice, float volume) {
  if (context_ == nullptr) return;
  if (auto it = sources_.find(voice); it != sources_.end()) alSourcef(it->second, AL_GAIN, std::clamp(volume, 0.0f, 1.0f));
}

}  // namespace platform
