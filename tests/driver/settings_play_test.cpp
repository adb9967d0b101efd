// Sound and vibration switched off through the settings menu, end to end through the driver.
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <string>

#include "driver/headless_driver.h"
#include "support/game_world.h"
#include "support/temp_dir.h"

namespace tapwright {
namespace {

using nlohmann::json;

json Ask(HeadlessDriver& driver, const std::string& line) { return json::parse(driver.Handle(line)); }

json Press(HeadlessDriver& driver, const std::string& control) {
  json answer = Ask(driver, json{{"cmd", "press"}, {"control", control}}.dump());
  // Runs one frame so that the press can take effect before the next command. Its answer is
  // dropped; callers get the answer to the press itself.
  Ask(driver, R"({"cmd":"frames","n":1})");
  return answer;
}

int Count(const json& sounds, const std::string& clip) {
  int count = 0;
  for (const json& played : sounds) count += played["clip"] == clip ? 1 : 0;
  return count;
}

struct SettingsCase {
  const char* name;
  bool switchOff;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SettingsCase.
void PrintTo(const SettingsCase& c, std::ostream* out) { *out << c.name; }

class SettingsPlayTest : public ::testing::TestWithParam<SettingsCase> {
 protected:
  SettingsPlayTest() : driver_(Options()) {}
  // Called while driver_ is being initialised, so it may use only dir_, which is declared, and
  // therefore built, before it.
  GameOptions Options() const {
    std::filesystem::create_directories(dir_.Path() / "levels");
    // Each temporary stream closes at the end of its statement, so the files are complete before
    // the driver reads them. The second level is there for the relaunch after the win.
    for (const char* file : {"level-1.json", "level-2.json"})
      std::ofstream(dir_.Path() / "levels" / file) << testsupport::kTwoBoxLevel;
    GameOptions options;
    options.storePath = (dir_.Path() / "progress.db").string();
    options.levelsDir = dir_.Path() / "levels";
    return options;
  }

  testsupport::TempDir dir_;
  HeadlessDriver driver_;
};

TEST_P(SettingsPlayTest, AWonLevelIsSilentAndStillOnlyWhenBothSettingsAreOff) {
  Ask(driver_, R"({"cmd":"wait","seconds":0.5})");
  EXPECT_TRUE(Press(driver_, "sound").contains("error")) << "the toggles are hidden until the menu opens";
  ASSERT_FALSE(Press(driver_, "settings").contains("error"));
  Ask(driver_, R"({"cmd":"wait","seconds":0.3})");
  json state = Ask(driver_, R"({"cmd":"state"})");
  EXPECT_EQ(state["ui"]["settings"]["isOpen"], true);
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["iconAlpha"], 1.0);
  if (GetParam().switchOff) {
    ASSERT_FALSE(Press(driver_, "sound").contains("error"));
    ASSERT_FALSE(Press(driver_, "vibration").contains("error"));
  }
  const bool on = !GetParam().switchOff;
  state = Ask(driver_, R"({"cmd":"state"})");
  // A setting that was never touched has no stored value and reads as null; switching it off
  // stores 0.
  EXPECT_EQ(state["store"]["sound"], on ? json(nullptr) : json(0));
  EXPECT_EQ(state["store"]["vibration"], on ? json(nullptr) : json(0));
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["icon"], on ? "icons/sound-on" : "icons/sound-off");
  EXPECT_EQ(state["ui"]["settings"]["vibrationButton"]["icon"], on ? "icons/vibration-on" : "icons/vibration-off");
  // Read as float because JSON numbers are held as doubles, and 0.35 differs between the two
  // types.
  EXPECT_FLOAT_EQ(state["soundTable"][0]["sourceVolume"].get<float>(), on ? 0.35f : 0.0f);

  // The red hammers, then the blue ones, each box filling in turn.
  for (int pin : {0, 2, 4, 1, 3, 5}) {
    ASSERT_EQ(Ask(driver_, json{{"cmd", "tap"}, {"pin", pin}}.dump())["delivered"], true) << pin;
    // Pin 4 is the third red hammer and fills the first box, so the longer wait lets the next box
    // open before the blue ones are tapped.
    Ask(driver_, pin == 4 ? R"({"cmd":"wait","seconds":2})" : R"({"cmd":"wait","seconds":0.2})");
  }
  Ask(driver_, R"({"cmd":"wait","seconds":3})");
  state = Ask(driver_, R"({"cmd":"state"})");
  ASSERT_EQ(state["ui"]["endContainer"], "success");
  EXPECT_EQ(Count(state["sounds"], "success"), on ? 1 : 0);
  // Compares two booleans: with sound on at least one clip is required, with it off none may be
  // logged. The exact number is left open.
  EXPECT_EQ(Count(state["sounds"], "send") > 0, on) << "the hammers' flights";
  EXPECT_EQ(Count(state["sounds"], "coin") > 0, on) << "the payouts' flyers";
  EXPECT_EQ(state["vibrations"].empty(), !on);

  // The settings outlive the app: after a relaunch the music starts muted and the icons agree.
  Ask(driver_, R"({"cmd":"relaunch"})");
  Ask(driver_, R"({"cmd":"wait","seconds":0.5})");
  state = Ask(driver_, R"({"cmd":"state"})");
  EXPECT_EQ(state["ui"]["settings"]["sound"], on);
  EXPECT_EQ(state["ui"]["settings"]["vibration"], on);
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["icon"], on ? "icons/sound-on" : "icons/sound-off");
  EXPECT_FLOAT_EQ(state["soundTable"][0]["sourceVolume"].get<float>(), on ? 0.35f : 0.0f);
  // Expected once in both cases: unlike the win's clips, the music still starts when sound is off,
  // with its source at volume 0.
  EXPECT_EQ(Count(state["sounds"], "music"), 1);
}

// The case names become part of the test names, where GoogleTest allows only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Settings, SettingsPlayTest,
                         ::testing::Values(SettingsCase{"LeftOn", false}, SettingsCase{"SwitchedOff", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tapwright
