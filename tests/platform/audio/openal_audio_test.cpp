#include "platform/audio/openal_audio.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <thread>

#include "support/log_capture.h"
#include "support/temp_dir.h"

namespace platform {
namespace {

// OpenAL Soft reads its configuration once a process, so each case runs in a process of its
// own (a death test that re-runs this binary) with the environment it needs.
class OpenAlTest : public ::testing::Test {
 protected:
  void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

AudioClip Tone(float seconds) {
  AudioClip clip;
  clip.name = "tone";
  clip.sampleRate = 22050;
  for (int i = 0; i < static_cast<int>(seconds * clip.sampleRate); ++i)
    clip.samples.push_back(
        AudioClip::FromUnit(0.8f * std::sin(2.0f * 3.14159265f * 440.0f * static_cast<float>(i) / clip.sampleRate)));
  return clip;
}

TEST_F(OpenAlTest, WithoutADeviceTheGameRunsSilentAndSaysSoOnce) {
  EXPECT_EXIT(
      {
        setenv("ALSOFT_DRIVERS", "no-such-driver", 1);
        testsupport::LogCapture log;
        OpenAlAudioBackend first;
        OpenAlAudioBackend second;
        const AudioClip clip = Tone(0.1f);
        first.Play(1, clip, 1.0f, 1.0f, false);
        first.SetVolume(1, 0.5f);
        first.Stop(1);
        first.Stop(7);  // a voice that never played
        const bool ok = !first.Audible() && !second.Audible() &&
                        log.Messages(LogLevel::Warning, "audio").size() == 1;
        std::exit(ok ? 0 : 1);
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(OpenAlTest, APlayedClipIsHeardOnTheDevice) {
  EXPECT_EXIT(
      {
        // OpenAL Soft's wave writer stands in for a sound card: what it plays lands in a file.
        testsupport::TempDir dir;
        const std::string wave = (dir.Path() / "out.wav").string();
        const std::string config = (dir.Path() / "alsoft.conf").string();
        testsupport::WriteFile(config, "[general]\ndrivers = wave\n[wave]\nfile = " + wave + "\n");
        setenv("ALSOFT_CONF", config.c_str(), 1);
        {
          OpenAlAudioBackend backend;
          if (!backend.Audible()) std::exit(2);
          const AudioClip clip = Tone(0.3f);
          backend.Play(1, clip, 1.0f, 1.0f, false);
          std::this_thread::sleep_for(std::chrono::milliseconds(600));
        }
        const std::string bytes = testsupport::ReadFile(wave);
        // Past the header, 16-bit samples: the tone is loud, not silence.
        double energy = 0.0;
        std::size_t count = 0;
        for (std::size_t i = 64; i + 1 < bytes.size(); i += 2, ++count) {
          const auto sample = static_cast<std::int16_t>(static_cast<unsigned char>(bytes[i]) |
                                                        (static_cast<unsigned char>(bytes[i + 1]) << 8));
          energy += static_cast<double>(sample) * sample;
        }
        const double rms = count > 0 ? std::sqrt(energy / static_cast<double>(count)) / 32768.0 : 0.0;
        std::exit(rms > 0.02 ? 0 : 3);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace
}  // namespace platform
