#include "board/level_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <fstream>
#include <initializer_list>
#include <map>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_container.h"
#include "board/level_data.h"
#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/pin_creator.h"
#include "board/pipe.h"
#include "board/waiting_pin.h"
#include "hammers/material_manager.h"
#include "hammers/pin.h"
#include "hammers/shake_effect.h"
#include "obstacles/grass_control.h"
#include "obstacles/ice_control.h"
#include "obstacles/piggy_control.h"
#include "platform/physics/physics.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

namespace {

using json = nlohmann::json;
using Colour = Pin::ColorOptions;

// =============================================================================================
// Reading: the first problem of a file, with the entry it is found at.
// =============================================================================================

struct FileProblem {
  std::string entry;  // JSON path, e.g. "pins[3].colors[0].color"; empty for the whole file
  std::string problem;
};

[[noreturn]] void Fail(std::string entry, std::string problem) { throw FileProblem{std::move(entry), std::move(problem)}; }

std::string Key(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string KindOf(const json& value) {
  switch (value.type()) {
    case json::value_t::null: return "null";
    case json::value_t::boolean: return "true or false";
    case json::value_t::string: return "a string";
    case json::value_t::array: return "a list";
    case json::value_t::object: return "an object";
    default: return "a number";
  }
}

std::string Join(std::initializer_list<std::string_view> words) {
  std::string out;
  for (const std::string_view word : words) out += (out.empty() ? "" : ", ") + std::string(word);
  return out;
}

// Catches a key given twice in one object: the JSON parser would quietly keep the last one.
class DuplicateKeyWatch {
 public:
  bool operator()(int /*depth*/, json::parse_event_t event, json& parsed) {
    switch (event) {
      case json::parse_event_t::object_start:
      case json::parse_event_t::array_start:
        CountElement();
        frames_.push_back({event == json::parse_event_t::array_start, -1, {}, {}});
        break;
      case json::parse_event_t::key: {
        Frame& frame = frames_.back();
        frame.key = parsed.get<std::string>();
        if (!frame.keys.insert(frame.key).second) Fail(Path(), "given twice");
        break;
      }
      case json::parse_event_t::value: CountElement(); break;
      case json::parse_event_t::object_end:
      case json::parse_event_t::array_end: frames_.pop_back(); break;
    }
    return true;
  }

 private:
  struct Frame {
    bool array = false;
    int index = -1;
    std::string key;
    std::set<std::string> keys;
  };

  void CountElement() {
    if (!frames_.empty() && frames_.back().array) ++frames_.back().index;
  }

  std::string Path() const {
    std::string path;
    for (const Frame& frame : frames_)
      path = frame.array ? Element(path, static_cast<std::size_t>(frame.index)) : Key(path, frame.key);
    return path;
  }

  std::vector<Frame> frames_;
};

json ParseJson(std::string_view text) {
  try {
    return json::parse(text.begin(), text.end(), DuplicateKeyWatch{});
  } catch (const json::exception& e) {
    // "[json.exception.parse_error.101] parse error at line 2, ..." without the library's tag.
    std::string message = e.what();
    if (const auto tagEnd = message.find("] "); message.starts_with("[json.exception") && tagEnd != std::string::npos)
      message.erase(0, tagEnd + 2);
    Fail("", "not valid JSON: " + message);
  }
}

// One JSON object of the file: checks its keys at once (so a misspelt key is named before
// anything reports the key as missing) and reads typed fields with their paths.
class ObjectReader {
 public:
  ObjectReader(const json& value, std::string path, std::string_view what, std::initializer_list<std::string_view> keys)
      : value_(value), path_(std::move(path)) {
    if (!value.is_object()) Fail(path_, std::string(what) + " must be an object, not " + KindOf(value));
    for (const auto& [key, field] : value.items()) {
      if (key == kCommentKey) {
        if (!field.is_string()) Fail(Key(path_, key), "must be a string, not " + KindOf(field));
        continue;
      }
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        Fail(Key(path_, key), "unknown key (" + std::string(what) + " knows " + Join(keys) + ", " + kCommentKey + ")");
    }
  }

  std::string PathOf(std::string_view key) const { return Key(path_, key); }

  const json* Find(std::string_view key) const {
    const auto it = value_.find(key);
    return it != value_.end() ? &*it : nullptr;
  }

  const json& Require(std::string_view key) const {
    const json* field = Find(key);
    if (field == nullptr) Fail(PathOf(key), "missing");
    return *field;
  }

  /// A number within [min, max]; `fallback` when the key is absent, or required without one.
  float Real(std::string_view key, std::optional<float> fallback, float min, float max) const {
    const json* field = fallback ? Find(key) : &Require(key);
    if (field == nullptr) return *fallback;
    if (!field->is_number()) Fail(PathOf(key), "must be a number, not " + KindOf(*field));
    const double value = field->get<double>();
    if (!(value >= min && value <= max))
      Fail(PathOf(key), "must be from " + Number(min) + " to " + Number(max) + ", not " + Number(value));
    return static_cast<float>(value);
  }

  /// Any finite number (a board coordinate or an angle).
  float Coordinate(std::string_view key, std::optional<float> fallback) const {
    constexpr float kFar = 1.0e6f;
    return Real(key, fallback, -kFar, kFar);
  }

  int Whole(std::string_view key, std::optional<int> fallback, int min, int max) const {
    const json* field = fallback ? Find(key) : &Require(key);
    if (field == nullptr) return *fallback;
    const std::string range = "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!field->is_number()) Fail(PathOf(key), range + ", not " + KindOf(*field));
    const double value = field->get<double>();
    if (value != std::floor(value) || value < min || value > max) Fail(PathOf(key), range + ", not " + Number(value));
    return static_cast<int>(value);
  }

  bool Flag(std::string_view key) const {
    const json* field = Find(key);
    if (field == nullptr) return false;
    if (!field->is_boolean()) Fail(PathOf(key), "must be true or false, not " + KindOf(*field));
    return field->get<bool>();
  }

  Colour ColourName(std::string_view key, bool emptyAllowed) const {
    const json& field = Require(key);
    const std::string names = emptyAllowed ? kColourNames + std::string(", Empty") : kColourNames;
    if (!field.is_string()) Fail(PathOf(key), "must be a colour name (" + names + "), not " + KindOf(field));
    const std::string name = field.get<std::string>();
    const std::optional<Colour> colour = Pin::OptionFromName(name);
    if (!colour) Fail(PathOf(key), "unknown colour \"" + name + "\" (colours: " + names + ")");
    if (*colour == Colour::Empty && !emptyAllowed)
      Fail(PathOf(key), "a box needs a colour: \"Empty\" only marks a pin without a hammer");
    return *colour;
  }

  /// A list (an absent optional list is empty).
  const json& List(std::string_view key, bool required) const {
    static const json kEmpty = json::array();
    const json* field = required ? &Require(key) : Find(key);
    if (field == nullptr) return kEmpty;
    if (!field->is_array()) Fail(PathOf(key), "must be a list, not " + KindOf(*field));
    return *field;
  }

 private:
  static constexpr const char* kCommentKey = "comment";
  static constexpr const char* kColourNames = "Red, Green, Blue, Yellow, Purple, Orange, DarkRed, DarkBlue, Pink";

  const json& value_;
  std::string path_;
};

BoxData ReadBox(const json& value, const std::string& path) {
  const ObjectReader box(value, path, "a box", {"color", "piggy"});
  return {box.ColourName("color", false), box.Flag("piggy")};
}

ColorEntryData ReadColourEntry(const json& value, const std::string& path) {
  const ObjectReader entry(value, path, "a colour entry", {"color", "hidden"});
  ColorEntryData data{entry.ColourName("color", true), entry.Flag("hidden")};
  if (data.hidden && data.color == Colour::Empty)
    Fail(entry.PathOf("hidden"), "an Empty place has no hammer whose colour could be hidden");
  return data;
}

PinData ReadPin(const json& value, const std::string& path) {
  const ObjectReader pin(value, path, "a pin", {"x", "z", "layer", "turn", "colors", "ice"});
  PinData data;
  data.x = pin.Coordinate("x", std::nullopt);
  data.z = pin.Coordinate("z", std::nullopt);
  data.layer = pin.Whole("layer", 0, 0, level_layout::kMaxLayer);
  data.turn = pin.Coordinate("turn", 0.0f);
  const json& colours = pin.List("colors", true);
  // The hammer template carries one hammer per pin: only entry 0 is ever bound to a hammer.
  if (colours.size() != 1)
    Fail(pin.PathOf("colors"), "a pin carries one hammer: give exactly one colour entry, not " +
                                   std::to_string(colours.size()));
  data.colors.push_back(ReadColourEntry(colours[0], Element(pin.PathOf("colors"), 0)));
  data.ice = pin.Flag("ice");
  if (data.ice && data.colors[0].color == Colour::Empty)
    Fail(pin.PathOf("ice"), "an Empty place has no hammer to freeze");
  return data;
}

// Whether it names a pin is checked with the whole level.
int ReadPinIndex(const json& value, const std::string& path) {
  const std::string expected = "must be a pin index (a whole number from 0)";
  if (!value.is_number()) Fail(path, expected + ", not " + KindOf(value));
  const double index = value.get<double>();
  if (index != std::floor(index) || index < 0) Fail(path, expected + ", not " + Number(index));
  constexpr double kBeyondAnyLevel = 1.0e9;
  return static_cast<int>(std::min(index, kBeyondAnyLevel));
}

GrassData ReadGrass(const json& value, const std::string& path) {
  const ObjectReader grass(value, path, "a grass patch", {"x", "z", "pins", "pieces", "radius"});
  GrassData data;
  data.x = grass.Coordinate("x", std::nullopt);
  data.z = grass.Coordinate("z", std::nullopt);
  const json& pins = grass.List("pins", true);
  for (std::size_t i = 0; i < pins.size(); ++i) data.pins.push_back(ReadPinIndex(pins[i], Element(grass.PathOf("pins"), i)));
  data.pieces = grass.Whole("pieces", 5, 1, 12);
  data.radius = grass.Real("radius", 1.0f, 0.2f, 3.0f);
  return data;
}

// A piece falls from at most this height: it then moves less in one physics step than the
// smallest piece is wide, so landing always pushes it up onto its spot, never off to a side.
constexpr float kMaxDropHeight = 3.0f;

BreakableData ReadBreakable(const json& value, const std::string& path) {
  const ObjectReader piece(value, path, "a breakable", {"x", "z", "size", "height"});
  return {piece.Coordinate("x", std::nullopt), piece.Coordinate("z", std::nullopt), piece.Real("size", 0.6f, 0.2f, 2.0f),
          piece.Real("height", 1.5f, 0.0f, kMaxDropHeight)};
}

PinRowData ReadPinRow(const json& value, const std::string& path) {
  const ObjectReader row(value, path, "a row", {"x", "z", "lineOnePipes"});
  return {row.Coordinate("x", std::nullopt), row.Coordinate("z", std::nullopt), row.Whole("lineOnePipes", std::nullopt, 1, 5)};
}

template <class T, class ReadOne>
std::vector<T> ReadList(const ObjectReader& root, std::string_view key, bool required, ReadOne readOne) {
  const json& list = root.List(key, required);
  std::vector<T> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(readOne(list[i], Element(root.PathOf(key), i)));
  return out;
}

LevelData ReadLevel(const json& document, std::string name) {
  const ObjectReader root(document, "", "a level file",
                          {"cameraSize", "tutorialLevel1", "tutorialLevel2", "tutorialLevel3", "hardLevel", "boxes",
                           "pins", "grass", "breakables", "pincreator"});
  LevelData level;
  level.name = std::move(name);
  level.cameraSize = root.Real("cameraSize", std::nullopt, level_layout::kMinCameraSize, level_layout::kMaxCameraSize);
  level.tutorialLevel1 = root.Flag("tutorialLevel1");
  level.tutorialLevel2 = root.Flag("tutorialLevel2");
  level.tutorialLevel3 = root.Flag("tutorialLevel3");
  level.hardLevel = root.Flag("hardLevel");
  level.boxes = ReadList<BoxData>(root, "boxes", true, ReadBox);
  level.pins = ReadList<PinData>(root, "pins", true, ReadPin);
  level.grass = ReadList<GrassData>(root, "grass", false, ReadGrass);
  level.breakables = ReadList<BreakableData>(root, "breakables", false, ReadBreakable);
  level.pincreator = ReadList<PinRowData>(root, "pincreator", false, ReadPinRow);
  return level;
}

// =============================================================================================
// Checking: a level the game can build and the player can win.
// =============================================================================================

std::string PinPath(std::size_t index) { return Element("pins", index); }

bool HoldsHammer(const PinData& pin) { return pin.colors[0].color != Colour::Empty; }

std::string AreaText(const LevelData& level) {
  const level_layout::BoardArea area = level_layout::BoardAreaFor(level.cameraSize);
  return "x " + Number(area.minX) + " to " + Number(area.maxX) + ", z " + Number(area.minZ) + " to " + Number(area.maxZ) +
         " at cameraSize " + Number(level.cameraSize);
}

bool InsideBoard(const LevelData& level, glm::vec2 point) {
  return level_layout::BoardAreaFor(level.cameraSize).Contains(point.x, point.y);
}

std::string Plural(int count, const std::string& one, const std::string& many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// Each box takes exactly three hammers of its colour, and every hammer must end in a box.
void CheckColourCounts(const LevelData& level) {
  std::map<Colour, int> hammers;
  std::map<Colour, int> boxes;
  for (const PinData& pin : level.pins)
    if (HoldsHammer(pin)) ++hammers[pin.colors[0].color];
  for (const BoxData& box : level.boxes) ++boxes[box.color];
  for (int option = 0; option < static_cast<int>(Colour::Empty); ++option) {
    const auto colour = static_cast<Colour>(option);
    const int have = hammers[colour];
    const int boxCount = boxes[colour];
    if (have == 3 * boxCount) continue;
    const std::string name = Pin::OptionName(colour);
    const std::string hammersText = have == 0 ? "no " + name + " hammer" : Plural(have, name + " hammer", name + " hammers");
    const std::string boxesText = boxCount == 0 ? "no box is " + name
                                                : Plural(boxCount, name + " box takes", name + " boxes take") +
                                                      " exactly " + std::to_string(3 * boxCount);
    Fail("pins", hammersText + ", but " + boxesText + " (each box takes three hammers of its colour)");
  }
}

void CheckPlacement(const LevelData& level) {
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    for (const glm::vec2 corner : level_geometry::HammerFootprint(level.pins[i]).Corners())
      if (!InsideBoard(level, corner)) Fail(PinPath(i), "the hammer reaches outside the board area (" + AreaText(level) + ")");
  }
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    for (std::size_t j = 0; j < i; ++j) {
      if (level.pins[i].layer != level.pins[j].layer) continue;
      if (level_geometry::Overlap(level_geometry::HammerFootprint(level.pins[i]), level_geometry::HammerFootprint(level.pins[j])))
        Fail(PinPath(i), "overlaps " + PinPath(j) + " on layer " + std::to_string(level.pins[i].layer) +
                             " (hammers of one layer lie side by side)");
    }
  }
}

// A ray that grazes another hammer's edge would leave it to rounding whether it covers it.
void CheckRaysClearOfEdges(const LevelData& level) {
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    if (!HoldsHammer(level.pins[i])) continue;
    for (const level_geometry::RayColumn& column : level_geometry::RayColumns(level, static_cast<int>(i))) {
      const glm::vec2 floor{column.origin.x, column.origin.z};
      for (std::size_t j = 0; j < level.pins.size(); ++j) {
        const float below = column.origin.y - (level_layout::LayerY(level.pins[j].layer) + hammer_shape::kThickness / 2.0f);
        if (below < 0.0f || below > hammer_shape::kRayDistance) continue;  // out of the ray's reach
        const float outside = level_geometry::HammerFootprint(level.pins[j]).Outside(floor);
        if (std::abs(outside) < level_geometry::kEdgeTolerance)
          Fail(PinPath(i), "a look-ahead ray of this hammer runs along the edge of " + PinPath(j) +
                               ": move one of them a little, so that the ray clearly meets or misses it");
      }
    }
  }
}

// A hidden hammer shows its colour when the hammer over it flies off; with none over it, it
// would stay grey and play as palette colour 0.
void CheckHiddenHammersCovered(const LevelData& level) {
  const std::vector<std::vector<int>> cover = level_geometry::InitialCover(level);
  std::vector<bool> covered(level.pins.size(), false);
  for (const auto& list : cover)
    for (const int pin : list) covered[static_cast<std::size_t>(pin)] = true;
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    if (level.pins[i].colors[0].hidden && !covered[i])
      Fail(Key(Element(Key(PinPath(i), "colors"), 0), "hidden"),
           "no hammer lies over this one, so it would never show its colour");
  }
}

void CheckGrass(const LevelData& level) {
  for (std::size_t g = 0; g < level.grass.size(); ++g) {
    const GrassData& grass = level.grass[g];
    const std::string path = Element("grass", g);
    if (grass.pins.empty()) Fail(Key(path, "pins"), "a patch needs at least one pin to watch");
    for (std::size_t k = 0; k < grass.pins.size(); ++k) {
      const int pin = grass.pins[k];
      const std::string at = Element(Key(path, "pins"), k);
      if (pin >= static_cast<int>(level.pins.size()))
        Fail(at, "no pin " + std::to_string(pin) + " (the level has " + std::to_string(level.pins.size()) + " pins)");
      if (std::find(grass.pins.begin(), grass.pins.begin() + static_cast<std::ptrdiff_t>(k), pin) !=
          grass.pins.begin() + static_cast<std::ptrdiff_t>(k))
        Fail(at, "pin " + std::to_string(pin) + " is listed twice");
      if (!HoldsHammer(level.pins[static_cast<std::size_t>(pin)]))
        Fail(at, "pin " + std::to_string(pin) + " holds no hammer, so the grass would never clear");
    }
    for (const glm::vec2 offset : {glm::vec2(grass.radius, grass.radius), glm::vec2(-grass.radius, -grass.radius)})
      if (!InsideBoard(level, glm::vec2(grass.x, grass.z) + offset))
        Fail(path, "the patch reaches outside the board area (" + AreaText(level) + ")");
  }
}

// A piece falls straight down onto its own spot of floor: neither it nor the spot may lie under a
// hammer, and a piece falling onto another would be pushed aside instead of landing.
void CheckBreakables(const LevelData& level) {
  for (std::size_t b = 0; b < level.breakables.size(); ++b) {
    const std::string path = Element("breakables", b);
    const level_geometry::Footprint footprint = level_geometry::BreakableFootprint(level.breakables[b]);
    for (const glm::vec2 corner : footprint.Corners())
      if (!InsideBoard(level, corner)) Fail(path, "the piece lies outside the board area (" + AreaText(level) + ")");
    for (std::size_t i = 0; i < level.pins.size(); ++i)
      if (level_geometry::Overlap(footprint, level_geometry::HammerFootprint(level.pins[i])))
        Fail(path, "lies under " + PinPath(i) + ": its collider would stop that hammer's look-ahead rays");
    for (std::size_t other = 0; other < b; ++other)
      if (level_geometry::Overlap(footprint, level_geometry::BreakableFootprint(level.breakables[other])))
        Fail(path, "overlaps " + Element("breakables", other) + " (pieces lie side by side)");
  }
}

// The row's five posts stand 2 apart; with four shown they move 1 along x.
constexpr float kPostSpacing = 2.0f;

void CheckPinRows(const LevelData& level) {
  for (std::size_t r = 0; r < level.pincreator.size(); ++r) {
    const PinRowData& row = level.pincreator[r];
    for (const float end : {-2.0f * kPostSpacing, 2.0f * kPostSpacing})
      if (!InsideBoard(level, {row.x + end, row.z}))
        Fail(Element("pincreator", r), "the row reaches outside the board area (" + AreaText(level) + ")");
  }
}

void CheckLevel(const LevelData& level) {
  if (level.boxes.empty()) Fail("boxes", "a level needs at least one box");
  if (std::none_of(level.pins.begin(), level.pins.end(), HoldsHammer)) Fail("pins", "a level needs at least one hammer");
  CheckColourCounts(level);
  CheckPlacement(level);
  CheckRaysClearOfEdges(level);
  CheckHiddenHammersCovered(level);
  CheckGrass(level);
  CheckBreakables(level);
  CheckPinRows(level);
}

// =============================================================================================
// Building: the level template tree.
// =============================================================================================

using platform::SceneObject;
using platform::World;

// Box row, as the board lays it out (CalculatePipesBox): box i at (-6 i, 8, -1), tilted by
// -73 about x. The row itself leans back by as much, so that the crates stand upright under the
// camera and show their insides.
constexpr float kBoxSpacing = 6.0f;
constexpr glm::vec3 kBoxOffset{0.0f, 8.0f, -1.0f};
constexpr glm::vec3 kBoxAngles{-73.0f, 0.0f, 0.0f};
constexpr float kBoxScale = 1.5f;
// Inside a box ("box" mesh: a crate 1 x 0.4 x 1, floor at y = 0): three nails stand in a row and
// a delivered hammer lies flat over each, its head over the nail.
constexpr std::array<float, 3> kSlotX = {-0.3f, 0.0f, 0.3f};
constexpr float kDeliveredScale = 0.3f;                   // a delivered hammer's size in box units
constexpr glm::vec3 kDeliveredAngles{0.0f, 90.0f, 0.0f};  // head toward -z
constexpr float kHeadX = hammer_shape::kLength / 2.0f - 0.35f;  // head centre along the hammer
constexpr float kNailZ = -kHeadX * kDeliveredScale;
constexpr float kNailHeadY = 0.6f;  // struck down to hammer_pose::kNailDownY, just under the rim
constexpr float kNailLength = 0.45f;
constexpr float kDeliveredY = kNailHeadY + hammer_shape::kThickness * kDeliveredScale / 2.0f + 0.02f;

// Waiting bar: seven slots 1.5 apart, the first five centred. A parked hammer lies under its
// slot (hammer_pose::kWaitingPosition), flat, head toward +z: its pad and the plank lie under it.
constexpr int kWaitingSlots = 7;
constexpr float kWaitingSpacing = 1.5f;
constexpr float kWaitingAreaY = 1.5f;
constexpr glm::vec3 kPadPlace{0.0f, hammer_pose::kWaitingPosition.y - 0.3f, hammer_pose::kWaitingPosition.z};
constexpr glm::vec3 kPadScale{1.0f, 1.0f, 2.1f};
constexpr float kPlankY = -1.0f;
constexpr float kPlankDepth = 2.4f;

// The palette's colour for a box, or a neutral one where the scene has no palette.
platform::Color PaletteColour(int paletteIndex) {
  const MaterialManager* palette = MaterialManager::instance.Get();
  if (palette != nullptr && paletteIndex >= 0 && paletteIndex < static_cast<int>(palette->colors.size()) &&
      palette->colors[static_cast<std::size_t>(paletteIndex)])
    return palette->colors[static_cast<std::size_t>(paletteIndex)]->color;
  return {0.85f, 0.85f, 0.85f, 1.0f};
}

platform::Color Darker(platform::Color colour) { return {colour.r * 0.7f, colour.g * 0.7f, colour.b * 0.7f, colour.a}; }

/// A renderer of a built-in mesh with one colour per material slot.
platform::MeshRenderer& AddLook(SceneObject& object, std::string mesh, std::initializer_list<platform::Color> colours,
                                std::string shader = "lit") {
  auto& renderer = object.AddComponent<platform::MeshRenderer>();
  for (const platform::Color& colour : colours) {
    platform::Material material;
    material.name = mesh;
    material.color = colour;
    material.shader = shader;
    renderer.materials.push_back(material);
  }
  renderer.mesh = std::move(mesh);
  return renderer;
}

SceneObject& Part(World& world, SceneObject& parent, std::string name, glm::vec3 position, glm::vec3 scale = glm::vec3(1.0f)) {
  SceneObject& part = world.CreateObject(std::move(name), &parent);
  part.SetLocalPosition(position);
  part.SetLocalScale(scale);
  return part;
}

/// A particle effect placed in the level and played again and again: it waits to be played and
/// stays when a burst ends.
platform::ParticleEffect& AddEffect(SceneObject& object, std::string effect, float duration, platform::Color colour) {
  auto& particles = object.AddComponent<platform::ParticleEffect>();
  particles.effect = std::move(effect);
  particles.duration = duration;
  particles.playOnAwake = false;
  particles.removeWhenDone = false;
  particles.color = colour;
  return particles;
}

// A slot point placed so that a hammer left at the flight's landing pose lies over its nail.
void PlaceSlotPoint(SceneObject& slot, float x) {
  const float scale = kDeliveredScale / hammer_pose::kBoxScale;
  const glm::quat rotation =
      platform::QuatFromEuler(kDeliveredAngles) * glm::inverse(platform::QuatFromEuler(hammer_pose::kBoxAngles));
  slot.SetLocalScale(glm::vec3(scale));
  slot.SetLocalRotation(rotation);
  slot.SetLocalPosition(glm::vec3(x, kDeliveredY, 0.0f) - rotation * (scale * hammer_pose::kBoxPosition));
}

// A nail whose origin is its head: the flights drive it down by moving that to kNailDownY.
void AddNail(World& world, SceneObject& box, std::size_t index) {
  SceneObject& nail = Part(world, box, "nail-" + std::to_string(index), {kSlotX[index], kNailHeadY, kNailZ});
  AddLook(Part(world, nail, "nail-look", {0.0f, -kNailLength, 0.0f}, glm::vec3(kNailLength)), "nail", {{0.55f, 0.55f, 0.6f, 1.0f}});
}

// The bank sits beside its crate, on the side away from the row.
void AddPiggy(World& world, SceneObject& box) {
  auto& piggy = box.AddComponent<PiggyControl>();
  const platform::Color pink{1.0f, 0.62f, 0.72f, 1.0f};
  const platform::Color snout{0.95f, 0.48f, 0.6f, 1.0f};
  const platform::Color cracks{0.35f, 0.2f, 0.25f, 1.0f};
  const glm::vec3 place{0.95f, 0.4f, 0.0f};
  const glm::vec3 size(0.7f);
  std::array<std::pair<ObjectRef*, const char*>, 3> looks = {
      {{&piggy.fracOne, "piggy"}, {&piggy.fracTwo, "piggy-cracked"}, {&piggy.fracThree, "piggy-broken"}}};
  for (auto& [look, mesh] : looks) {
    SceneObject& part = Part(world, box, mesh, place, size);
    AddLook(part, mesh, {pink, snout, cracks});
    *look = &part;
  }
  piggy.fracTwo->SetActive(false);
  piggy.fracThree->SetActive(false);
  piggy.coin = &Part(world, box, "coin", place + glm::vec3(0.0f, 0.35f, 0.0f), glm::vec3(0.25f));
  AddLook(*piggy.coin, "coin", {{1.0f, 0.82f, 0.2f, 1.0f}, {0.85f, 0.65f, 0.1f, 1.0f}});
  piggy.partcilepig = &AddEffect(Part(world, box, "piggy-hit", place), "piggy-hit", 0.5f, pink);
  piggy.partcile = &AddEffect(Part(world, box, "piggy-burst", place), "coin-burst", 1.0f, {1.0f, 0.82f, 0.2f, 1.0f});
}

SceneObject& BuildBox(World& world, SceneObject& row, const BoxData& data, int index) {
  const int palette = Pin::PaletteIndex(data.color).value_or(0);
  SceneObject& box = world.CreateObject("box-" + std::to_string(index), &row);
  box.SetLocalPosition(kBoxOffset + glm::vec3(-kBoxSpacing * static_cast<float>(index), 0.0f, 0.0f));
  box.SetLocalEulerAngles(kBoxAngles);
  box.SetLocalScale(glm::vec3(kBoxScale));
  auto& pipe = box.AddComponent<Pipe>();
  pipe.pipeColor = palette;
  pipe.cpiPiggy = data.piggy;
  const platform::Color colour = PaletteColour(palette);
  AddLook(box, "box", {colour, Darker(colour)});
  // Children 0..2: slot points; 3..5: nails. The board and the flights count on this order.
  for (std::size_t i = 0; i < kSlotX.size(); ++i)
    PlaceSlotPoint(world.CreateObject("slot-" + std::to_string(i), &box), kSlotX[i]);
  for (std::size_t i = 0; i < kSlotX.size(); ++i) AddNail(world, box, i);
  if (data.piggy) AddPiggy(world, box);
  return box;
}

SceneObject& BuildBoxRow(World& world, SceneObject& root, const LevelData& level) {
  const float scale = level_layout::FrameScale(level.cameraSize);
  const glm::vec3 lean{-kBoxAngles.x, 0.0f, 0.0f};
  // Where the open box lands, seen from the row's origin; the row is placed to put it on its line.
  const glm::vec3 openBox = platform::QuatFromEuler(lean) * kBoxOffset * scale;
  SceneObject& row = Part(world, root, "boxes", {0.0f, 0.0f, level_layout::kBoxRowZ * level.cameraSize - openBox.z}, glm::vec3(scale));
  row.SetLocalEulerAngles(lean);
  for (std::size_t i = 0; i < level.boxes.size(); ++i) BuildBox(world, row, level.boxes[i], static_cast<int>(i));
  // The row stands high above the floor: its shadows would fall far from it, onto the board.
  for (platform::MeshRenderer* look : row.GetComponentsInChildren<platform::MeshRenderer>(true)) look->castShadows = false;
  return row;
}

SceneObject& AddPlank(World& world, SceneObject& area, std::string name, float fromX, float toX) {
  SceneObject& plank = Part(world, area, std::move(name), {(fromX + toX) / 2.0f, kPlankY, kPadPlace.z}, {toX - fromX, 1.0f, kPlankDepth});
  AddLook(plank, "bar", {{0.62f, 0.45f, 0.3f, 1.0f}});
  return plank;
}

// The waiting area: [0] the bar with seven slots, [1] and [2] the pieces shown with 6 and 7.
ObjectList BuildWaitingArea(World& world, SceneObject& root, const LevelData& level) {
  const float scale = level_layout::FrameScale(level.cameraSize);
  SceneObject& area = Part(world, root, "waiting", {0.0f, kWaitingAreaY * scale, level_layout::kWaitingBarZ * level.cameraSize},
                           glm::vec3(scale));
  // The bar's children are its slots and nothing else: the game panel lists them as slots.
  SceneObject& bar = world.CreateObject("bar", &area);
  for (int i = 0; i < kWaitingSlots; ++i) {
    SceneObject& slot = Part(world, bar, "slot-" + std::to_string(i), {kWaitingSpacing * static_cast<float>(i - 2), 0.0f, 0.0f});
    slot.AddComponent<WaitingPin>();
    AddLook(Part(world, slot, "visual", kPadPlace, kPadScale), "slot", {{0.9f, 0.88f, 0.84f, 1.0f}, {0.75f, 0.72f, 0.68f, 1.0f}});
  }
  // The plank under five slots; with six the bar moves by -0.75 and a piece on the right shows,
  // with seven by -1.75 and a piece on the left shows as well.
  // Slot i stands at 1.5 (i - 2) + shift; a plank reaches 0.7 past the slots it carries.
  const auto slotX = [](int slot, float shift) { return kWaitingSpacing * static_cast<float>(slot - 2) + shift; };
  constexpr float kRim = 0.7f;
  constexpr float kLap = 0.3f;  // pieces overlap the plank a little
  AddPlank(world, area, "plank", slotX(0, -0.75f) - kRim, slotX(4, 0.0f) + kRim);
  SceneObject& sixth = AddPlank(world, area, "bar-extension-6", slotX(4, 0.0f) + kRim - kLap, slotX(5, -0.75f) + kRim);
  SceneObject& seventh = AddPlank(world, area, "bar-extension-7", slotX(0, -1.75f) - kRim, slotX(0, -0.75f) - kRim + kLap);
  sixth.SetActive(false);
  seventh.SetActive(false);
  return {ObjectRef(&bar), ObjectRef(&sixth), ObjectRef(&seventh)};
}

// The ice wraps the hammer: its three parts are thirds of one block, laid where the group lies.
void AddIce(World& world, SceneObject& pinObject, const glm::vec3& groupPlace, const glm::vec3& groupAngles) {
  SceneObject& iceObject = Part(world, pinObject, "ice", groupPlace);
  iceObject.SetLocalEulerAngles(groupAngles);
  auto& ice = iceObject.AddComponent<IceControl>();
  // The parts sit two levels below the ice object: the auto merger hides the ice by going up two
  // levels from the first part.
  SceneObject& model = Part(world, iceObject, "ice-model", glm::vec3(0.0f),
                            {hammer_shape::kLength * 1.05f, hammer_shape::kThickness * 1.5f, hammer_shape::kWidth * 1.3f});
  const platform::Color iceColour{0.75f, 0.9f, 1.0f, 0.6f};
  std::array<ObjectRef*, 3> parts = {&ice.fracOne, &ice.fracTwo, &ice.fracThree};
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string mesh = "ice-part-" + std::to_string(i + 1);
    SceneObject& part = world.CreateObject(mesh, &model);
    AddLook(part, mesh, {iceColour}).castShadows = false;
    *parts[i] = &part;
  }
  ice.partcile = &AddEffect(world.CreateObject("ice-hit", &iceObject), "ice-hit", 0.6f, iceColour);
}

SceneObject& BuildPin(World& world, SceneObject& pins, const PinData& data, int index) {
  // Where the pin lays its group, in its own frame (the geometry puts the pin to match).
  const glm::vec3 groupPlace{0.0f, -0.15f, -3.4f};
  const glm::vec3 groupAngles{90.0f, 0.0f, 0.0f};
  SceneObject& object = world.CreateObject("pin-" + std::to_string(index), &pins);
  object.SetLocalPosition(level_geometry::PinPosition(data));
  object.SetLocalEulerAngles(level_geometry::PinEulerAngles(data));
  auto& pin = object.AddComponent<Pin>();
  pin.ice = data.ice;
  for (const ColorEntryData& entry : data.colors) {
    pin.colorObjects.push_back({ObjectRef(), entry.color, entry.hidden});
    if (entry.color != Colour::Empty) ++pin.hammersCount;
  }
  // Child 0 is the pin's peg ("vida") through the middle of the hammer; it shrinks away when the
  // hammer leaves. Short enough to stay under a hammer of the next layer.
  SceneObject& peg = Part(world, object, "vida", groupPlace + glm::vec3(0.0f, 0.0f, hammer_shape::kThickness / 2.0f),
                          {0.8f, 0.3f, 0.8f});
  peg.SetLocalEulerAngles(groupAngles);
  AddLook(peg, "pin", {{0.7f, 0.7f, 0.72f, 1.0f}});
  if (data.ice) AddIce(world, object, groupPlace, groupAngles);
  return object;
}

// Binds a grass patch to the hammers of the pins it watches, once the pins have made them.
class GrassWatch final : public platform::Component {
 public:
  std::vector<platform::Ref<Pin>> pins;  ///< the watched pins

  void Start() override { StartTask(Bind()); }

 private:
  platform::Task Bind() {
    co_await platform::WaitEndOfFrame{};
    GrassControl* grass = Object().GetComponent<GrassControl>();
    if (grass == nullptr) co_return;
    for (const platform::Ref<Pin>& pin : pins) {
      SceneObject* group = pin ? pin->pin.Get() : nullptr;
      if (SceneObject* hammer = group != nullptr ? group->GetChild(0) : nullptr) grass->hooks.emplace_back(hammer);
    }
  }
};

void BuildGrass(World& world, SceneObject& root, const GrassData& data, int index, const std::vector<Pin*>& pins) {
  SceneObject& patch = Part(world, root, "grass-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& grass = patch.AddComponent<GrassControl>();
  for (int i = 0; i < data.pieces; ++i) {
    const float angle = glm::two_pi<float>() * static_cast<float>(i) / static_cast<float>(data.pieces);
    SceneObject& piece = Part(world, patch, "grass-piece-" + std::to_string(i),
                              {data.radius * std::cos(angle), 0.0f, data.radius * std::sin(angle)}, glm::vec3(0.6f));
    AddLook(piece, "grass", {{0.35f, 0.7f, 0.3f, 1.0f}}).castShadows = false;
    grass.hiddenGrass.emplace_back(&piece);
  }
  grass.grassParticle = &AddEffect(world.CreateObject("grass-particle", &patch), "grass", 0.5f, {0.45f, 0.8f, 0.35f, 1.0f});
  auto& watch = patch.AddComponent<GrassWatch>();
  for (const int pin : data.pins) watch.pins.emplace_back(pins[static_cast<std::size_t>(pin)]);
}

// Depth of the floor under a piece: far more than a piece falls in one physics step.
constexpr float kSpotDepth = 1.0f;

// The piece drops onto a spot of floor of its own size, so its first touch comes as it lands.
// A collider over the whole floor would be met by the look-ahead rays of every bottom hammer and
// by every tap beside one; the spot lies where the loader keeps hammers away.
void BuildBreakable(World& world, SceneObject& root, const BreakableData& data, int index) {
  SceneObject& spot = Part(world, root, "breakable-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& floor = spot.AddComponent<platform::BoxCollider>();
  floor.center = {0.0f, -kSpotDepth / 2.0f, 0.0f};
  floor.size = {data.size, kSpotDepth, data.size};
  SceneObject& piece = Part(world, spot, "piece", {0.0f, data.height + data.size / 2.0f, 0.0f}, glm::vec3(data.size));
  AddLook(piece, "breakable", {{0.7f, 0.55f, 0.4f, 1.0f}});
  piece.AddComponent<platform::BoxCollider>();
  auto& body = piece.AddComponent<platform::Rigidbody>();
  body.isKinematic = false;
  body.useGravity = true;
  piece.AddComponent<Fractures>();
}

void BuildPinRow(World& world, SceneObject& root, const PinRowData& data, int index) {
  SceneObject& row = Part(world, root, "row-" + std::to_string(index), {data.x, level_layout::kFloorY, data.z});
  auto& creator = row.AddComponent<pincreator>();
  creator.lineOnePipes = data.lineOnePipes;
  for (int i = 0; i < 5; ++i) {
    SceneObject& post = Part(world, row, "post-" + std::to_string(i), {kPostSpacing * static_cast<float>(i - 2), 0.0f, 0.0f},
                             glm::vec3(1.2f));
    AddLook(post, "pin", {{0.6f, 0.45f, 0.3f, 1.0f}});
    post.SetActive(false);  // the row shows the ones it wants when it starts
    creator.pipesone.emplace_back(&post);
  }
}

SceneObject& BuildLevel(World& world, SceneObject* parent, const LevelData& level) {
  SceneObject& root = world.CreateObject(level.name.empty() ? "level" : level.name, parent);
  auto& board = root.AddComponent<LevelContainer>();
  board.cameraSize = level.cameraSize;
  board.tutorialLevel1 = level.tutorialLevel1;
  board.tutorialLevel2 = level.tutorialLevel2;
  board.tutorialLevel3 = level.tutorialLevel3;
  board.hardLevel = level.hardLevel;
  board.boxes = &BuildBoxRow(world, root, level);
  board.WaitingPins = BuildWaitingArea(world, root, level);

  // Every pin's parent shakes when a tap is refused.
  SceneObject& pinsObject = world.CreateObject("pins", &root);
  pinsObject.AddComponent<ShakeEffect>();
  std::vector<Pin*> pins;
  for (std::size_t i = 0; i < level.pins.size(); ++i)
    pins.push_back(BuildPin(world, pinsObject, level.pins[i], static_cast<int>(i)).GetComponent<Pin>());

  for (std::size_t i = 0; i < level.grass.size(); ++i) BuildGrass(world, root, level.grass[i], static_cast<int>(i), pins);
  for (std::size_t i = 0; i < level.breakables.size(); ++i) BuildBreakable(world, root, level.breakables[i], static_cast<int>(i));
  for (std::size_t i = 0; i < level.pincreator.size(); ++i) BuildPinRow(world, root, level.pincreator[i], static_cast<int>(i));
  return root;
}

std::string StemOf(const std::string& fileName) {
  const std::string stem = std::filesystem::path(fileName).stem().string();
  return stem.empty() ? fileName : stem;
}

constexpr std::string_view kLevelPrefix = "levels/";

// "level-N" with N a template number as the resource paths write it (1, 2, ... no leading 0).
bool IsLevelName(std::string_view name) {
  constexpr std::string_view kPrefix = "level-";
  if (!name.starts_with(kPrefix)) return false;
  const std::string_view digits = name.substr(kPrefix.size());
  return !digits.empty() && digits.size() <= 9 && digits.front() != '0' &&
         std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

LevelRead ReadLevelText(std::string_view text, const std::string& fileName) {
  try {
    LevelData level = ReadLevel(ParseJson(text), StemOf(fileName));
    CheckLevel(level);
    return {std::make_shared<const LevelData>(std::move(level)), {}};
  } catch (const FileProblem& problem) {
    const std::string where = problem.entry.empty() ? "" : problem.entry + ": ";
    return {nullptr, fileName + ": " + where + problem.problem};
  }
}

LevelRead ReadLevelFile(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error))
    return {nullptr, fileName + ": no such level file in " + file.parent_path().string()};
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return {nullptr, fileName + ": the file cannot be opened in " + file.parent_path().string()};
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return {nullptr, fileName + ": the file cannot be read"};
  return ReadLevelText(text.str(), fileName);
}

platform::Template LevelTemplate(std::shared_ptr<const LevelData> level) {
  return [level = std::move(level)](World& world, SceneObject* parent) -> SceneObject& {
    return BuildLevel(world, parent, *level);
  };
}

void RegisterLevelLoader(platform::Resources& resources, const std::filesystem::path& folder) {
  resources.RegisterTemplateLoader(std::string(kLevelPrefix), [folder](std::string_view path) -> platform::TemplateLoad {
    const std::string_view name = path.substr(std::min(path.size(), kLevelPrefix.size()));
    if (!IsLevelName(name))
      return {std::nullopt, std::string(path) + ": not a level resource (levels are named levels/level-N, N from 1)"};
    const LevelRead read = ReadLevelFile(folder / (std::string(name) + ".json"));
    if (!read.level) return {std::nullopt, read.error};
    return {LevelTemplate(read.level), {}};
  });
}

}  // namespace tapwright
