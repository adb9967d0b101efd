/*
 * Builds the JSON text of a level by joining strings, which keeps the key order fixed and puts
 * each box, pin, grass patch, breakable and row on a line of its own. WriteLevelText writes the
 * scalar settings first, then hands each list to List together with the function that formats one
 * item. Numbers with a fraction go through Decimal, and names and free text through Quoted.
 * Optional fields and lists are left out when they hold their default or are empty, so a reader
 * has to assume the same defaults.
 */
#include "levels/level_writer.h"

#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

namespace tapwright {

namespace {

// At most three decimals (hand-made boards place hammers to the 0.025), no trailing zeros, no "-0".
std::string Decimal(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", static_cast<double>(value));
  std::string out = text;
  while (out.back() == '0') out.pop_back();
  if (out.back() == '.') out.pop_back();
  // A small negative such as -0.0004 prints as "-0.000" and is trimmed to "-0" by now.
  if (out == "-0") out = "0";
  return out;
}

// Dumping a JSON string value adds the surrounding quotes and escapes quotes, backslashes and
// control characters; text that is not valid UTF-8 makes it throw.
std::string Quoted(const std::string& text) { return nlohmann::json(text).dump(); }

std::string ColourName(ColorOptions colour) { return Quoted(ColorOptionName(colour)); }

std::string BoxLine(const BoxData& box) {
  std::string line = "{\"color\": " + ColourName(box.color);
  if (box.piggy) line += ", \"piggy\": true";
  return line + "}";
}

std::string PinLine(const PinData& pin) {
  std::string line = "{\"x\": " + Decimal(pin.x) + ", \"z\": " + Decimal(pin.z);
  if (pin.layer != 0) line += ", \"layer\": " + std::to_string(pin.layer);
  if (pin.turn != 0.0f) line += ", \"turn\": " + Decimal(pin.turn);
  line += ", \"colors\": [";
  for (std::size_t i = 0; i < pin.colors.size(); ++i) {
    if (i > 0) line += ", ";
    line += "{\"color\": " + ColourName(pin.colors[i].color);
    if (pin.colors[i].hidden) line += ", \"hidden\": true";
    line += "}";
  }
  line += "]";
  if (pin.ice) line += ", \"ice\": true";
  return line + "}";
}

std::string GrassLine(const GrassData& grass) {
  std::string line = "{\"x\": " + Decimal(grass.x) + ", \"z\": " + Decimal(grass.z) + ", \"pins\": [";
  for (std::size_t i = 0; i < grass.pins.size(); ++i) {
    if (i > 0) line += ", ";
    line += std::to_string(grass.pins[i]);
  }
  line += "]";
  // Comparing with a freshly made GrassData ties the omission to the struct's own defaults:
  // changing one there changes what files without the field mean.
  if (grass.pieces != GrassData{}.pieces) line += ", \"pieces\": " + std::to_string(grass.pieces);
  if (grass.radius != GrassData{}.radius) line += ", \"radius\": " + Decimal(grass.radius);
  return line + "}";
}

std::string BreakableLine(const BreakableData& piece) {
  std::string line = "{\"x\": " + Decimal(piece.x) + ", \"z\": " + Decimal(piece.z);
  if (piece.size != BreakableData{}.size) line += ", \"size\": " + Decimal(piece.size);
  if (piece.height != BreakableData{}.height) line += ", \"height\": " + Decimal(piece.height);
  return line + "}";
}

std::string RowLine(const PinRowData& row) {
  return "{\"x\": " + Decimal(row.x) + ", \"z\": " + Decimal(row.z) + ", \"lineOnePipes\": " + std::to_string(row.lineOnePipes) + "}";
}

template <typename T, typename Line>
void List(std::ostringstream& out, const char* key, const std::vector<T>& items, Line line, bool last) {
  out << "  \"" << key << "\": [\n";
  for (std::size_t i = 0; i < items.size(); ++i) out << "    " << line(items[i]) << (i + 1 < items.size() ? ",\n" : "\n");
  out << "  ]" << (last ? "\n" : ",\n");
}

}  // namespace

std::string WriteLevelText(const LevelData& level, const std::string& comment) {
  std::ostringstream out;
  out << "{\n";
  if (!comment.empty()) out << "  \"comment\": " << Quoted(comment) << ",\n";
  out << "  \"cameraSize\": " << Decimal(level.cameraSize) << ",\n";
  if (level.tutorialLevel1) out << "  \"tutorialLevel1\": true,\n";
  if (level.tutorialLevel2) out << "  \"tutorialLevel2\": true,\n";
  if (level.tutorialLevel3) out << "  \"tutorialLevel3\": true,\n";
  if (level.hardLevel) out << "  \"hardLevel\": true,\n";
  const bool grass = !level.grass.empty();
  const bool pieces = !level.breakables.empty();
  const bool rows = !level.pincreator.empty();
  List(out, "boxes", level.boxes, BoxLine, false);
  // JSON allows no comma after the final member, so each list must know whether another follows.
  // With grass and rows but no breakables, pins and grass get a comma and pincreator closes the
  // object. A new optional list has to join the conditions of those before it.
  List(out, "pins", level.pins, PinLine, !grass && !pieces && !rows);
  if (grass) List(out, "grass", level.grass, GrassLine, !pieces && !rows);
  if (pieces) List(out, "breakables", level.breakables, BreakableLine, !rows);
  if (rows) List(out, "pincreator", level.pincreator, RowLine, true);
  out << "}\n";
  return out.str();
}

}  // namespace tapwright
