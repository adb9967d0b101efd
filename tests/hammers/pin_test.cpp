/*
 * Checks the colour options and what a pin sets up before play opens: its group and hammer, their
 * place, the first look, and the special cases of empty, hidden and iced entries. A board is built
 * from a plan, frames are run, and the hook, group and board lists are read back; hidden and ice
 * are set in the plan before the board is built from it. Play opens after 0.1 s, and taps sent
 * earlier do nothing. The last test makes a bare world to check the palette's shared instance.
 */
#include "hammers/pin.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "board/board_fixture.h"
#include "hammers/material_manager.h"
#include "support/case_name.h"

namespace {

using namespace boardtest;

// One row of the table; palette is optional because Empty has no index.
struct OptionCase {
  Color option;
  const char* name;
  std::optional<int> palette;
};

// GoogleTest finds this function by argument lookup and prints the option's name in failures in
// place of the struct's raw bytes.
void PrintTo(const OptionCase& c, std::ostream* out) { *out << c.name; }

class ColourOptions : public testing::TestWithParam<OptionCase> {};

TEST_P(ColourOptions, MapToTheirPaletteIndexAndName) {
  const OptionCase c = GetParam();
  EXPECT_EQ(tapwright::PaletteIndex(c.option), c.palette);
  EXPECT_STREQ(tapwright::ColorOptionName(c.option), c.name);
  EXPECT_EQ(tapwright::ColorOptionFromName(c.name), c.option);
}

// The indices do not follow the order of the rows and skip 6, so an index can't be had by
// counting: Red is 2 and Blue is 0.
INSTANTIATE_TEST_SUITE_P(Table, ColourOptions,
                         testing::Values(OptionCase{Color::Red, "Red", 2}, OptionCase{Color::Green, "Green", 3},
                                         OptionCase{Color::Blue, "Blue", 0}, OptionCase{Color::Yellow, "Yellow", 4},
                                         OptionCase{Color::Purple, "Purple", 5}, OptionCase{Color::Orange, "Orange", 1},
                                         OptionCase{Color::DarkRed, "DarkRed", 8},
                                         OptionCase{Color::DarkBlue, "DarkBlue", 7}, OptionCase{Color::Pink, "Pink", 9},
                                         OptionCase{Color::Empty, "Empty", std::nullopt}),
                         testsupport::CaseName());

TEST(ColourOptionNames, UnknownNamesAreRefused) {
  // Names must match exactly: a small first letter or a trailing space is enough for a refusal.
  for (const char* name : {"", "red", "Grey", "Teal", "Empty "}) EXPECT_EQ(tapwright::ColorOptionFromName(name), std::nullopt) << name;
}

TEST(PinStart, CreatesAndPlacesItsGroupAndOpensPlayAfterATenth) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green})});
  Pin& pin = game.PinOf(0);
  platform::SceneObject& group = game.Group(0);
  EXPECT_EQ(group.Parent(), &game.PinObject(0));
  EXPECT_NE(group.GetComponent<tapwright::hammergroup>(), nullptr);
  const glm::vec3 angles = group.LocalEulerAngles();
  EXPECT_NEAR(angles.x, 90.0f, 1e-3f);
  EXPECT_NEAR(group.LocalPosition().y, -0.15f, 1e-4f);
  EXPECT_NEAR(group.LocalPosition().z, -3.4f, 1e-4f);
  EXPECT_EQ(pin.colorObjects[0].obj.Get(), group.GetChild(0));

  // End of the first frame: the playable look.
  Hook& hammer = game.HammerOf(0);
  EXPECT_EQ(hammer.hammersColorIndex, kGreen);
  EXPECT_EQ(hammer.fakeColorType, kGreen);
  EXPECT_EQ(hammer.colorType, kGreen);
  EXPECT_EQ(hammer.enable, 1);
  // The hook's link to its pin is still empty here; it is set by the time play opens, as the last
  // check shows.
  EXPECT_FALSE(hammer.pin);

  const std::int64_t started = game.Frame();
  game.StepUntil([&] { return game.Frame() >= started + FramesOf(0.1) - 1; });
  EXPECT_FALSE(game.Board().onStart);
  game.Frames(1);
  EXPECT_TRUE(game.Board().onStart);
  EXPECT_EQ(hammer.pin.Get(), &pin);
}

TEST(PinStart, TapsBeforePlayOpensAreIgnored) {
  BoardWorld game({{{kGreen}}, LooseRow({Color::Green})});
  // The box is green too, so an accepted tap would show in pipeInt. Five frames stay one short of
  // the opening at 0.1 s.
  game.Tap(0);
  game.Frames(5);
  EXPECT_EQ(game.HammerObject(0).Parent(), &game.Group(0));
  EXPECT_EQ(game.Board().pipeInt, 0);
  EXPECT_FALSE(game.HammerOf(0).rayOver);
}

TEST(PinStart, HidesItsPlaceholderLook) {
  BoardWorld game({{{kRed}}, LooseRow({Color::Green})});
  // The fixture's pins have none; a pin with one hides it at start.
  platform::SceneObject& placeholder = game.World().CreateObject("placeholder");
  platform::SceneObject& extra = game.World().CreateObject("pin-extra", &game.PinsParent());
  game.World().CreateObject("vida", &extra);
  auto& pin = extra.AddComponent<Pin>();
  pin.visual = &placeholder;
  // The fields are filled before the next frame runs, because the pin's start in that frame works
  // from them.
  pin.colorObjects.push_back({{}, Color::Blue, false});
  game.Frames(1);
  EXPECT_FALSE(placeholder.ActiveSelf());
  EXPECT_NE(pin.pin.Get(), nullptr);
}

TEST(PinStart, AnEmptyPlaceHoldsNoHammer) {
  BoardWorld game({{{kBlue}}, LooseRow({Color::Empty, Color::Blue})});
  game.Frames(2);
  platform::SceneObject& empty = game.HammerObject(0);
  EXPECT_FALSE(empty.ActiveSelf());
  EXPECT_TRUE(game.GroupOf(0).hammers.empty());
  for (const auto& hammer : game.Board().AllHammers) EXPECT_NE(hammer.Get(), &empty);
  EXPECT_EQ(game.Board().AllHammers.size(), 1u);
  // 0 is also Blue's index, so this value does not tell an empty place from a blue hammer; the
  // inactive object and its absence from the lists do.
  EXPECT_EQ(game.HammerOf(0).hammersColorIndex, 0);
  // A tap on the place takes nothing.
  game.Run(0.5);
  game.Tap(0);
  game.Frames(5);
  EXPECT_EQ(game.Board().pipeInt, 0);
  EXPECT_EQ(game.Board().waitingInt, 0);
}

TEST(PinStart, AHiddenEntryKnowsItsColourButShowsGreyUntilUncovered) {
  LevelPlan plan{{{kRed}}, LooseRow({Color::Green})};
  plan.pins[0].entry.hidden = true;
  BoardWorld game(plan);
  Hook& hammer = game.HammerOf(0);
  EXPECT_EQ(hammer.hammersColorIndex, kGreen);
  EXPECT_EQ(hammer.fakeColorType, kGreen);
  EXPECT_EQ(hammer.colorType, 0);
  EXPECT_EQ(hammer.enable, 0);
  EXPECT_EQ(game.PinOf(0).hiddenIndex, 1);
  ASSERT_EQ(game.Board().hiddenHammer.size(), 1u);
  EXPECT_EQ(game.Board().hiddenHammer[0].Get(), &game.HammerObject(0));
  // The group gives the hidden look at the end of its second frame, over 0.01 s.
  game.Frames(3);
  EXPECT_TRUE(SameColor(game.BodyOf(0).MaterialAt(0).color, PaletteColor(0, tapwright::kHiddenPaletteIndex)));
  EXPECT_TRUE(SameColor(game.BodyOf(0).MaterialAt(1).color, PaletteColor(2, tapwright::kHiddenPaletteIndex)));
  EXPECT_TRUE(SameColor(game.HeadOf(0).MaterialAt(0).color, game.Palette().DarkGrey->color));
}

TEST(PinStart, AnIcedPinsHammerIsNotPlayable) {
  LevelPlan plan{{{kRed}}, LooseRow({Color::Green, Color::Red})};
  plan.pins[0].ice = true;
  BoardWorld game(plan);
  game.Run(0.1);
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  EXPECT_EQ(game.HammerOf(1).enable, 1);
  game.Run(0.5);
  EXPECT_EQ(game.HammerOf(0).enable, 0);
  ASSERT_EQ(game.Board().icedHammer.size(), 1u);
  // icedHammer holds the pin object, whereas hiddenHammer in the test above holds the hammer
  // object.
  EXPECT_EQ(game.Board().icedHammer[0].Get(), &game.PinObject(0));
}

TEST(Palette, TheFirstManagerOfTheSceneIsTheOne) {
  platform::World world;
  auto& first = world.CreateObject("palette").AddComponent<tapwright::MaterialManager>();
  world.CreateObject("another").AddComponent<tapwright::MaterialManager>();
  // instance is a static member shared by all worlds of the process, so palettes of earlier tests
  // must have let go of it. A later manager in the same scene does not take it over.
  EXPECT_EQ(tapwright::MaterialManager::instance.Get(), &first);
}

}  // namespace
