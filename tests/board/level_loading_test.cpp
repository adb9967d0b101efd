/*
 * Tests the path of a level from JSON text to a built board. Text goes through the reader, which
 * gives back either level data or one error message; the data goes into a template, and a world
 * instantiates that template as scene objects. A single good level feeds most of the tests: the
 * table of refusals applies small changes to it, the template fixture builds it once per test, and
 * the loader tests write it to a temporary folder. Some template tests step the world first,
 * because hammer groups and the grass hooks appear then and not at instantiation.
 */
#include "board/level_reader.h"
#include "bootstrap/level_scene.h"

#include <cmath>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "board/level_container.h"
#include "board/level_data.h"
#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/pin_creator.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "bootstrap/game_scene.h"
#include "hammers/hammer_template.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "obstacles/grass_control.h"
#include "obstacles/ice_control.h"
#include "obstacles/piggy_control.h"
#include "platform/render/render.h"
#include "platform/world/world.h"
#include "support/temp_dir.h"

namespace {

using json = nlohmann::json;
using tapwright::LevelRead;
using tapwright::Pin;

// Two boxes (the second a piggy bank) and six hammers: pin 1 lies across pin 0 (which hides
// its colour until then), pin 2 is iced; a grass patch, a breakable piece and a row of posts.
json GoodLevel() {
  // The numbers here are tied to the tests below. Pins 0, 2 and 4 are Red and pins 1, 3 and 5
  // Blue, so each of the two boxes gets exactly the three hammers it takes. The second breakable
  // leaves out size and height, and the patch leaves out its piece count, to exercise the
  // defaults. Reordering pins or moving one can make a refusal case below fail with a different
  // message.
  return json::parse(R"({
    "cameraSize": 10,
    "tutorialLevel2": true,
    "hardLevel": true,
    "boxes": [{"color": "Red"}, {"color": "Blue", "piggy": true}],
    "pins": [
      {"x": 0, "z": -2, "colors": [{"color": "Red", "hidden": true}]},
      {"x": 0, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Blue"}]},
      {"x": -3, "z": -5, "colors": [{"color": "Red"}], "ice": true},
      {"x": 3, "z": -5, "colors": [{"color": "Blue"}]},
      {"x": -3, "z": 0, "turn": 90, "colors": [{"color": "Red"}]},
      {"x": 3, "z": 0, "turn": 45, "colors": [{"color": "Blue"}], "comment": "leans toward the corner"}
    ],
    "grass": [{"x": -3.5, "z": -6, "pins": [2, 3], "radius": 0.5}],
    "breakables": [{"x": 4, "z": -2.5, "size": 0.5, "height": 2}, {"x": 4, "z": -3.5}],
    "pincreator": [{"x": 0, "z": -6, "lineOnePipes": 3}]
  })");
}

// Writes the edited level back to text so that it passes through the real parser. The file name
// given here opens the error messages and, without its extension, becomes the level's name.
LevelRead Read(const json& level) { return tapwright::ReadLevelText(level.dump(), "level-7.json"); }

// ---- malformed files --------------------------------------------------------------------------

struct BadFile {
  // Becomes the last part of the test's name, so it must be unique in the table and hold nothing
  // but letters, digits and underscores, as GoogleTest requires.
  const char* name;
  // A function and not a string, so that the text is built when its test runs. The table itself
  // stays small even though some cases are about a mebibyte long.
  std::function<std::string()> text;  // the whole file
  // The complete expected error, compared character for character.
  const char* message;
};

// GoogleTest finds this through the argument's type and uses it to print a parameter. Without it a
// failing case would be shown as raw bytes of the struct.
void PrintTo(const BadFile& file, std::ostream* out) { *out << file.name; }

// The good level with one change.
std::function<std::string()> Changed(std::function<void(json&)> change) {
  // Captures the change by value because the parameter is gone by the time the text is asked for.
  // Each call parses a new good level, so one case cannot leak its edit into another.
  return [change] {
    json level = GoodLevel();
    change(level);
    return level.dump();
  };
}

std::function<std::string()> Text(const char* text) {
  // Holds just the pointer, so the characters must live as long as the table; string literals do.
  return [text] { return std::string(text); };
}

/// The good level followed by blanks up to this many bytes.
std::function<std::string()> PaddedTo(std::size_t bytes) {
  // JSON allows blanks after the value, so padding alters the length and nothing else. The size
  // must not be less than the level's own text, or resize would cut it short.
  return [bytes] {
    std::string text = GoodLevel().dump();
    text.resize(bytes, ' ');
    return text;
  };
}

/// A pins list 400,000 lists deep (just under the cap) around an object that gives "x" twice.
std::function<std::string()> DeeplyNestedDuplicate() {
  return [] {
    // The brackets take 2 x 400,000 = 800,000 bytes, which stays below the cap of 1,048,576, so
    // the duplicate key is reported and not the file's length. Each level adds "[0]" to the place
    // of the error, about 1,200,000 characters in total, which is why the expected message has its
    // middle cut out.
    constexpr std::size_t kDepth = 400000;
    return R"({"cameraSize": 10, "pins": )" + std::string(kDepth, '[') + R"({"x": 1, "x": 1})" +
           std::string(kDepth, ']') + "}";
  };
}

// Holds no state of its own; each test gets its case from the table through GetParam.
class MalformedFile : public testing::TestWithParam<BadFile> {};

// Pairs with the LongerThanTheCap case: the cap itself is accepted and one byte more is refused,
// so an off-by-one in either direction shows up.
TEST(LevelFile, AFileOfExactlyTheCapIsRead) {
  const LevelRead read = tapwright::ReadLevelText(PaddedTo(tapwright::kMaxLevelFileBytes)(), "level-7.json");
  EXPECT_NE(read.level, nullptr) << read.error;
}

TEST_P(MalformedFile, IsRefusedWithOneMessageNamingTheEntry) {
  const LevelRead read = tapwright::ReadLevelText(GetParam().text(), "level-7.json");
  EXPECT_EQ(read.level, nullptr);
  // Comparing the whole text also proves that the reader stops at one message: a second complaint
  // joined to the first would fail here.
  EXPECT_EQ(read.error, GetParam().message);
}

// Some changes break more than one rule, so the table also fixes the order of the checks. Emptying
// pin 3 leaves two Blue hammers for a box of three, yet the hidden or ice message is expected, so
// faults of a single entry come before the colour counts. Overlap cases work on distances: moving
// breakable 1 to z -2.9 puts it 0.4 from breakable 0, less than the half sizes 0.25 + 0.3 = 0.55.
const BadFile kBadFiles[] = {
    {"BadJson", Text("{\"cameraSize\": 10,,}"),
     "level-7.json: not valid JSON: parse error at line 1, column 19: syntax error while parsing object key - unexpected ','; "
     "expected string literal"},
    {"EmptyFile", Text(""),
     "level-7.json: not valid JSON: parse error at line 1, column 1: syntax error while parsing value - unexpected end of "
     "input; expected '[', '{', or a literal"},
    {"NotAnObject", Text("[1, 2]"), "level-7.json: a level file must be an object, not a list"},
    {"KeyGivenTwice", Text(R"({"cameraSize": 10, "boxes": [{"color": "Red", "color": "Blue"}]})"),
     "level-7.json: boxes[0].color: given twice"},
    {"KeyGivenTwiceDeepInAList",
     Text(R"({"cameraSize": 10, "pins": [{}, {}, {"colors": [{}, {"color": "Red", "hidden": true, "color": "Red"}]}]})"),
     "level-7.json: pins[2].colors[1].color: given twice"},
    // Read in one pass whatever the depth; the place is named by its two ends.
    {"KeyGivenTwiceDeepInNestedLists", DeeplyNestedDuplicate(),
     "level-7.json: pins[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0...(1199868 bytes)...][0][0]"
     "[0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0][0].x: given twice"},
    {"LongerThanTheCap", PaddedTo(tapwright::kMaxLevelFileBytes + 1),
     "level-7.json: the file holds 1048577 bytes; a level file may hold at most 1048576 (1 MiB)"},
    {"MissingCameraSize", Changed([](json& l) { l.erase("cameraSize"); }), "level-7.json: cameraSize: missing"},
    {"CameraSizeNotANumber", Changed([](json& l) { l["cameraSize"] = "10"; }),
     "level-7.json: cameraSize: must be a number, not a string"},
    {"CameraSizeTooSmall", Changed([](json& l) { l["cameraSize"] = 3; }), "level-7.json: cameraSize: must be from 6 to 20, not 3"},
    {"UnknownKey", Changed([](json& l) { l["camerasize"] = 10; }),
     "level-7.json: camerasize: unknown key (a level file knows cameraSize, tutorialLevel1, tutorialLevel2, tutorialLevel3, "
     "hardLevel, boxes, pins, grass, breakables, pincreator, comment)"},
    {"UnknownPinKey", Changed([](json& l) { l["pins"][2]["colour"] = "Red"; }),
     "level-7.json: pins[2].colour: unknown key (a pin knows x, z, layer, turn, colors, ice, comment)"},
    {"FlagNotABoolean", Changed([](json& l) { l["tutorialLevel1"] = "yes"; }),
     "level-7.json: tutorialLevel1: must be true or false, not a string"},
    {"UnknownColour", Changed([](json& l) { l["pins"][3]["colors"][0]["color"] = "Teal"; }),
     "level-7.json: pins[3].colors[0].color: unknown colour \"Teal\" (colours: Red, Green, Blue, Yellow, Purple, Orange, "
     "DarkRed, DarkBlue, Pink, Empty)"},
    {"EmptyBox", Changed([](json& l) { l["boxes"][1]["color"] = "Empty"; }),
     "level-7.json: boxes[1].color: a box needs a colour: \"Empty\" only marks a pin without a hammer"},
    {"NoBoxes", Changed([](json& l) { l["boxes"] = json::array(); }), "level-7.json: boxes: a level needs at least one box"},
    {"BoxesNotAList", Changed([](json& l) { l["boxes"] = json::object(); }), "level-7.json: boxes: must be a list, not an object"},
    {"MissingPins", Changed([](json& l) { l.erase("pins"); }), "level-7.json: pins: missing"},
    {"MissingColors", Changed([](json& l) { l["pins"][2].erase("colors"); }), "level-7.json: pins[2].colors: missing"},
    {"TwoColourEntries", Changed([](json& l) { l["pins"][4]["colors"].push_back({{"color", "Red"}}); }),
     "level-7.json: pins[4].colors: a pin carries one hammer: give exactly one colour entry, not 2"},
    {"FractionalLayer", Changed([](json& l) { l["pins"][1]["layer"] = 1.5; }),
     "level-7.json: pins[1].layer: must be a whole number from 0 to 9, not 1.5"},
    {"HiddenEmptyPlace", Changed([](json& l) { l["pins"][3]["colors"][0] = {{"color", "Empty"}, {"hidden", true}}; }),
     "level-7.json: pins[3].colors[0].hidden: an Empty place has no hammer whose colour could be hidden"},
    {"IcedEmptyPlace", Changed([](json& l) { l["pins"][3]["colors"][0]["color"] = "Empty"; l["pins"][3]["ice"] = true; }),
     "level-7.json: pins[3].ice: an Empty place has no hammer to freeze"},
    {"ColourCountsDoNotFillTheBoxes", Changed([](json& l) { l["pins"][5]["colors"][0]["color"] = "Red"; }),
     "level-7.json: pins: 4 Red hammers, but 1 Red box takes exactly 3 (each box takes three hammers of its colour)"},
    {"HammersWithoutABox", Changed([](json& l) { l["boxes"].erase(1); }),
     "level-7.json: pins: 3 Blue hammers, but no box is Blue (each box takes three hammers of its colour)"},
    {"BoxWithoutHammers",
     Changed([](json& l) {
       // Two boxes of a colour that no pin has: the message must multiply, 2 x 3 = 6, and use the
       // plural. Red and Blue stay balanced, so Pink is the one colour to complain about.
       l["boxes"].push_back({{"color", "Pink"}});
       l["boxes"].push_back({{"color", "Pink"}});
     }),
     "level-7.json: pins: no Pink hammer, but 2 Pink boxes take exactly 6 (each box takes three hammers of its colour)"},
    {"OutsideTheBoard", Changed([](json& l) { l["pins"][3]["x"] = 4.2; }),
     "level-7.json: pins[3]: the hammer reaches outside the board area (x -5 to 5, z -6.8 to 2.4 at cameraSize 10)"},
    {"OverlapOnOneLayer", Changed([](json& l) { l["pins"][3]["x"] = -1; }),
     "level-7.json: pins[3]: overlaps pins[2] on layer 0 (hammers of one layer lie side by side)"},
    {"RayAlongAnEdge", Changed([](json& l) { l["pins"][1]["z"] = -2; }),
     "level-7.json: pins[1]: a look-ahead ray of this hammer runs along the edge of pins[0]: move one of them a little, so "
     "that the ray clearly meets or misses it"},
    {"HiddenButUncovered", Changed([](json& l) { l["pins"][3]["colors"][0]["hidden"] = true; }),
     "level-7.json: pins[3].colors[0].hidden: no hammer lies over this one, so it would never show its colour"},
    {"GrassWatchesAMissingPin", Changed([](json& l) { l["grass"][0]["pins"][1] = 12; }),
     "level-7.json: grass[0].pins[1]: no pin 12 (the level has 6 pins)"},
    {"GrassWatchesAPinTwice", Changed([](json& l) { l["grass"][0]["pins"][1] = 2; }),
     "level-7.json: grass[0].pins[1]: pin 2 is listed twice"},
    {"GrassWatchesNothing", Changed([](json& l) { l["grass"][0]["pins"] = json::array(); }),
     "level-7.json: grass[0].pins: a patch needs at least one pin to watch"},
    {"BreakableUnderAHammer", Changed([](json& l) { l["breakables"][0]["x"] = 3; l["breakables"][0]["z"] = -5; }),
     "level-7.json: breakables[0]: lies under pins[3]: its collider would stop that hammer's look-ahead rays"},
    {"BreakableDroppedFromTooHigh", Changed([](json& l) { l["breakables"][0]["height"] = 3.5; }),
     "level-7.json: breakables[0].height: must be from 0 to 3, not 3.5"},
    {"BreakableDroppedFromBelowTheFloor", Changed([](json& l) { l["breakables"][1]["height"] = -0.5; }),
     "level-7.json: breakables[1].height: must be from 0 to 3, not -0.5"},
    {"BreakableHeightNotANumber", Changed([](json& l) { l["breakables"][0]["height"] = "high"; }),
     "level-7.json: breakables[0].height: must be a number, not a string"},
    {"BreakablesOnTopOfEachOther", Changed([](json& l) { l["breakables"][1]["z"] = -2.9; }),
     "level-7.json: breakables[1]: overlaps breakables[0] (pieces lie side by side)"},
    {"BreakableWithAMisspeltKey", Changed([](json& l) { l["breakables"][0]["heigth"] = 1; }),
     "level-7.json: breakables[0].heigth: unknown key (a breakable knows x, z, size, height, comment)"},
    {"RowOfSixPosts", Changed([](json& l) { l["pincreator"][0]["lineOnePipes"] = 6; }),
     "level-7.json: pincreator[0].lineOnePipes: must be a whole number from 1 to 5, not 6"},
};

// Names each test after its case instead of its index, so a failure can be found in the table and
// a single case can be run by name.
INSTANTIATE_TEST_SUITE_P(Table, MalformedFile, testing::ValuesIn(kBadFiles),
                         [](const testing::TestParamInfo<BadFile>& info) { return std::string(info.param.name); });

// ---- a good file ------------------------------------------------------------------------------

TEST(LevelFile, ReadsEveryFieldOfAGoodFile) {
  const LevelRead read = Read(GoodLevel());
  // Stops the test when the read failed, since the next line dereferences the pointer; the
  // reader's message is printed as the reason.
  ASSERT_NE(read.level, nullptr) << read.error;
  const tapwright::LevelData& level = *read.level;
  EXPECT_EQ(level.name, "level-7");
  EXPECT_FLOAT_EQ(level.cameraSize, 10.0f);
  EXPECT_FALSE(level.tutorialLevel1);
  EXPECT_TRUE(level.tutorialLevel2);
  EXPECT_TRUE(level.hardLevel);
  ASSERT_EQ(level.boxes.size(), 2u);
  EXPECT_EQ(level.boxes[1].color, Pin::ColorOptions::Blue);
  EXPECT_TRUE(level.boxes[1].piggy);
  ASSERT_EQ(level.pins.size(), 6u);
  EXPECT_EQ(level.pins[1].layer, 1);
  EXPECT_FLOAT_EQ(level.pins[1].turn, 90.0f);
  EXPECT_FLOAT_EQ(level.pins[1].z, -1.8f);
  EXPECT_TRUE(level.pins[0].colors[0].hidden);
  EXPECT_TRUE(level.pins[2].ice);
  ASSERT_EQ(level.grass.size(), 1u);
  EXPECT_EQ(level.grass[0].pins, (std::vector<int>{2, 3}));
  // The file gives no count for the patch, so this is the reader's default.
  EXPECT_EQ(level.grass[0].pieces, 5);
  ASSERT_EQ(level.breakables.size(), 2u);
  EXPECT_FLOAT_EQ(level.breakables[0].size, 0.5f);
  EXPECT_FLOAT_EQ(level.breakables[0].height, 2.0f);
  // The second breakable has just a position, so 0.6 and the height of 1.5 below are defaults,
  // unlike the 0.5 and 2 given for the first.
  EXPECT_FLOAT_EQ(level.breakables[1].size, 0.6f);
  EXPECT_FLOAT_EQ(level.breakables[1].height, 1.5f);
  EXPECT_EQ(level.pincreator[0].lineOnePipes, 3);
}

TEST(LevelFile, CoversFromTheRaysNotFromTheOutline) {
  json level = GoodLevel();
  // Along pin 0's edge: the outlines overlap, but the rays run beside pin 0.
  level["pins"][1]["turn"] = 0;
  // Pin 1 now lies parallel to pin 0 and 0.75 away from it. It stays on layer 1, so the rule
  // against overlaps on one layer does not apply, and the refusal must come from pin 0 being
  // hidden with nothing over it.
  level["pins"][1]["z"] = -2.75;
  const LevelRead read = Read(level);
  ASSERT_EQ(read.level, nullptr);
  EXPECT_EQ(read.error, "level-7.json: pins[0].colors[0].hidden: no hammer lies over this one, so it would never show its colour");
  const LevelRead good = Read(GoodLevel());
  ASSERT_NE(good.level, nullptr) << good.error;
  const auto cover = tapwright::level_geometry::InitialCover(*good.level);
  // The list is indexed by the upper hammer and names those beneath it: pin 1 lies across pin 0,
  // so entry 1 holds 0 and entry 0 is empty.
  EXPECT_EQ(cover[1], (std::vector<int>{0}));
  EXPECT_TRUE(cover[0].empty());
}

// ---- the template -----------------------------------------------------------------------------

class LevelTemplate : public testing::Test {
 protected:
  // Builds the good level without stepping the world, so a test sees the board exactly as the
  // template leaves it. Tests that need the hammers call Step themselves. The template's name must
  // be qualified here, because inside this class the plain name means the fixture.
  LevelTemplate() {
    tapwright::RegisterHammerResources(world_.GetResources());
    const LevelRead read = Read(GoodLevel());
    level_ = read.level;
    root_ = &world_.Instantiate(tapwright::LevelTemplate(level_));
    board_ = root_->GetComponent<tapwright::LevelContainer>();
  }

  // The tests use a position in this list as the pin's index in the file;
  // BuildsThePinsInFileOrderUnderAShakingParent checks that the two agree.
  std::vector<Pin*> Pins() const { return root_->GetComponentsInChildren<Pin>(true); }

  // Declared first and so destroyed last; the two raw pointers below refer to objects in this
  // world and do not own them.
  platform::World world_;
  // The same data the template was built from, so tests can take their expected values from it
  // instead of repeating the numbers.
  std::shared_ptr<const tapwright::LevelData> level_;
  platform::SceneObject* root_ = nullptr;
  tapwright::LevelContainer* board_ = nullptr;
};

// Compares by the length of the difference, so one check covers three coordinates and a failure
// prints both vectors. A NaN coordinate fails too, because no comparison with NaN is true.
void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, const std::string& what) {
  EXPECT_LT(glm::length(actual - expected), 1e-3f) << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z
                                                   << ") instead of (" << expected.x << ", " << expected.y << ", "
                                                   << expected.z << ")";
}

TEST_F(LevelTemplate, CarriesTheBoardsDesignerData) {
  ASSERT_NE(board_, nullptr);
  EXPECT_EQ(root_->Name(), "level-7");
  EXPECT_FLOAT_EQ(board_->cameraSize, 10.0f);
  EXPECT_TRUE(board_->tutorialLevel2);
  EXPECT_FALSE(board_->tutorialLevel1);
  EXPECT_TRUE(board_->hardLevel);
  ASSERT_TRUE(board_->boxes);
  EXPECT_EQ(board_->boxes->Name(), "boxes");
  ASSERT_EQ(board_->WaitingPins.size(), 3u);
  // Both lists are still empty straight after instantiation: the template does not fill them.
  EXPECT_TRUE(board_->Pipes.empty());
  EXPECT_TRUE(board_->AllHammers.empty());
}

TEST_F(LevelTemplate, BuildsEachBoxWithSlotPointsNailsAndItsLook) {
  const platform::SceneObject& row = *board_->boxes;
  ASSERT_EQ(row.ChildCount(), 2);
  for (int i = 0; i < row.ChildCount(); ++i) {
    const platform::SceneObject& box = *row.GetChild(i);
    const auto* pipe = box.GetComponent<tapwright::Pipe>();
    ASSERT_NE(pipe, nullptr);
    // The colour index is dereferenced without a check, which relies on a box having a real
    // colour; the reader refuses a box marked Empty.
    EXPECT_EQ(pipe->pipeColor, *PaletteIndex(level_->boxes[static_cast<std::size_t>(i)].color));
    EXPECT_EQ(pipe->cpiPiggy, i == 1);
    // The order of the children matters: 0 to 2 are the slot points and 3 to 5 their nails, so
    // slot 1 pairs with child 4. Further children may follow, hence at least six.
    ASSERT_GE(box.ChildCount(), 6);
    for (int slot = 0; slot < 3; ++slot) {
      EXPECT_EQ(box.GetChild(slot)->Name(), "slot-" + std::to_string(slot));
      EXPECT_EQ(box.GetChild(slot + 3)->Name(), "nail-" + std::to_string(slot));
    }
    const auto* look = box.GetComponent<platform::MeshRenderer>();
    ASSERT_NE(look, nullptr);
    EXPECT_EQ(look->mesh, "box");
  }
  EXPECT_EQ(row.GetChild(0)->GetComponent<tapwright::PiggyControl>(), nullptr);
  const auto* piggy = row.GetChild(1)->GetComponent<tapwright::PiggyControl>();
  ASSERT_NE(piggy, nullptr);
  ASSERT_TRUE(piggy->fracOne && piggy->fracTwo && piggy->fracThree && piggy->coin);
  // A new piggy bank shows its first part alone; the other two exist but start inactive.
  EXPECT_TRUE(piggy->fracOne->ActiveSelf());
  EXPECT_FALSE(piggy->fracTwo->ActiveSelf());
  EXPECT_FALSE(piggy->fracThree->ActiveSelf());
  ASSERT_TRUE(piggy->partcilepig && piggy->partcile);
  EXPECT_FALSE(piggy->partcile->playOnAwake);
  EXPECT_FALSE(piggy->partcile->removeWhenDone);
}

TEST_F(LevelTemplate, ADeliveredHammerLiesFlatOverItsNail) {
  // The head is the last 0.7 of the hammer's length.
  constexpr float kHeadCentre = tapwright::hammer_shape::kLength / 2.0f - 0.35f;
  // A hammer ends its flight at this pose in its slot point.
  const platform::SceneObject& box = *board_->boxes->GetChild(0);
  for (int slot = 0; slot < 3; ++slot) {
    platform::SceneObject& hammer = world_.CreateObject("hammer", box.GetChild(slot));
    hammer.SetLocalPosition(tapwright::hammer_pose::kBoxPosition);
    hammer.SetLocalEulerAngles(tapwright::hammer_pose::kBoxAngles);
    hammer.SetLocalScale(glm::vec3(tapwright::hammer_pose::kBoxScale));
    // The head's centre goes from the hammer's own space to world space and then into the box's,
    // because the nail's local position is measured in the box. This way the result does not
    // depend on where the box stands.
    const glm::vec3 head = box.InverseTransformPoint(hammer.TransformPoint({kHeadCentre, 0.0f, 0.0f}));
    const glm::vec3 nail = box.GetChild(slot + 3)->LocalPosition();
    EXPECT_NEAR(head.x, nail.x, 1e-3f);
    EXPECT_NEAR(head.z, nail.z, 1e-3f);
    EXPECT_GT(head.y, nail.y);
    // The dot product of two unit vectors is the cosine of the angle between them, so this allows
    // a tilt of about 2.5 degrees.
    EXPECT_GT(glm::dot(hammer.Up(), box.Up()), 0.999f) << "slot " << slot;
  }
}

TEST_F(LevelTemplate, BuildsTheWaitingBarWithSevenSlotsOfOneVisualEach) {
  const platform::SceneObject& bar = *board_->WaitingPins[0];
  ASSERT_EQ(bar.ChildCount(), 7);
  for (int i = 0; i < bar.ChildCount(); ++i) {
    const platform::SceneObject& slot = *bar.GetChild(i);
    EXPECT_NE(slot.GetComponent<tapwright::WaitingPin>(), nullptr);
    // Exactly one child, the visual; anything else placed under a slot by the template would fail
    // here.
    ASSERT_EQ(slot.ChildCount(), 1) << "slot " << i;
    const auto* visual = slot.GetChild(0)->GetComponent<platform::MeshRenderer>();
    ASSERT_NE(visual, nullptr);
    EXPECT_EQ(visual->mesh, "slot");
  }
  // Three bars are built, and the second and third start inactive.
  EXPECT_FALSE(board_->WaitingPins[1]->ActiveSelf());
  EXPECT_FALSE(board_->WaitingPins[2]->ActiveSelf());
}

TEST_F(LevelTemplate, BuildsThePinsInFileOrderUnderAShakingParent) {
  const std::vector<Pin*> pins = Pins();
  ASSERT_EQ(pins.size(), level_->pins.size());
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const Pin& pin = *pins[i];
    EXPECT_EQ(pin.Object().Name(), "pin-" + std::to_string(i));
    // The shake sits on the parent and not on the pin itself, so a pin must stay under such an
    // object.
    EXPECT_NE(pin.Object().Parent()->GetComponent<tapwright::ShakeEffect>(), nullptr);
    ASSERT_EQ(pin.colorObjects.size(), 1u);
    EXPECT_EQ(pin.colorObjects[0].color, level_->pins[i].colors[0].color);
    EXPECT_EQ(pin.colorObjects[0].hidden, level_->pins[i].colors[0].hidden);
    EXPECT_EQ(pin.ice, level_->pins[i].ice);
    EXPECT_EQ(pin.hammersCount, 1);
    // The peg must be the pin's first child, as it is looked up by position here.
    const platform::SceneObject& peg = *pin.Object().GetChild(0);
    EXPECT_EQ(peg.Name(), "vida");
    ASSERT_NE(peg.GetComponent<platform::MeshRenderer>(), nullptr);
    EXPECT_EQ(peg.GetComponent<platform::MeshRenderer>()->mesh, "pin");
  }
}

TEST_F(LevelTemplate, IcesTheIcedPinsOnly) {
  const std::vector<Pin*> pins = Pins();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const platform::SceneObject* ice = pins[i]->Object().FindChild("ice");
    // Checks both directions: an iced pin without ice fails, and so does ice on a pin that should
    // have none. In the good level pin 2 is the one with ice.
    ASSERT_EQ(ice != nullptr, level_->pins[i].ice) << "pin " << i;
    if (ice == nullptr) continue;
    const auto* control = ice->GetComponent<tapwright::IceControl>();
    ASSERT_NE(control, nullptr);
    ASSERT_TRUE(control->fracOne && control->fracTwo && control->fracThree && control->partcile);
    // The auto merger finds the ice two levels above its first part.
    EXPECT_EQ(control->fracOne->Parent()->Parent(), ice);
    EXPECT_FALSE(control->partcile->playOnAwake);
    EXPECT_FALSE(control->partcile->removeWhenDone);
  }
}

TEST_F(LevelTemplate, PlacesEachHammerGroupWhereTheFileSays) {
  // The hammer groups are made during this step; before it there is nothing to measure.
  world_.Step();
  const std::vector<Pin*> pins = Pins();
  for (std::size_t i = 0; i < pins.size(); ++i) {
    const tapwright::PinData& data = level_->pins[i];
    ASSERT_TRUE(pins[i]->pin) << "pin " << i << " made no group";
    const platform::SceneObject& group = *pins[i]->pin;
    const std::string what = "pin " + std::to_string(i);
    ExpectNear(group.Position(), {data.x, tapwright::level_layout::LayerY(data.layer), data.z}, what + " position");
    const float turn = glm::radians(data.turn);
    // A turn about the vertical axis takes the group's right side from +x towards -z. Pin 1 with
    // 90 degrees gives (0, 0, -1), and pin 5 with 45 gives about (0.707, 0, -0.707). A flipped
    // sign would pass for pins with no turn but fail for these.
    ExpectNear(group.Right(), {std::cos(turn), 0.0f, -std::sin(turn)}, what + " head direction");
    ExpectNear(group.Up(), {0.0f, 1.0f, 0.0f}, what + " up");
  }
}

TEST_F(LevelTemplate, BuildsGrassAndRows) {
  // The grass hooks point at hammers, so the pins must have made theirs first.
  world_.Step();
  const auto* grass = root_->GetComponentInChildren<tapwright::GrassControl>(true);
  ASSERT_NE(grass, nullptr);
  EXPECT_EQ(grass->hiddenGrass.size(), 5u);
  ASSERT_TRUE(grass->grassParticle);
  EXPECT_FALSE(grass->grassParticle->playOnAwake);
  // Bound to the watched pins' hammers once the pins have made them.
  const std::vector<Pin*> pins = Pins();
  ASSERT_EQ(grass->hooks.size(), 2u);
  // Hooks follow the order of the patch's list, here pins 2 and 3, and each one is the first child
  // of that pin's group.
  EXPECT_EQ(grass->hooks[0].Get(), pins[2]->pin->GetChild(0));
  EXPECT_EQ(grass->hooks[1].Get(), pins[3]->pin->GetChild(0));

  const auto* row = root_->GetComponentInChildren<tapwright::pincreator>(true);
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->lineOnePipes, 3);
  // Five posts are built although the file asks for three, and the count decides which are active.
  // With 3 the first is off and the middle one on, so the row is not filled from its first post.
  ASSERT_EQ(row->pipesone.size(), 5u);
  EXPECT_FALSE(row->pipesone[0]->ActiveSelf());
  EXPECT_TRUE(row->pipesone[2]->ActiveSelf());
}

TEST_F(LevelTemplate, BuildsEachBreakableAboveASpotOfFloorToDropOnto) {
  const std::vector<tapwright::Fractures*> pieces = root_->GetComponentsInChildren<tapwright::Fractures>(true);
  ASSERT_EQ(pieces.size(), level_->breakables.size());
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    const tapwright::BreakableData& data = level_->breakables[i];
    const platform::SceneObject& piece = pieces[i]->Object();
    const std::string what = "breakable " + std::to_string(i);
    // A free body that falls, its bottom `height` above the floor.
    const auto* body = piece.GetComponent<platform::Rigidbody>();
    ASSERT_NE(body, nullptr) << what;
    EXPECT_FALSE(body->isKinematic) << what;
    EXPECT_TRUE(body->useGravity) << what;
    ASSERT_NE(piece.GetComponent<platform::BoxCollider>(), nullptr) << what;
    // The position is the piece's centre, so half its size is added to the drop height. Breakable
    // 0 hangs 2 + 0.25 = 2.25 above the floor level, breakable 1 with its defaults 1.5 + 0.3 =
    // 1.8.
    ExpectNear(piece.Position(), {data.x, tapwright::level_layout::kFloorY + data.height + data.size / 2.0f, data.z}, what);
    ExpectNear(piece.LossyScale(), glm::vec3(data.size), what + " scale");
    // It lands on a spot of floor of its own size, which is no hammer.
    const platform::SceneObject& spot = *piece.Parent();
    EXPECT_EQ(spot.Name(), "breakable-" + std::to_string(i));
    EXPECT_FALSE(spot.CompareTag("Hammer")) << what;
    const auto* floor = spot.GetComponent<platform::BoxCollider>();
    ASSERT_NE(floor, nullptr) << what;
    // Takes the middle of the collider's upper face, half its height above its centre, and moves
    // it to world space. That face, not the object's origin, has to lie at floor level.
    const glm::vec3 top = spot.TransformPoint(floor->Center() + glm::vec3(0.0f, floor->Size().y / 2.0f, 0.0f));
    ExpectNear(top, {data.x, tapwright::level_layout::kFloorY, data.z}, what + " floor top");
    EXPECT_FLOAT_EQ(floor->Size().x, data.size) << what;
    EXPECT_FLOAT_EQ(floor->Size().z, data.size) << what;
  }
}

// ---- the loader through the resources ---------------------------------------------------------

class LevelLoader : public testing::Test {
 protected:
  // The folder is still empty at this point and the tests write their files later, so they depend
  // on the loader reading the folder when a template is asked for.
  LevelLoader() { tapwright::RegisterLevelLoader(resources_, folder_.Path()); }

  // Declared before the resources, so the directory outlives them.
  testsupport::TempDir folder_;
  platform::Resources resources_;
};

TEST_F(LevelLoader, ServesALevelFileAsItsTemplate) {
  testsupport::WriteFile(folder_.Path() / "level-3.json", GoodLevel().dump());
  // The resource name has no extension; the loader adds ".json" and looks in the registered
  // folder.
  const platform::TemplateLoad load = resources_.TryLoadTemplate("levels/level-3");
  ASSERT_TRUE(load.value) << load.error;
  platform::World world;
  const platform::SceneObject& root = world.Instantiate(*load.value);
  // The name comes from the requested file, not from anything inside the JSON.
  EXPECT_EQ(root.Name(), "level-3");
  EXPECT_NE(root.GetComponent<tapwright::LevelContainer>(), nullptr);
}

TEST_F(LevelLoader, RefusesMissingBrokenAndMisnamedLevels) {
  // This file lacks a camera size, has an empty box list and has no pins; the expected error names
  // the camera size alone.
  testsupport::WriteFile(folder_.Path() / "level-5.json", "{\"boxes\": []}");
  EXPECT_EQ(resources_.TryLoadTemplate("levels/level-4").error,
            "level-4.json: no such level file in " + folder_.Path().string());
  EXPECT_EQ(resources_.TryLoadTemplate("levels/level-5").error, "level-5.json: cameraSize: missing");
  // A leading zero, no number, a step out of the folder and an extension. The last is refused
  // although level-5.json exists, so the form of the name decides and not whether a file can be
  // found.
  for (const char* path : {"levels/level-05", "levels/level-", "levels/../level-5", "levels/level-5.json"}) {
    EXPECT_EQ(resources_.TryLoadTemplate(path).error,
              std::string(path) + ": not a level resource (levels are named levels/level-N, N from 1)");
  }
}

TEST_F(LevelLoader, RefusesAFileOverTheCapByItsSize) {
  // 3 << 20 is 3 x 1,048,576 = 3,145,728 blanks. Blanks alone are not valid JSON either, so
  // getting the size message shows that the length is judged before the text is parsed.
  testsupport::WriteFile(folder_.Path() / "level-2.json", std::string(3 << 20, ' '));
  EXPECT_EQ(resources_.TryLoadTemplate("levels/level-2").error,
            "level-2.json: the file holds 3145728 bytes; a level file may hold at most 1048576 (1 MiB)");
}

TEST(ShippedLevels, EveryShippedFileLoads) {
  // The build must define TAPWRIGHT_SOURCE_DIR as a string holding the source folder, so the test
  // finds the assets from whatever directory it is run in.
  const std::filesystem::path folder = std::filesystem::path(TAPWRIGHT_SOURCE_DIR) / "assets" / "levels";
  for (int n = 1; n <= tapwright::kLevelCount; ++n) {
    const LevelRead read = tapwright::ReadLevelFile(folder / ("level-" + std::to_string(n) + ".json"));
    // EXPECT and not ASSERT, so one bad file does not hide errors in the levels after it.
    EXPECT_NE(read.level, nullptr) << read.error;
  }
}

}  // namespace
