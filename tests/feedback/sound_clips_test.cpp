#include "feedback/sound_clips.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "platform/resources/resources.h"

namespace {

using tapwright::sound_clips::Build;

struct ClipCase {
  std::string name;
  double minSeconds;
  double maxSeconds;
  bool loops;
};

void PrintTo(const ClipCase& c, std::ostream* os) { *os << c.name; }

// Short effects and a loop of a few seconds.
const ClipCase kClips[] = {
    {"send", 0.15, 0.5, false},    {"box", 0.15, 0.5, false},    {"ice-one", 0.1, 0.4, false},
    {"ice-two", 0.2, 0.8, false},  {"ice-three", 0.1, 0.4, false}, {"coin", 0.2, 0.6, false},
    {"success", 0.6, 2.0, false},  {"fail", 0.5, 1.6, false},    {"select", 0.02, 0.15, false},
    {"wrong", 0.15, 0.5, false},   {"music", 3.0, 12.0, true},
};

class SoundClipTest : public testing::TestWithParam<ClipCase> {};

/// A clip's samples back in -1..1.
std::vector<float> Unit(const platform::AudioClip& clip) {
  std::vector<float> unit(clip.samples.size());
  std::transform(clip.samples.begin(), clip.samples.end(), unit.begin(), platform::AudioClip::ToUnit);
  return unit;
}

double Peak(const std::vector<float>& samples) {
  float peak = 0.0f;
  for (float s : samples) peak = std::max(peak, std::abs(s));
  return peak;
}

double Rms(const std::vector<float>& samples) {
  double sum = 0.0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return std::sqrt(sum / samples.size());
}

double LargestStep(const std::vector<float>& samples) {
  float largest = 0.0f;
  for (std::size_t i = 1; i < samples.size(); ++i) largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
  return largest;
}

// A click is a kink in the wave: a second difference far above every other one nearby. Gives the
// largest ratio of a sample's second difference to the largest one round it, leaving out its
// closest neighbours, which the kink itself spills into.
double LargestKink(const std::vector<float>& s) {
  constexpr std::size_t kNear = 2;
  constexpr std::size_t kRound = 32;
  std::vector<double> bend(s.size(), 0.0);
  for (std::size_t i = 1; i + 1 < s.size(); ++i) bend[i] = std::abs(static_cast<double>(s[i + 1]) - 2.0 * s[i] + s[i - 1]);
  double largest = 0.0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    double around = 0.0;
    for (std::size_t j = i > kRound ? i - kRound : 0; j < std::min(s.size(), i + kRound + 1); ++j) {
      if (j + kNear < i || j > i + kNear) around = std::max(around, bend[j]);
    }
    if (around > 0.0) largest = std::max(largest, bend[i] / around);
  }
  return largest;
}

TEST_P(SoundClipTest, IsAudibleUnclippedAndOfItsLength) {
  const ClipCase& c = GetParam();
  const auto clip = Build(c.name);
  ASSERT_NE(clip, nullptr);
  EXPECT_EQ(clip->name, c.name);
  EXPECT_EQ(clip->sampleRate, 44100);
  EXPECT_GE(clip->Length(), c.minSeconds);
  EXPECT_LE(clip->Length(), c.maxSeconds);

  // A sample at full scale is one that was cut off there.
  const std::vector<float> unit = Unit(*clip);
  EXPECT_LT(Peak(unit), 1.0) << "clipping";
  EXPECT_GE(Peak(unit), 0.3) << "too quiet to hear over the others";
  EXPECT_GE(Rms(unit), 0.02) << "next to silent";
}

TEST_P(SoundClipTest, StartsAndEndsWithoutAClick) {
  const ClipCase& c = GetParam();
  const auto clip = Build(c.name);
  ASSERT_NE(clip, nullptr);
  const std::vector<float> s = Unit(*clip);
  if (c.loops) {
    // Round the loop the seam is just another step between neighbours.
    EXPECT_LE(std::abs(s.front() - s.back()), LargestStep(s));
    EXPECT_LE(std::abs(s.front() - s.back()), 0.05);
  } else {
    EXPECT_LE(std::abs(s.front()), 0.01);
    EXPECT_LE(std::abs(s.back()), 0.01);
  }
}

// Long notes are made in pieces; a phase lost between two pieces would click.
TEST_P(SoundClipTest, HasNoClickInside) {
  const auto clip = Build(GetParam().name);
  ASSERT_NE(clip, nullptr);
  EXPECT_LE(LargestKink(Unit(*clip)), 3.0);
}

TEST_P(SoundClipTest, IsTheSameOnEveryBuild) {
  const auto first = Build(GetParam().name);
  const auto second = Build(GetParam().name);
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->samples, second->samples);
}

INSTANTIATE_TEST_SUITE_P(EveryClip, SoundClipTest, testing::ValuesIn(kClips),
                         [](const testing::TestParamInfo<ClipCase>& info) {
                           std::string name = info.param.name;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

TEST(SoundClipsTest, EveryNamedClipIsMeasuredAboveAndUnknownNamesGiveNothing) {
  std::vector<std::string> measured;
  for (const ClipCase& c : kClips) measured.push_back(c.name);
  const std::vector<std::string> named(tapwright::sound_clips::kNames.begin(), tapwright::sound_clips::kNames.end());
  EXPECT_EQ(named, measured);
  EXPECT_EQ(Build("Send"), nullptr) << "names are exact";
  EXPECT_EQ(Build(""), nullptr);
}

TEST(SoundClipsTest, RegisterAllPutsEveryClipUnderSounds) {
  platform::Resources resources;
  tapwright::sound_clips::RegisterAll(resources);
  for (std::string_view name : tapwright::sound_clips::kNames) {
    const auto clip = resources.LoadClip("sounds/" + std::string(name));
    ASSERT_NE(clip, nullptr) << name;
    EXPECT_EQ(clip->name, name);
    EXPECT_FALSE(clip->samples.empty()) << name;
  }
}

}  // namespace
