/*
 * Turns the text of a level file into LevelData, or into one message that names the file and the
 * entry at fault. ReadLevelFile checks the path and size and loads the bytes, ReadLevelText adds
 * the level rules, and ReadUncheckedLevelText parses and reads. Below them, a reader for each kind
 * of object wraps its JSON in an ObjectReader and hands its path down, so a problem deep in a list
 * can still name its exact place. Problems travel up as a thrown LevelProblem, and
 * ReadUncheckedLevelText turns them into text, so data read up to that point is dropped.
 */
#include "board/level_reader.h"

#include <cmath>
#include <fstream>
#include <initializer_list>
#include <optional>
#include <sstream>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_layout.h"
#include "board/level_problem.h"
#include "board/level_rules.h"
#include "platform/core/json_text.h"

namespace tapwright {

namespace {

using json = nlohmann::json;
using Colour = ColorOptions;

// The words finish a sentence of the form "must be ..., not ...". The default branch gathers the
// library's separate integer, unsigned and floating-point types, which a designer knows simply as
// numbers.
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

// An empty `out` marks the first word, which takes no separator: {"color", "piggy"} gives "color,
// piggy".
std::string Join(std::initializer_list<std::string_view> words) {
  std::string out;
  for (const std::string_view word : words) out += (out.empty() ? "" : ", ") + std::string(word);
  return out;
}

std::string TooLong(std::uintmax_t bytes) {
  return "the file holds " + std::to_string(bytes) + " bytes; a level file may hold at most " +
         std::to_string(kMaxLevelFileBytes) + " (1 MiB)";
}

json ParseJson(std::string_view text) {
  // Text can arrive here without passing through ReadLevelFile, so the limit is tested again
  // before parsing. The empty entry makes Describe print the problem without a path.
  if (text.size() > kMaxLevelFileBytes) Fail("", TooLong(text.size()));
  json document;
  // The parser returns its fault instead of throwing; passing it to Fail gives syntax errors the
  // same way out as bad entries.
  if (std::optional<platform::JsonFault> fault = platform::ParseStrictJson(text, document))
    Fail(std::move(fault->path), std::move(fault->problem));
  return document;
}

// One JSON object of the file: checks its keys at once (so a misspelt key is named before
// anything reports the key as missing) and reads typed fields with their paths.
class ObjectReader {
 public:
  ObjectReader(const json& value, std::string path, std::string_view what, std::initializer_list<std::string_view> keys)
      : value_(value), path_(std::move(path)) {
    // This has to come before the loop: items() also walks a list, with its indices as keys, and
    // would lead to a misleading "unknown key" message.
    if (!value.is_object()) Fail(path_, std::string(what) + " must be an object, not " + KindOf(value));
    for (const auto& [key, field] : value.items()) {
      // A comment is accepted in every object without being in its `keys`, so the callers need not
      // list it.
      if (key == kCommentKey) {
        if (!field.is_string()) Fail(Key(path_, key), "must be a string, not " + KindOf(field));
        continue;
      }
      // A box with the key "colour" gives "boxes[0].colour: unknown key (a box knows color, piggy,
      // comment)".
      if (std::find(keys.begin(), keys.end(), key) == keys.end())
        Fail(Key(path_, key), "unknown key (" + std::string(what) + " knows " + Join(keys) + ", " + kCommentKey + ")");
    }
  }

  std::string PathOf(std::string_view key) const { return Key(path_, key); }

  // Gives a pointer into the document, or null when the key is absent. A key written with the
  // value null is present, so the typed readers refuse it by its kind and do not use their
  // fallback.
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
    // Require throws on an absent key, so `field` can be null below only when a fallback was
    // given, and `*fallback` then holds a value.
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
    // Coordinates are only kept within a million either way here. Whether a place lies on the
    // board depends on the camera size, so the level rules decide that.
    constexpr float kFar = 1.0e6f;
    return Real(key, fallback, -kFar, kFar);
  }

  int Whole(std::string_view key, std::optional<int> fallback, int min, int max) const {
    const json* field = fallback ? Find(key) : &Require(key);
    if (field == nullptr) return *fallback;
    const std::string range = "must be a whole number from " + std::to_string(min) + " to " + std::to_string(max);
    if (!field->is_number()) Fail(PathOf(key), range + ", not " + KindOf(*field));
    // Reading as double lets 3.0 pass as 3 while 2.5 is refused by the floor test. The range is
    // tested before the cast, so the cast gets only values an int can hold.
    const double value = field->get<double>();
    if (value != std::floor(value) || value < min || value > max) Fail(PathOf(key), range + ", not " + Number(value));
    return static_cast<int>(value);
  }

  // An absent flag is false, but a present one must be a real boolean: 0, 1 and "true" are
  // refused.
  bool Flag(std::string_view key) const {
    const json* field = Find(key);
    if (field == nullptr) return false;
    if (!field->is_boolean()) Fail(PathOf(key), "must be true or false, not " + KindOf(*field));
    return field->get<bool>();
  }

  // The colour is required in every object that has one. `emptyAllowed` governs both the names
  // offered in the messages and whether Empty is accepted: pins pass true, boxes false.
  Colour ColourName(std::string_view key, bool emptyAllowed) const {
    const json& field = Require(key);
    const std::string names = emptyAllowed ? kColourNames + std::string(", Empty") : kColourNames;
    if (!field.is_string()) Fail(PathOf(key), "must be a colour name (" + names + "), not " + KindOf(field));
    const std::string name = field.get<std::string>();
    const std::optional<Colour> colour = ColorOptionFromName(name);
    if (!colour) Fail(PathOf(key), "unknown colour \"" + name + "\" (colours: " + names + ")");
    if (*colour == Colour::Empty && !emptyAllowed)
      Fail(PathOf(key), "a box needs a colour: \"Empty\" only marks a pin without a hammer");
    return *colour;
  }

  /// A list (an absent optional list is empty).
  const json& List(std::string_view key, bool required) const {
    // Static because the list is returned by reference and must outlive the call; all readers
    // share it for their absent lists.
    static const json kEmpty = json::array();
    const json* field = required ? &Require(key) : Find(key);
    if (field == nullptr) return kEmpty;
    if (!field->is_array()) Fail(PathOf(key), "must be a list, not " + KindOf(*field));
    return *field;
  }

 private:
  static constexpr const char* kCommentKey = "comment";
  // Used only in messages. ColorOptionFromName decides what is accepted, so a change to the
  // colours must be made in this text as well.
  static constexpr const char* kColourNames = "Red, Green, Blue, Yellow, Purple, Orange, DarkRed, DarkBlue, Pink";

  // A reference, not a copy: the document must outlive the reader and the pointers and references
  // it hands out.
  const json& value_;
  std::string path_;
};

BoxData ReadBox(const json& value, const std::string& path) {
  const ObjectReader box(value, path, "a box", {"color", "piggy"});
  return {box.ColourName("color", false), box.Flag("piggy")};
}

ColorEntryData ReadColourEntry(const json& value, const std::string& path) {
  const ObjectReader entry(value, path, "a colour entry", {"color", "hidden"});
  // The colour is read first, so a bad colour is reported before a bad flag, and the test below
  // can compare the two.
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
  // Exactly one entry is stored, and the level rules count on it: they look at colors[0] of a pin
  // without testing the size.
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
  // A double beyond int's range must not be cast, so a huge index is cut to a billion. That is
  // more pins than a file of 1 MiB can list, so CheckGrass still refuses it: 5e12 is reported as
  // "no pin 1000000000".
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
  // The four floats are filled in by position, so their order must match BreakableData's fields; a
  // swap would still compile.
  return {piece.Coordinate("x", std::nullopt), piece.Coordinate("z", std::nullopt), piece.Real("size", 0.6f, 0.2f, 2.0f),
          piece.Real("height", 1.5f, 0.0f, kMaxDropHeight)};
}

PinRowData ReadPinRow(const json& value, const std::string& path) {
  const ObjectReader row(value, path, "a row", {"x", "z", "lineOnePipes"});
  return {row.Coordinate("x", std::nullopt), row.Coordinate("z", std::nullopt), row.Whole("lineOnePipes", std::nullopt, 1, 5)};
}

// Calls `readOne` with each element and its path, such as "pins[3]", in file order. An absent
// optional list gives an empty vector, and the first bad element ends the whole reading.
template <class T, class ReadOne>
std::vector<T> ReadList(const ObjectReader& root, std::string_view key, bool required, ReadOne readOne) {
  const json& list = root.List(key, required);
  std::vector<T> out;
  for (std::size_t i = 0; i < list.size(); ++i) out.push_back(readOne(list[i], Element(root.PathOf(key), i)));
  return out;
}

// Entries are read in the order written here, not the file's, so this order decides which of
// several problems is reported. Only cameraSize, boxes and pins are required; empty lists pass
// here and are left to the level rules.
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

// The level is named after its file: "level-4.json" gives "level-4". A name without a stem, such
// as one ending in a slash, is used whole.
std::string StemOf(const std::string& fileName) {
  const std::string stem = std::filesystem::path(fileName).stem().string();
  return stem.empty() ? fileName : stem;
}

LevelRead Failed(const std::string& fileName, const std::string& problem) { return {nullptr, fileName + ": " + problem}; }

}  // namespace

LevelRead ReadUncheckedLevelText(std::string_view text, const std::string& fileName) {
  try {
    // The parsed document is a temporary that lives until this full expression ends, so the
    // references held by the readers stay valid throughout ReadLevel. LevelData must not keep any
    // of them.
    return {std::make_shared<const LevelData>(ReadLevel(ParseJson(text), StemOf(fileName))), {}};
  } catch (const LevelProblem& problem) {
    return Failed(fileName, Describe(problem));
  }
}

LevelRead ReadLevelText(std::string_view text, const std::string& fileName) {
  LevelRead read = ReadUncheckedLevelText(text, fileName);
  if (!read.level) return read;
  // The rules take data that has been read completely, so they run only after the test above. An
  // empty string means that no rule is broken.
  if (std::string problem = CheckLevelRules(*read.level); !problem.empty()) return Failed(fileName, problem);
  return read;
}

LevelRead ReadLevelFile(const std::filesystem::path& file) {
  const std::string fileName = file.filename().string();
  std::error_code error;
  // With an error_code the call does not throw; it gives false for a missing path, a folder or a
  // failed query, and all three get the same message.
  if (!std::filesystem::is_regular_file(file, error))
    return Failed(fileName, "no such level file in " + file.parent_path().string());
  // A failed size query returns the largest possible number, so `!error` must be tested before the
  // size is compared. Reading then goes on, and ParseJson applies the limit to the loaded text.
  if (const auto size = std::filesystem::file_size(file, error); !error && size > kMaxLevelFileBytes)
    return Failed(fileName, TooLong(size));  // not even read
  // Binary mode keeps line endings as they are, so the text has as many bytes as the file.
  std::ifstream in(file, std::ios::binary);
  if (!in.is_open()) return Failed(fileName, "the file cannot be opened in " + file.parent_path().string());
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) return Failed(fileName, "the file cannot be read");
  return ReadLevelText(text.str(), fileName);
}

}  // namespace tapwright
