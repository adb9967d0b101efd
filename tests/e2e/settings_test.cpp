// Sound and vibration switched off from the settings menu, and what then stays silent for a
// whole level, its win and the next level; switched on again, everything sounds and buzzes.
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "e2e/player_session.h"

namespace e2e {
namespace {

/// Opens the menu, flips both toggles, closes the menu again.
void FlipBothSettings(PlayerSession& player) {
  ASSERT_TRUE(player.Press("settings"));
  player.Wait(0.3);
  ASSERT_TRUE(player.Press("sound"));
  player.Frames(1);
  ASSERT_TRUE(player.Press("vibration"));
  player.Frames(1);
  ASSERT_TRUE(player.Press("settings"));
  player.Wait(0.3);
}

/// Wins the iced level with every kind of feedback it has: sent hammers, ice cracks and its
/// break, two box changes with their wood, the win and its coins.
void WinTheIcedLevel(PlayerSession& player) {
  for (int pin : kOpenLevelWin) player.TapAndSettle(pin);
  player.Wait(3.0);
  ASSERT_EQ(player.State()["ui"]["endContainer"], "success");
}

/// The clips played after `since` seconds of game time.
std::set<std::string> ClipsPlayedAfter(const json& state, double since) {
  std::set<std::string> clips;
  for (const json& played : state["sounds"])
    if (played["time"].get<double>() > since) clips.insert(played["clip"].get<std::string>());
  return clips;
}

void ExpectNamedSoundsAt(const json& state, bool on) {
  ASSERT_FALSE(state["soundTable"].empty());
  for (const json& entry : state["soundTable"]) {
    EXPECT_EQ(entry["sourceVolume"], on ? entry["volume"] : json(0.0)) << entry["name"];
    EXPECT_GT(entry["volume"].get<double>(), 0.0) << entry["name"];
  }
}

TEST(SettingsSession, SwitchedOffNothingSoundsOrVibratesAndSwitchedOnEverythingDoesAgain) {
  PlayerSession player({{1, kIcedLevel}, {2, kIcedLevel}});
  player.StartWith({});
  ExpectNamedSoundsAt(player.State(), true);

  FlipBothSettings(player);
  json state = player.State();
  EXPECT_FALSE(state["ui"]["settings"]["sound"].get<bool>());
  EXPECT_FALSE(state["ui"]["settings"]["vibration"].get<bool>());
  EXPECT_EQ(state["store"]["sound"], 0);
  EXPECT_EQ(state["store"]["vibration"], 0);
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["icon"], "icons/sound-off");
  EXPECT_EQ(state["ui"]["settings"]["vibrationButton"]["icon"], "icons/vibration-off");
  ExpectNamedSoundsAt(state, false);
  // The music runs on, unheard, rather than stopping.
  EXPECT_TRUE(state["soundTable"][0]["playing"].get<bool>());

  const double silentFrom = state["time"].get<double>();
  const std::size_t vibrationsBefore = state["vibrations"].size();
  WinTheIcedLevel(player);
  ASSERT_TRUE(player.Press("continue"));
  player.Wait(0.5);
  player.TapAndSettle(0);  // the next level is just as quiet
  state = player.State();
  EXPECT_EQ(ClipsPlayedAfter(state, silentFrom), std::set<std::string>{});
  EXPECT_EQ(state["vibrations"].size(), vibrationsBefore);
  EXPECT_EQ(state["defaultVibrations"], 0);
  ExpectNamedSoundsAt(state, false);
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["icon"], "icons/sound-off");

  FlipBothSettings(player);
  state = player.State();
  EXPECT_EQ(state["store"]["sound"], 1);
  EXPECT_EQ(state["store"]["vibration"], 1);
  ExpectNamedSoundsAt(state, true);
  const double audibleFrom = state["time"].get<double>();
  for (int pin : {2, 4, 1, 3, 5}) player.TapAndSettle(pin);
  player.Wait(3.0);
  state = player.State();
  ASSERT_EQ(state["ui"]["endContainer"], "success");
  const std::set<std::string> effects{"send", "ice-one", "ice-two", "box", "coin", "success"};
  EXPECT_EQ(ClipsPlayedAfter(state, audibleFrom), effects);
  EXPECT_GT(state["vibrations"].size(), vibrationsBefore);
  for (std::size_t i = vibrationsBefore; i < state["vibrations"].size(); ++i)
    EXPECT_EQ(state["vibrations"][i]["method"], "vibrate");
}

TEST(SettingsSession, AStartWithSoundOffKeepsTheMusicSilentFromItsFirstSample) {
  PlayerSession player;
  player.StartWith({{"sound", 0}, {"vibration", 0}});
  const json state = player.State();
  ExpectNamedSoundsAt(state, false);
  ASSERT_FALSE(state["sounds"].empty());
  for (const json& played : state["sounds"]) EXPECT_EQ(played["volume"], 0.0) << played["clip"];
  EXPECT_EQ(state["ui"]["settings"]["soundButton"]["icon"], "icons/sound-off");
  EXPECT_EQ(state["ui"]["settings"]["vibrationButton"]["icon"], "icons/vibration-off");
}

}  // namespace
}  // namespace e2e
