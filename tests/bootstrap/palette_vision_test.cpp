// The palette as players see it: every look a player must tell apart, measured on the pixels
// the game draws (lit, lying on the floor), in CIEDE2000, with normal colour vision and with the
// three full dichromacies.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/level_container.h"
#include "frame/utilities.h"
#include "hammers/colour_mark.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "support/game_world.h"
#include "support/gl_frame.h"

namespace tapwright {
namespace {

using Vec3 = std::array<double, 3>;
using Matrix = std::array<Vec3, 3>;

constexpr double kPi = 3.14159265358979323846;

double ToLinear(double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); }

/// CIE L*a*b* (D65) of a linear RGB colour.
Vec3 Lab(const Vec3& rgb) {
  const double x = (0.4124 * rgb[0] + 0.3576 * rgb[1] + 0.1805 * rgb[2]) / 0.95047;
  const double y = 0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2];
  const double z = (0.0193 * rgb[0] + 0.1192 * rgb[1] + 0.9505 * rgb[2]) / 1.08883;
  auto f = [](double t) { return t > 0.008856 ? std::cbrt(t) : 7.787 * t + 16.0 / 116.0; };
  return {116.0 * f(y) - 16.0, 500.0 * (f(x) - f(y)), 200.0 * (f(y) - f(z))};
}

double Degrees(double radians) { return radians * 180.0 / kPi; }
double Radians(double degrees) { return degrees * kPi / 180.0; }

/// CIEDE2000 colour difference (Sharma, Wu and Dalal 2005).
double DeltaE2000(const Vec3& lab1, const Vec3& lab2) {
  const auto [l1, a1, b1] = lab1;
  const auto [l2, a2, b2] = lab2;
  const double meanC = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2.0;
  const double g = 0.5 * (1.0 - std::sqrt(std::pow(meanC, 7) / (std::pow(meanC, 7) + std::pow(25.0, 7))));
  const double a1p = (1.0 + g) * a1, a2p = (1.0 + g) * a2;
  const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
  auto hue = [](double b, double ap) {
    if (b == 0.0 && ap == 0.0) return 0.0;
    const double h = Degrees(std::atan2(b, ap));
    return h < 0.0 ? h + 360.0 : h;
  };
  const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
  const double dL = l2 - l1, dC = c2p - c1p;
  double dh = 0.0;
  if (c1p * c2p != 0.0) {
    dh = h2p - h1p;
    if (dh > 180.0) dh -= 360.0;
    else if (dh < -180.0) dh += 360.0;
  }
  const double dH = 2.0 * std::sqrt(c1p * c2p) * std::sin(Radians(dh / 2.0));
  const double meanL = (l1 + l2) / 2.0, meanCp = (c1p + c2p) / 2.0;
  double meanH = h1p + h2p;
  if (c1p * c2p != 0.0) {
    if (std::abs(h1p - h2p) <= 180.0) meanH = (h1p + h2p) / 2.0;
    else meanH = h1p + h2p < 360.0 ? (h1p + h2p + 360.0) / 2.0 : (h1p + h2p - 360.0) / 2.0;
  }
  const double t = 1.0 - 0.17 * std::cos(Radians(meanH - 30.0)) + 0.24 * std::cos(Radians(2.0 * meanH)) +
                   0.32 * std::cos(Radians(3.0 * meanH + 6.0)) - 0.20 * std::cos(Radians(4.0 * meanH - 63.0));
  const double dTheta = 30.0 * std::exp(-std::pow((meanH - 275.0) / 25.0, 2));
  const double rc = 2.0 * std::sqrt(std::pow(meanCp, 7) / (std::pow(meanCp, 7) + std::pow(25.0, 7)));
  const double sl = 1.0 + 0.015 * std::pow(meanL - 50.0, 2) / std::sqrt(20.0 + std::pow(meanL - 50.0, 2));
  const double sc = 1.0 + 0.045 * meanCp;
  const double sh = 1.0 + 0.015 * meanCp * t;
  const double rt = -std::sin(Radians(2.0 * dTheta)) * rc;
  return std::sqrt(std::pow(dL / sl, 2) + std::pow(dC / sc, 2) + std::pow(dH / sh, 2) + rt * (dC / sc) * (dH / sh));
}

TEST(DeltaE2000, MatchesThePublishedTestPairs) {
  struct Pair {
    Vec3 a, b;
    double expected;
  };
  // From the paper's table of test data: a blue pair, a pair across the hue average's wrap,
  // a near-neutral pair and one of large lightness difference.
  const Pair pairs[] = {{{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
                        {{50.0, 2.5, 0.0}, {50.0, 0.0, -2.5}, 4.3065},
                        {{50.0, -0.001, 2.49}, {50.0, 0.0011, -2.49}, 4.7461},
                        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
                        {{22.7233, 20.0904, -46.694}, {23.0331, 14.973, -42.5619}, 2.0373},
                        {{2.0776, 0.0795, -1.135}, {0.9033, -0.0636, -0.5514}, 0.9082}};
  for (const Pair& pair : pairs) {
    EXPECT_NEAR(DeltaE2000(pair.a, pair.b), pair.expected, 1e-4);
    EXPECT_NEAR(DeltaE2000(pair.b, pair.a), pair.expected, 1e-4);
  }
}

struct Vision {
  const char* name;
  Matrix matrix;  // on linear RGB (Machado, Oliveira and Fernandes 2009, severity 1)
};

const Vision kVisions[] = {
    {"normal vision", {{{1, 0, 0}, {0, 1, 0}, {0, 0, 1}}}},
    {"protanopia", {{{0.152286, 1.052583, -0.204868}, {0.114503, 0.786281, 0.099216}, {-0.003882, -0.048116, 1.051998}}}},
    {"deuteranopia", {{{0.367322, 0.860646, -0.227968}, {0.280085, 0.672501, 0.047413}, {-0.011820, 0.042940, 0.968881}}}},
    {"tritanopia", {{{1.255528, -0.076749, -0.178779}, {-0.078411, 0.930809, 0.147602}, {0.004733, 0.691367, 0.303900}}}},
};

/// How a drawn pixel looks with a vision, in L*a*b*.
Vec3 Seen(const Vision& vision, const testsupport::Rgb& pixel) {
  const Vec3 rgb{ToLinear(pixel.r), ToLinear(pixel.g), ToLinear(pixel.b)};
  Vec3 out{};
  for (std::size_t r = 0; r < 3; ++r)
    out[r] = std::clamp(vision.matrix[r][0] * rgb[0] + vision.matrix[r][1] * rgb[1] + vision.matrix[r][2] * rgb[2], 0.0, 1.0);
  return Lab(out);
}

// A player must tell these apart at a glance: a difference of 20 with normal vision (about ten
// times a just-noticeable one), 10 with a dichromacy, and 6 there where the colour marks (a
// symbol per colour, a setting) tell the two apart anyway.
constexpr double kNormal = 20.0;
constexpr double kDichromat = 10.0;
constexpr double kDichromatWithMarks = 6.0;
constexpr double kCoveredApart = 10.0;

// A row per playable colour: free, covered and hidden, on the floor, far enough apart that no
// hammer's shadow reaches another; a box per colour, which takes the row's three.
constexpr const char* kColourNames[] = {"Blue", "Orange", "Red", "Green", "Yellow", "Purple", "DarkBlue", "DarkRed", "Pink"};
constexpr int kColours = 9;
enum Column { kFree, kCovered, kHidden, kColumns };
constexpr float kCameraSize = 18.0f;
constexpr float kColumnX[kColumns] = {-6.0f, 0.0f, 6.0f};
constexpr float kFirstRowZ = 3.8f;
constexpr float kRowStep = 1.8f;
/// A place of bare floor, between the columns and the rows.
constexpr glm::vec3 kBareFloor{-3.0f, 0.0f, kFirstRowZ - 2.5f * kRowStep};

std::string SwatchLevel() {
  std::string boxes, pins;
  for (int row = 0; row < kColours; ++row) {
    boxes += std::string(row == 0 ? "" : ",") + R"({"color": ")" + kColourNames[row] + R"("})";
    for (int column = 0; column < kColumns; ++column) {
      char pin[160];
      std::snprintf(pin, sizeof pin, R"(%s{"x": %.2f, "z": %.2f, "colors": [{"color": "%s"}]})",
                    pins.empty() ? "" : ",", static_cast<double>(kColumnX[column]),
                    static_cast<double>(kFirstRowZ - kRowStep * static_cast<float>(row)), kColourNames[row]);
      pins += pin;
    }
  }
  return R"({"cameraSize": )" + std::to_string(kCameraSize) + R"(, "boxes": [)" + boxes + R"(], "pins": [)" + pins + "]}";
}

/// One look as drawn: its name, the mark it shows ("" none) and its pixel colour.
struct Look {
  std::string name;
  std::string mark;
  testsupport::Rgb colour;
  bool isFloor = false;
  bool isPlayable = false;
  int column = -1;  // of a hammer's look
};

std::string Hex(const testsupport::Rgb& c) {
  char text[8];
  std::snprintf(text, sizeof text, "#%02X%02X%02X", static_cast<unsigned>(std::lround(c.r * 255.0f)),
                static_cast<unsigned>(std::lround(c.g * 255.0f)), static_cast<unsigned>(std::lround(c.b * 255.0f)));
  return text;
}

class PaletteAsDrawn : public ::testing::Test {
 protected:
  void SetUp() override {
    REQUIRE_GL();
    game_.emplace(testsupport::GameSetup{.levels = {{1, SwatchLevel()}}, .store = {{"colormarks", 1}}});
    game_->Boot();
    ASSERT_TRUE(LevelContainer::instance) << "the swatch level was not built";
    const std::vector<Pin*> pins = game_->Pins();
    ASSERT_EQ(pins.size(), static_cast<std::size_t>(kColours * kColumns));
    for (Pin* pin : pins) hooks_.push_back(pin->colorObjects[0].obj->GetComponent<Hook>());
    // The real look operations, as covering and hiding pins call them.
    for (int row = 0; row < kColours; ++row) {
      Hammer(row, kCovered).ColorChangerDark();
      Hammer(row, kHidden).ColorHidden();
    }
    game_->Wait(0.5);
    grabber_.emplace(glm::ivec2(1080, 1920), (AssetsDir() / "fonts").string());
  }

  Hook& Hammer(int row, int column) { return *hooks_[static_cast<std::size_t>(row * kColumns + column)]; }

  /// The colour of a hammer's handle as drawn: its top face, the one the camera looks at,
  /// either side of the pin's peg through the middle.
  testsupport::Rgb HandleColour(const testsupport::Frame& frame, const Hook& hook) {
    testsupport::Rgb sum;
    const float along[] = {-0.3f, 0.3f, 0.5f};
    for (float x : along) {
      const testsupport::Rgb c = frame.Around(grabber_->Project(game_->World(), hook.Object().TransformPoint({x, 0.0f, 0.0f})), 1);
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
    }
    const float n = static_cast<float>(std::size(along));
    return {sum.r / n, sum.g / n, sum.b / n};
  }

  std::vector<Look> Looks() {
    const testsupport::Frame frame = grabber_->Grab(game_->World());
    std::vector<Look> looks;
    const char* const kinds[kColumns] = {"free ", "covered ", "hidden "};
    for (int row = 0; row < kColours; ++row)
      for (int column = 0; column < kColumns; ++column) {
        const Hook& hook = Hammer(row, column);
        Look look{kinds[column] + std::string(kColourNames[row]), hook.colourMark ? hook.colourMark->Shown() : "",
                  HandleColour(frame, hook)};
        look.isPlayable = column == kFree;
        look.column = column;
        looks.push_back(look);
      }
    Look floor{"the floor", "", frame.Around(grabber_->Project(game_->World(), kBareFloor), 2)};
    floor.isFloor = true;
    looks.push_back(floor);
    return looks;
  }

  std::optional<testsupport::GameWorld> game_;
  std::optional<testsupport::FrameGrabber> grabber_;
  std::vector<Hook*> hooks_;
};

TEST_F(PaletteAsDrawn, EveryLookAPlayerMustTellApartStaysApartForEveryCommonVision) {
  const std::vector<Look> looks = Looks();
  // Pairs to tell apart: the playable colours among themselves, each against every covered and
  // hidden look, and every look against the floor. Covered and hidden looks all mean "not yet";
  // the covered colours among themselves tell which one to dig for, with normal vision by their
  // colour (kCoveredApart) and with the others by their marks.
  int pairs = 0;
  int coveredPairs = 0;
  for (std::size_t a = 0; a < looks.size(); ++a)
    for (std::size_t b = a + 1; b < looks.size(); ++b) {
      const Look& first = looks[a];
      const Look& second = looks[b];
      if (first.column == kCovered && second.column == kCovered) {
        ++coveredPairs;
        const double difference = DeltaE2000(Seen(kVisions[0], first.colour), Seen(kVisions[0], second.colour));
        EXPECT_GE(difference, kCoveredApart) << first.name << " (drawn " << Hex(first.colour) << ") and " << second.name
                                             << " (drawn " << Hex(second.colour) << ") differ by " << difference;
        EXPECT_NE(first.mark, second.mark);
        continue;
      }
      if (!first.isPlayable && !second.isPlayable && !first.isFloor && !second.isFloor) continue;
      ++pairs;
      const bool marksTellApart = !first.isFloor && !second.isFloor && first.mark != second.mark;
      for (const Vision& vision : kVisions) {
        const bool normal = &vision == &kVisions[0];
        const double needed = normal ? kNormal : marksTellApart ? kDichromatWithMarks : kDichromat;
        const double difference = DeltaE2000(Seen(vision, first.colour), Seen(vision, second.colour));
        EXPECT_GE(difference, needed) << vision.name << ": " << first.name << " (drawn " << Hex(first.colour) << ") and "
                                      << second.name << " (drawn " << Hex(second.colour) << ") differ by "
                                      << difference;
      }
    }
  EXPECT_EQ(pairs, 36 + 9 * 18 + 27);
  EXPECT_EQ(coveredPairs, 36);
}

TEST_F(PaletteAsDrawn, EveryPlayableColourShowsItsOwnMarkAndTheHiddenLookNone) {
  const std::vector<Look> looks = Looks();
  std::vector<std::string> marks;
  for (const Look& look : looks) {
    if (look.isPlayable) {
      EXPECT_FALSE(look.mark.empty()) << look.name;
      marks.push_back(look.mark);
    }
  }
  std::sort(marks.begin(), marks.end());
  EXPECT_EQ(std::unique(marks.begin(), marks.end()), marks.end()) << "two colours share a mark";
  for (std::size_t i = 0; i + 1 < looks.size(); i += kColumns) {
    EXPECT_EQ(looks[i + kCovered].mark, looks[i + kFree].mark) << "a covered hammer keeps its colour's mark";
    EXPECT_EQ(looks[i + kHidden].mark, "") << "a hidden hammer's mark would give its colour away";
  }
}

}  // namespace
}  // namespace tapwright
