/*
 * Measures how much of each hammer a player can see and tap, and whether each cover is visibly
 * drawn over what it blocks. Sizes are diameters of the widest disc that fits in a shape, found by
 * searching a grid of points. The geometry works in world units; Survey converts the smallest
 * figures to pixels for one window and keeps the pin behind each. LevelSight then compares them
 * with the floors and words the result. CoversOverTime supplies the cover relation that both the
 * tap targets and the check for unseen covers rest on.
 */
#include "levels/level_sight.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/hammer_shape.h"

namespace tapwright::level_sight {

namespace {

using level_geometry::DrawnOutline;
using level_geometry::Footprint;

// Grid spacing of the points the discs are centred on (world units), then of the finer grids
// about the best of them: a rectangle's own width is found exactly (its centre line is on the
// grid), any other disc to a thousandth or so.
constexpr float kStep = 0.02f;
// Each round divides the spacing by 4: 0.02 becomes 0.005, then 0.00125.
constexpr int kRefinements = 2;

// The emptiness test comes first because colors[0] may not be read on a pin without colours.
bool HoldsHammer(const PinData& pin) { return !pin.colors.empty() && pin.colors[0].color != ColorOptions::Empty; }

float Dot(glm::vec2 a, glm::vec2 b) { return a.x * b.x + a.y * b.y; }

// How far a point lies inside a rectangle (negative outside), along its axes.
float Depth(const Footprint& f, glm::vec2 p) { return -f.Outside(p); }

// Taking the deeper of the two parts means a disc must fit wholly inside the head or wholly inside
// the handle; one that fits only across their join is not credited.
float Depth(const DrawnOutline& outline, glm::vec2 p) { return std::max(Depth(outline.head, p), Depth(outline.handle, p)); }

// How far a point lies from a rectangle (0 inside).
float Distance(const Footprint& f, glm::vec2 p) {
  // The offset is measured along the rectangle's own axes, so rotation needs no special case. A
  // point 0.3 beyond one side and 0.4 beyond the other is 0.5 from the corner; beyond one side
  // alone, only that part counts.
  const glm::vec2 d = p - f.centre;
  const float a = std::max(std::abs(Dot(d, f.along)) - f.half.x, 0.0f);
  const float b = std::max(std::abs(Dot(d, f.across)) - f.half.y, 0.0f);
  return std::sqrt(a * a + b * b);
}

// The diameter of the widest disc centred on a grid point of `area` whose radius `score` gives
// (the point's clearance), 0 when no point has any.
template <class Score>
float WidestDisc(const Footprint& area, Score score, float best = 0.0f) {
  // Rounding down keeps the grid inside the rectangle, and counting both ways from 0 puts the
  // centre line on it. A half width of 0.25 gives 12 steps each way, reaching 0.24.
  const int n = static_cast<int>(std::floor(area.half.x / kStep));
  const int m = static_cast<int>(std::floor(area.half.y / kStep));
  float found = 0.0f;
  glm::vec2 at = area.centre;
  for (int i = -n; i <= n; ++i) {
    for (int j = -m; j <= m; ++j) {
      const glm::vec2 p = area.centre + area.along * (kStep * static_cast<float>(i)) + area.across * (kStep * static_cast<float>(j));
      // Starting from 0 with a strict comparison ignores points without clearance and keeps the
      // first of several equal ones.
      if (const float value = score(p); value > found) {
        found = value;
        at = p;
      }
    }
  }
  float step = kStep;
  // Four finer steps on each side reach exactly one step of the grid before, so the search covers
  // the surroundings of the best point. It is skipped when nothing was found, as there is no point
  // to refine about.
  for (int round = 0; round < kRefinements && found > 0.0f; ++round) {
    step /= 4.0f;
    const glm::vec2 centre = at;
    for (int i = -4; i <= 4; ++i) {
      for (int j = -4; j <= 4; ++j) {
        const glm::vec2 p = centre + area.along * (step * static_cast<float>(i)) + area.across * (step * static_cast<float>(j));
        if (const float value = score(p); value > found) {
          found = value;
          at = p;
        }
      }
    }
  }
  // The value is a radius, as is the best passed in, so callers can chain several parts and double
  // the result once at the end.
  return std::max(best, found);
}

// The pins whose rays can ever meet `pin`: its covers now and the ones that lie further up over
// it, whose rays reach it once the hammers between have gone. An Empty place stays for good and
// stops every ray at it.
std::vector<std::vector<int>> CoversOverTime(const LevelData& level) {
  // The result is indexed by the covered pin, the reverse of the rays, which start from the
  // coverer. Entry b lists each pin whose rays can reach b.
  std::vector<std::vector<int>> coverers(level.pins.size());
  for (std::size_t a = 0; a < level.pins.size(); ++a) {
    if (!HoldsHammer(level.pins[a])) continue;
    for (const level_geometry::RayColumn& column : level_geometry::RayColumns(level, static_cast<int>(a))) {
      for (const int b : column.pins) {
        if (!HoldsHammer(level.pins[static_cast<std::size_t>(b)])) break;
        auto& list = coverers[static_cast<std::size_t>(b)];
        // Several ray columns of one hammer can meet the same pin, so the search keeps each
        // coverer listed once.
        if (std::find(list.begin(), list.end(), static_cast<int>(a)) == list.end()) list.push_back(static_cast<int>(a));
      }
    }
  }
  return coverers;
}

std::vector<UnseenCover> UnseenOf(const LevelData& level, int coverer, const std::vector<int>& covered) {
  std::vector<UnseenCover> unseen;
  for (const int pin : covered) {
    const float overlap = DrawnOverlap(level.pins[static_cast<std::size_t>(coverer)], level.pins[static_cast<std::size_t>(pin)]);
    // An overlap of exactly kCoverSightWidth passes as seen.
    if (overlap < kCoverSightWidth) unseen.push_back({pin, coverer, overlap});
  }
  return unseen;
}

// Measures the area left to tap once the pin is free, not at the start: its coverers will have
// gone by then, so they take nothing away.
float TapTarget(const LevelData& level, int pin, const std::vector<int>& coverers) {
  const PinData& self = level.pins[static_cast<std::size_t>(pin)];
  const Footprint collider = level_geometry::HammerFootprint(self);
  // A tap meets the highest collider under it: the ones that lie over this hammer for good.
  std::vector<Footprint> staying;
  for (std::size_t other = 0; other < level.pins.size(); ++other) {
    // Pins on the same layer or below cannot take the tap. Empty places are never listed as
    // coverers, so one that lies higher and overlaps stays in the reckoning.
    if (level.pins[other].layer <= self.layer || std::find(coverers.begin(), coverers.end(), static_cast<int>(other)) != coverers.end())
      continue;
    const Footprint footprint = level_geometry::HammerFootprint(level.pins[other]);
    if (level_geometry::Overlap(collider, footprint)) staying.push_back(footprint);
  }
  // A disc may neither leave the collider nor touch a staying one, so the nearer limit counts. A
  // point 0.2 inside the collider but 0.05 from a staying one allows a disc 0.1 wide.
  return 2.0f * WidestDisc(collider, [&](glm::vec2 p) {
           float clearance = Depth(collider, p);
           for (const Footprint& f : staying) clearance = std::min(clearance, Distance(f, p));
           return clearance;
         });
}

std::string Pixels(float value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f px", static_cast<double>(value));
  return text;
}

// The tolerance keeps a figure that misses its floor by a rounding error from being reported.
bool Below(float figure, float floor) { return figure < floor - kPixelTolerance; }

}  // namespace

// The overlap is the widest disc inside both drawings, so a long but thin sliver counts as thin.
// Outlines that do not meet give 0.
float DrawnOverlap(const PinData& upper, const PinData& lower) {
  const DrawnOutline a = level_geometry::HammerDrawnOutline(upper);
  const DrawnOutline b = level_geometry::HammerDrawnOutline(lower);
  float best = 0.0f;
  for (const Footprint* part : a.Parts()) {
    if (!level_geometry::Overlap(*part, b.head) && !level_geometry::Overlap(*part, b.handle)) continue;
    // Passing the best so far carries the larger radius from the head to the handle and back out.
    best = WidestDisc(*part, [&](glm::vec2 p) { return std::min(Depth(*part, p), Depth(b, p)); }, best);
  }
  return 2.0f * best;
}

std::vector<UnseenCover> UnseenCovers(const LevelData& level) {
  const std::vector<std::vector<int>> coverers = CoversOverTime(level);
  std::vector<UnseenCover> unseen;
  for (std::size_t pin = 0; pin < coverers.size(); ++pin) {
    for (const int coverer : coverers[pin]) {
      const std::vector<UnseenCover> found = UnseenOf(level, coverer, {static_cast<int>(pin)});
      unseen.insert(unseen.end(), found.begin(), found.end());
    }
  }
  return unseen;
}

// Answers for one coverer by following its rays alone, without building the table for the whole
// level. The walk must stop at Empty places just as CoversOverTime does, or the two checks would
// disagree.
std::vector<UnseenCover> UnseenCoversBy(const LevelData& level, int pin) {
  if (!HoldsHammer(level.pins[static_cast<std::size_t>(pin)])) return {};
  std::vector<int> covered;
  for (const level_geometry::RayColumn& column : level_geometry::RayColumns(level, pin)) {
    for (const int b : column.pins) {
      if (!HoldsHammer(level.pins[static_cast<std::size_t>(b)])) break;
      if (std::find(covered.begin(), covered.end(), b) == covered.end()) covered.push_back(b);
    }
  }
  return UnseenOf(level, pin, covered);
}

// Unlike TapTarget, this counts all the hammers drawn higher up, including those that will be
// cleared before this one. A hammer wholly hidden gives 0.
float InSight(const LevelData& level, int pin) {
  const PinData& self = level.pins[static_cast<std::size_t>(pin)];
  const DrawnOutline outline = level_geometry::HammerDrawnOutline(self);
  // An Empty place's hammer is put away at the start: only hammers are drawn.
  std::vector<DrawnOutline> above;
  for (const PinData& other : level.pins) {
    if (other.layer <= self.layer || !HoldsHammer(other)) continue;
    const DrawnOutline drawn = level_geometry::HammerDrawnOutline(other);
    for (const Footprint* part : drawn.Parts()) {
      if (level_geometry::Overlap(*part, outline.head) || level_geometry::Overlap(*part, outline.handle)) {
        above.push_back(drawn);
        // One touching part is enough to add the whole outline, and stopping here keeps it from
        // being added twice.
        break;
      }
    }
  }
  float best = 0.0f;
  for (const Footprint* part : outline.Parts()) {
    best = WidestDisc(*part, [&](glm::vec2 p) {
      float clearance = Depth(outline, p);
      for (const DrawnOutline& other : above)
        for (const Footprint* piece : other.Parts()) clearance = std::min(clearance, Distance(*piece, p));
      return clearance;
    }, best);
  }
  return 2.0f * best;
}

// The result has one entry per pin, in pin order. Entries for Empty places stay with hammer false
// and unmeasured, so callers must test that first.
std::vector<HammerSight> MeasureHammers(const LevelData& level) {
  const std::vector<std::vector<int>> coverers = CoversOverTime(level);
  const std::vector<std::vector<int>> cover = level_geometry::InitialCover(level);
  std::vector<HammerSight> sights(level.pins.size());
  for (const std::vector<int>& under : cover)
    for (const int pin : under) sights[static_cast<std::size_t>(pin)].coveredAtStart = true;
  for (std::size_t pin = 0; pin < level.pins.size(); ++pin) {
    HammerSight& sight = sights[pin];
    sight.hammer = HoldsHammer(level.pins[pin]);
    if (!sight.hammer) continue;
    sight.tapTarget = TapTarget(level, static_cast<int>(pin), coverers[pin]);
    sight.inSight = InSight(level, static_cast<int>(pin));
  }
  return sights;
}

// Free and covered hammers are kept apart by their state at the start because each group has its
// own floor.
LevelSight Survey(const LevelData& level, glm::vec2 window) {
  const level_layout::BoardView view = level_layout::BoardOnWindow(level.cameraSize, window);
  LevelSight sight;
  sight.window = window;
  sight.pixelsPerUnit = view.pixelsPerUnit;
  sight.boardSize = view.boardSize;
  // A negative pin means nothing has been recorded yet, so the first value is taken whatever it
  // is. On a tie the lower pin stays.
  const auto smallest = [&](float& figure, int& at, float value, int pin) {
    if (at < 0 || value < figure) {
      figure = value;
      at = pin;
    }
  };
  const std::vector<HammerSight> hammers = MeasureHammers(level);
  for (std::size_t pin = 0; pin < hammers.size(); ++pin) {
    const HammerSight& h = hammers[pin];
    if (!h.hammer) continue;
    const int index = static_cast<int>(pin);
    smallest(sight.tapTarget, sight.tapTargetPin, h.tapTarget * view.pixelsPerUnit, index);
    if (h.coveredAtStart) {
      smallest(sight.coveredSight, sight.coveredSightPin, h.inSight * view.pixelsPerUnit, index);
    } else {
      smallest(sight.freeSight, sight.freeSightPin, h.inSight * view.pixelsPerUnit, index);
    }
  }
  sight.unseenCovers = UnseenCovers(level);
  return sight;
}

std::vector<std::string> LevelSight::Problems() const {
  std::vector<std::string> problems;
  const auto floor = [&](const char* what, float figure, int pin, float least) {
    // A negative pin means the level has no such hammer, for instance none covered at the start,
    // and then there is nothing to complain about.
    if (pin >= 0 && Below(figure, least))
      problems.push_back(std::string(what) + " of pin " + std::to_string(pin) + " is " + Pixels(figure) + ", under the floor of " +
                         Pixels(least));
  };
  floor("the tap target", tapTarget, tapTargetPin, kTapTargetFloor);
  floor("what is in sight of the free hammer", freeSight, freeSightPin, kFreeSightFloor);
  floor("what is in sight of the covered hammer", coveredSight, coveredSightPin, kCoveredSightFloor);
  for (const UnseenCover& cover : unseenCovers) {
    char text[200];
    // The shortfall is given in world units and in pixels: 0.05 short at 40 pixels per unit reads
    // as 2.0 px.
    std::snprintf(text, sizeof text, "pin %d is covered by pin %d, which is not drawn over it: they overlap by %.2f, %.2f short of %.2f (%s)",
                  cover.pin, cover.coverer, static_cast<double>(cover.overlap), static_cast<double>(kCoverSightWidth - cover.overlap),
                  static_cast<double>(kCoverSightWidth), Pixels((kCoverSightWidth - cover.overlap) * pixelsPerUnit).c_str());
    problems.emplace_back(text);
  }
  return problems;
}

std::string LevelSight::Summary() const {
  const auto figure = [](float value, int pin) {
    return pin < 0 ? std::string("-") : Pixels(value) + " (pin " + std::to_string(pin) + ")";
  };
  return "tap target " + figure(tapTarget, tapTargetPin) + ", free hammer in sight " + figure(freeSight, freeSightPin) +
         ", covered hammer in sight " + figure(coveredSight, coveredSightPin);
}

// Needs no level: it tests a hammer's full width and head length, which are the most a tap target
// or a free hammer could offer. The search stops at the first size that fails, which relies on
// pixels per unit not growing with camera size. If even the smallest size fails, that size is
// still returned.
float LargestFairCamera(glm::vec2 window) {
  float fair = level_layout::kMinCameraSize;
  for (float size = level_layout::kMinCameraSize; size <= level_layout::kMaxCameraSize; size += 0.5f) {
    const float ppu = level_layout::BoardOnWindow(size, window).pixelsPerUnit;
    if (Below(hammer_shape::kWidth * ppu, kTapTargetFloor) || Below(hammer_shape::kHeadLength * ppu, kFreeSightFloor)) break;
    fair = size;
  }
  return fair;
}

}  // namespace tapwright::level_sight
