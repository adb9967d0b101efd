/*
 * Checks level data that has already been read against the rules that tie its entries together,
 * and reports the first one broken. CheckLevelRules calls CheckAll, which runs the checks one
 * after another; a check that fails throws through Fail, and the catch turns that into text. The
 * checks share no state beyond the constant LevelData. Shapes, rays and cover come from
 * level_geometry, and the board's limits from BoardAreaFor at the level's own camera size.
 */
#include "board/level_rules.h"

#include <algorithm>
#include <array>
#include <map>
#include <vector>

#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/level_problem.h"

namespace tapwright {

namespace {

using Colour = ColorOptions;


std::string PinPath(std::size_t index) { return Element("pins", index); }

// Needs a pin with at least one colour entry; ReadPin stores exactly one.
bool HoldsHammer(const PinData& pin) { return pin.colors[0].color != Colour::Empty; }

// At cameraSize 10 this reads "x -5 to 5, z -6.8 to 2.4 at cameraSize 10", so the designer sees
// the limits that were applied.
std::string AreaText(const LevelData& level) {
  const level_layout::BoardArea area = level_layout::BoardAreaFor(level.cameraSize);
  return "x " + Number(area.minX) + " to " + Number(area.maxX) + ", z " + Number(area.minZ) + " to " + Number(area.maxZ) +
         " at cameraSize " + Number(level.cameraSize);
}

// The point is seen from above: its y holds world z. A point exactly on the board's edge counts as
// inside.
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
  // Empty ends the loop, so it must stay behind all the real colours in the enum; a colour placed
  // after it would go unchecked. Indexing the maps gives 0 for a colour the level does not use,
  // and 0 equals 3 * 0.
  for (int option = 0; option < static_cast<int>(Colour::Empty); ++option) {
    const auto colour = static_cast<Colour>(option);
    const int have = hammers[colour];
    const int boxCount = boxes[colour];
    // Too many and too few both fail: one box with 4 hammers of its colour compares 4 with 3,
    // while two boxes with 6 pass.
    if (have == 3 * boxCount) continue;
    const std::string name = ColorOptionName(colour);
    const std::string hammersText = have == 0 ? "no " + name + " hammer" : Plural(have, name + " hammer", name + " hammers");
    const std::string boxesText = boxCount == 0 ? "no box is " + name
                                                : Plural(boxCount, name + " box takes", name + " boxes take") +
                                                      " exactly " + std::to_string(3 * boxCount);
    Fail("pins", hammersText + ", but " + boxesText + " (each box takes three hammers of its colour)");
  }
}

void CheckPlacement(const LevelData& level) {
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    // The board area is a rectangle, so when the corners are inside, the straight edges between
    // them are too. Pins marked Empty are held to this as well.
    for (const glm::vec2 corner : level_geometry::HammerFootprint(level.pins[i]).Corners())
      if (!InsideBoard(level, corner)) Fail(PinPath(i), "the hammer reaches outside the board area (" + AreaText(level) + ")");
  }
  for (std::size_t i = 0; i < level.pins.size(); ++i) {
    // Running j only up to i tests each pair once and reports the later pin: a clash of pins 2 and
    // 5 is found at pins[5].
    for (std::size_t j = 0; j < i; ++j) {
      // Hammers on different layers may cross; that is how one comes to cover another.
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
      // The ray runs straight down, so its x and z are the same at every layer and can be compared
      // with each footprint. The vector's y holds world z.
      const glm::vec2 floor{column.origin.x, column.origin.z};
      for (std::size_t j = 0; j < level.pins.size(); ++j) {
        // Distance from the ray's start down to the top face of hammer j: LayerY gives the
        // hammer's centre, and half the thickness leads to its top. A negative value means that
        // the face lies above the start.
        const float below = column.origin.y - (level_layout::LayerY(level.pins[j].layer) + hammer_shape::kThickness / 2.0f);
        if (below < 0.0f || below > hammer_shape::kRayDistance) continue;  // out of the ray's reach
        const float outside = level_geometry::HammerFootprint(level.pins[j]).Outside(floor);
        // The sign is dropped, so a ray just inside the edge is refused like one just outside it.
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
  // The lists are merged: it matters only that a pin appears in one of them, not which hammer lies
  // over it.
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
      // Must come before the HoldsHammer test, which uses the index to reach into the pins. Only
      // the upper end is tested, since ReadPinIndex has already refused negative numbers.
      if (pin >= static_cast<int>(level.pins.size()))
        Fail(at, "no pin " + std::to_string(pin) + " (the level has " + std::to_string(level.pins.size()) + " pins)");
      // Searches only the entries before k, so the repeat is reported and not the first mention:
      // in [4, 7, 4] the fault is at pins[2].
      if (std::find(grass.pins.begin(), grass.pins.begin() + static_cast<std::ptrdiff_t>(k), pin) !=
          grass.pins.begin() + static_cast<std::ptrdiff_t>(k))
        Fail(at, "pin " + std::to_string(pin) + " is listed twice");
      if (!HoldsHammer(level.pins[static_cast<std::size_t>(pin)]))
        Fail(at, "pin " + std::to_string(pin) + " holds no hammer, so the grass would never clear");
    }
    // Two opposite corners of the square around the patch hold its least and greatest x and z,
    // which is enough for an area with sides along the axes. At cameraSize 10, a patch at x 4.5
    // with radius 1 reaches 5.5, beyond the edge at 5.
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
    // Pins of every layer are tested, since a hammer at any height would be over the piece's spot.
    for (std::size_t i = 0; i < level.pins.size(); ++i)
      if (level_geometry::Overlap(footprint, level_geometry::HammerFootprint(level.pins[i])))
        Fail(path, "lies under " + PinPath(i) + ": its collider would stop that hammer's look-ahead rays");
    for (std::size_t other = 0; other < b; ++other)
      if (level_geometry::Overlap(footprint, level_geometry::BreakableFootprint(level.breakables[other])))
        Fail(path, "overlaps " + Element("breakables", other) + " (pieces lie side by side)");
  }
}


void CheckPinRows(const LevelData& level) {
  for (std::size_t r = 0; r < level.pincreator.size(); ++r) {
    const PinRowData& row = level.pincreator[r];
    // The ends lie two spacings, 4 units, to either side of the row's x. The board is as wide as
    // the camera size, so a row of 8 units fits only from cameraSize 8 up, and there only at x 0.
    for (const float end : {-2.0f * level_layout::kPostSpacing, 2.0f * level_layout::kPostSpacing})
      if (!InsideBoard(level, {row.x + end, row.z}))
        Fail(Element("pincreator", r), "the row reaches outside the board area (" + AreaText(level) + ")");
  }
}

void CheckAll(const LevelData& level) {
  // Needed besides the colour count: a level with neither boxes nor hammers would pass that, as 0
  // equals 3 * 0.
  if (level.boxes.empty()) Fail("boxes", "a level needs at least one box");
  // none_of is true for an empty list, so a level without pins fails here, as does one whose pins
  // are all Empty.
  if (std::none_of(level.pins.begin(), level.pins.end(), HoldsHammer)) Fail("pins", "a level needs at least one hammer");
  CheckColourCounts(level);
  CheckPlacement(level);
  CheckRaysClearOfEdges(level);
  CheckHiddenHammersCovered(level);
  CheckGrass(level);
  CheckBreakables(level);
  CheckPinRows(level);
}

}  // namespace

std::string CheckLevelRules(const LevelData& level) {
  try {
    CheckAll(level);
    return {};
  } catch (const LevelProblem& problem) {
    return Describe(problem);
  }
}

}  // namespace tapwright
