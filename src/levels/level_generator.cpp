#include "levels/level_generator.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "board/level_geometry.h"
#include "board/level_layout.h"
#include "board/level_reader.h"
#include "board/hammer_shape.h"
#include "levels/level_sight.h"
#include "levels/level_writer.h"
#include "platform/services/random.h"

namespace tapwright::level_generator {

namespace {
using Colour = ColorOptions;
using level_geometry::Footprint;

constexpr std::array<Band, 4> kBands = {{{"easy", 0.0, 30.0}, {"medium", 30.0, 50.0}, {"hard", 50.0, 70.0}, {"expert", 70.0, 100.0}}};

// Positions are multiples of this, so files read like hand-made ones.
constexpr float kGrid = 0.05f;
// Free floor between two hammers of one layer.
constexpr float kLayerGap = 0.1f;
// Every ray point keeps this far from the edges of the hammers under it: far more than the
// loader's tolerance, so no rounding anywhere can change what covers what.
constexpr float kRayMargin = 0.02f;
// A hammer lying over another crosses it at least at this angle (degrees), so it reads as across.
constexpr float kLeastCrossing = 30.0f;
// Of every hammer, at least this share stays in sight at the start.
constexpr float kLeastVisibleShare = 1.0f / 3.0f;
// The highest layer a generated level uses: rays reach five layers down.
constexpr int kMostLayers = 6;
// Turns of a floor hammer, degrees.
constexpr std::array<float, 12> kFloorTurns = {0, 30, 45, 60, 90, 120, 135, 150, 180, 210, 270, 315};
// How an upper hammer turns against the one it is laid across.
constexpr std::array<float, 6> kCrossings = {90, -90, 60, -60, 45, -45};
// Tries to place one hammer before the board is given up and started again.
constexpr int kPlacementTries = 400;
// Shifts along a hammer's line tried where its rays run too near an edge.
constexpr std::array<float, 13> kShifts = {0.0f, 0.05f, -0.05f, 0.1f, -0.1f, 0.15f, -0.15f, 0.2f, -0.2f, 0.25f, -0.25f, 0.3f, -0.3f};
// Places that fit, of which the one covering the most is taken.
constexpr int kCandidates = 12;
// Boards tried, each with a larger camera after a failure, before the target is given up.
constexpr int kBoardTries = 60;
// Colourings tried on one board before another board is laid.
constexpr int kColouringsPerBoard = 10;
// Cracks an iced pin gets in the line the colours are laid along, beyond the three it needs.
constexpr int kSpareCracks = 1;
// The largest camera size at which every hammer is big enough to tap on a phone.
float LargestCamera() {
  static const float largest = level_sight::LargestFairCamera();
  return largest;
}
// Each layer holds about this share of the hammers of the layer under it.
constexpr double kLayerShrink = 0.65;
// A level of n hammers aimed at score s starts with a colour shuffle n s / this places wide.
constexpr double kWindowPerHammerAndScore = 400.0;
// The share of the board area the floor hammers take.
constexpr float kFloorShare = 0.32f;
// Colours in the order they are used: the most distinct first.
constexpr std::array<Colour, 9> kColourPreference = {Colour::Red,    Colour::Blue,  Colour::Yellow,  Colour::Green,  Colour::Purple,
                                                     Colour::Orange, Colour::Pink,  Colour::DarkBlue, Colour::DarkRed};
// The first colours drawn come from the seven clearly different ones.
constexpr int kDistinctColours = 7;

float Snap(float value) { return std::round(value / kGrid) * kGrid; }

float Uniform(platform::Random& random, float low, float high) { return random.Range(low, high); }

template <typename T, std::size_t N>
T Pick(platform::Random& random, const std::array<T, N>& items) {
  return items[static_cast<std::size_t>(random.Range(0, static_cast<int>(N)))];
}

float NormalTurn(float turn) {
  float t = std::fmod(turn, 360.0f);
  return t < 0.0f ? t + 360.0f : t;
}

// The smaller angle between the two hammers' lines, 0 to 90 degrees.
float CrossingAngle(const PinData& a, const PinData& b) {
  const float d = std::fmod(std::abs(a.turn - b.turn), 180.0f);
  return std::min(d, 180.0f - d);
}

Footprint Inflated(Footprint footprint, float by) {
  footprint.half += glm::vec2(by, by);
  return footprint;
}

// The hammers of one board as they are laid, bottom layer first.
class Board {
 public:
  Board(float cameraSize, float reservedBottom)
      : area_(level_layout::BoardAreaFor(cameraSize)),
        reservedBottom_(reservedBottom),
        leastInSight_(level_sight::kCoveredSightFloor / level_layout::BoardOnWindow(cameraSize, level_sight::kReferencePhone).pixelsPerUnit) {
    level_.cameraSize = cameraSize;
  }

  const level_layout::BoardArea& Area() const { return area_; }
  const LevelData& Level() const { return level_; }

  /// The pin snapped to the grid, if it can lie there.
  std::optional<PinData> Fitting(PinData pin) const {
    pin.x = Snap(pin.x);
    pin.z = Snap(pin.z);
    pin.colors = {{Colour::Red, false}};
    if (!Fits(pin)) return std::nullopt;
    return pin;
  }

  /// Hammers that nothing covers yet which `pin`'s rays would meet first.
  int WouldCover(const PinData& pin) const {
    std::vector<int> met;
    for (const int first : FirstUnderRays(pin))
      if (!covered_[static_cast<std::size_t>(first)] && std::find(met.begin(), met.end(), first) == met.end()) met.push_back(first);
    return static_cast<int>(met.size());
  }

  void Place(const PinData& pin) {
    for (const int first : FirstUnderRays(pin)) covered_[static_cast<std::size_t>(first)] = true;
    level_.pins.push_back(pin);
    footprints_.push_back(level_geometry::HammerFootprint(pin));
    covered_.push_back(false);
  }

  bool Covered(int pin) const { return covered_[static_cast<std::size_t>(pin)]; }

  std::vector<int> OnLayer(int layer) const {
    std::vector<int> pins;
    for (std::size_t i = 0; i < level_.pins.size(); ++i)
      if (level_.pins[i].layer == layer) pins.push_back(static_cast<int>(i));
    return pins;
  }

  // Hammers of higher layers whose outline overlaps this pin's.
  int HammersOver(int pin) const {
    const PinData& self = level_.pins[static_cast<std::size_t>(pin)];
    const Footprint footprint = level_geometry::HammerFootprint(self);
    return static_cast<int>(std::count_if(level_.pins.begin(), level_.pins.end(), [&](const PinData& other) {
      return other.layer > self.layer && level_geometry::Overlap(footprint, level_geometry::HammerFootprint(other));
    }));
  }

  // The floor spot of a square of half size `half` is clear of every hammer and inside.
  bool FloorFree(glm::vec2 centre, float half) const {
    Footprint spot;
    spot.centre = centre;
    spot.half = {half, half};
    for (const glm::vec2 corner : spot.Corners())
      if (!Inside(corner, 0.05f)) return false;
    for (const PinData& pin : level_.pins)
      if (level_geometry::Overlap(spot, Inflated(level_geometry::HammerFootprint(pin), kLayerGap))) return false;
    return true;
  }

 private:
  bool Inside(glm::vec2 point, float margin) const {
    return point.x >= area_.minX + margin && point.x <= area_.maxX - margin && point.y >= area_.minZ + reservedBottom_ + margin &&
           point.y <= area_.maxZ - margin;
  }

  static float RayTopDistance(const glm::vec3& origin, const PinData& below) {
    return origin.y - (level_layout::LayerY(below.layer) + hammer_shape::kThickness / 2.0f);
  }

  static std::array<glm::vec3, hammer_shape::kRayPointX.size()> RayOrigins(const PinData& pin) {
    const glm::quat rotation = level_geometry::HammerRotation(pin);
    const float rayY = -hammer_shape::kThickness / 2.0f - hammer_shape::kRayStartBelow;
    std::array<glm::vec3, hammer_shape::kRayPointX.size()> origins{};
    for (std::size_t k = 0; k < origins.size(); ++k)
      origins[k] = level_geometry::HammerCentre(pin) + rotation * glm::vec3(hammer_shape::kRayPointX[k], rayY, 0.0f);
    return origins;
  }

  // Under each ray of `pin` (laid over the board as it is), the highest hammer it meets, if any.
  std::vector<int> FirstUnderRays(const PinData& pin) const {
    std::vector<int> firsts;
    for (const glm::vec3& origin : RayOrigins(pin)) {
      int first = -1;
      for (std::size_t j = 0; j < level_.pins.size(); ++j) {
        const float below = RayTopDistance(origin, level_.pins[j]);
        if (below < 0.0f || below > hammer_shape::kRayDistance || footprints_[j].Outside({origin.x, origin.z}) > 0.0f) continue;
        if (first < 0 || level_.pins[j].layer > level_.pins[static_cast<std::size_t>(first)].layer) first = static_cast<int>(j);
      }
      if (first >= 0) firsts.push_back(first);
    }
    return firsts;
  }

  bool Fits(const PinData& pin) const {
    const Footprint footprint = level_geometry::HammerFootprint(pin);
    for (const glm::vec2 corner : footprint.Corners())
      if (!Inside(corner, 0.0f)) return false;
    for (std::size_t j = 0; j < level_.pins.size(); ++j)
      if (level_.pins[j].layer == pin.layer && level_geometry::Overlap(Inflated(footprint, kLayerGap / 2.0f), Inflated(footprints_[j], kLayerGap / 2.0f)))
        return false;
    return RaysClear(pin) && LiesAcross(pin) && CoversDrawn(pin) && KeepsHammersInSight(pin);
  }

  // Every hammer its rays meet, now or once the ones between have gone, it lies on as drawn,
  // over a patch the player sees.
  bool CoversDrawn(const PinData& pin) const {
    std::vector<std::size_t> seen;
    for (const glm::vec3& origin : RayOrigins(pin)) {
      for (std::size_t j = 0; j < level_.pins.size(); ++j) {
        const float below = RayTopDistance(origin, level_.pins[j]);
        if (below < 0.0f || below > hammer_shape::kRayDistance || footprints_[j].Outside({origin.x, origin.z}) > 0.0f) continue;
        if (std::find(seen.begin(), seen.end(), j) != seen.end()) continue;
        seen.push_back(j);
        if (level_sight::DrawnOverlap(pin, level_.pins[j]) < level_sight::kCoverSightWidth) return false;
      }
    }
    return true;
  }

  // No ray point near an edge below, and an upper hammer rests on the layer under it. (Its
  // rays only ever meet the first group under each of them: that group is covered, so it
  // stays while this hammer lies there; the game keeps track of nine.)
  bool RaysClear(const PinData& pin) const {
    bool restsOnLayerBelow = pin.layer == 0;
    for (const glm::vec3& origin : RayOrigins(pin)) {
      const glm::vec2 floor{origin.x, origin.z};
      int first = -1;
      for (std::size_t j = 0; j < level_.pins.size(); ++j) {
        const float below = RayTopDistance(origin, level_.pins[j]);
        if (below < 0.0f || below > hammer_shape::kRayDistance) continue;
        const float outside = footprints_[j].Outside(floor);
        if (std::abs(outside) < kRayMargin) return false;
        if (outside > 0.0f) continue;
        if (first < 0 || level_.pins[j].layer > level_.pins[static_cast<std::size_t>(first)].layer) first = static_cast<int>(j);
      }
      if (first >= 0 && level_.pins[static_cast<std::size_t>(first)].layer == pin.layer - 1) restsOnLayerBelow = true;
    }
    return restsOnLayerBelow;
  }

  // Every lower hammer whose outline this one overlaps is crossed by its centre line, at an
  // angle: what covers what is plain to see.
  bool LiesAcross(const PinData& pin) const {
    const Footprint footprint = level_geometry::HammerFootprint(pin);
    const glm::quat rotation = level_geometry::HammerRotation(pin);
    for (std::size_t j = 0; j < level_.pins.size(); ++j) {
      const PinData& other = level_.pins[j];
      if (other.layer >= pin.layer) continue;
      const Footprint& below = footprints_[j];
      if (!level_geometry::Overlap(footprint, below)) continue;
      if (CrossingAngle(pin, other) < kLeastCrossing) return false;
      bool crossed = false;
      for (const float x : hammer_shape::kRayPointX) {
        const glm::vec3 point = level_geometry::HammerCentre(pin) + rotation * glm::vec3(x, 0.0f, 0.0f);
        if (below.Outside({point.x, point.z}) < -kRayMargin) crossed = true;
      }
      if (!crossed) return false;
    }
    return true;
  }

  // The share of sample points on a hammer's outline that no outline above it hides.
  static float VisibleShare(const Footprint& footprint, const std::vector<const Footprint*>& above) {
    int seen = 0;
    int points = 0;
    for (int a = -3; a <= 3; ++a) {
      for (int b = -1; b <= 1; ++b) {
        const glm::vec2 point = footprint.centre + footprint.along * (0.4f * static_cast<float>(a)) + footprint.across * (0.3f * static_cast<float>(b));
        ++points;
        if (std::none_of(above.begin(), above.end(), [&](const Footprint* other) { return other->Outside(point) < 0.0f; })) ++seen;
      }
    }
    return static_cast<float>(seen) / static_cast<float>(points);
  }

  // Of every hammer under it a third of its outline stays in sight, and of what is drawn of it
  // enough to tell its colour on a phone.
  bool KeepsHammersInSight(const PinData& pin) const {
    const Footprint footprint = level_geometry::HammerFootprint(pin);
    std::optional<LevelData> withPin;
    for (std::size_t j = 0; j < level_.pins.size(); ++j) {
      if (level_.pins[j].layer >= pin.layer || !level_geometry::Overlap(footprint, footprints_[j])) continue;
      std::vector<const Footprint*> above{&footprint};
      for (std::size_t k = 0; k < level_.pins.size(); ++k)
        if (level_.pins[k].layer > level_.pins[j].layer && level_geometry::Overlap(footprints_[j], footprints_[k])) above.push_back(&footprints_[k]);
      if (VisibleShare(footprints_[j], above) < kLeastVisibleShare) return false;
      if (!withPin) {
        withPin = level_;
        withPin->pins.push_back(pin);
      }
      if (level_sight::InSight(*withPin, static_cast<int>(j)) < leastInSight_) return false;
    }
    return true;
  }

  LevelData level_;
  std::vector<Footprint> footprints_;  // of level_.pins
  std::vector<bool> covered_;
  level_layout::BoardArea area_;
  float reservedBottom_;
  float leastInSight_;  // world units: the covered-sight floor at this camera size
};

// How many hammers each layer holds: the floor the most, each layer up about a quarter fewer,
// and every layer at least one.
std::vector<int> LayerSizes(int hammers, int layers) {
  std::vector<double> weights;
  for (int l = 0; l < layers; ++l) weights.push_back(std::pow(kLayerShrink, l));
  const double total = std::accumulate(weights.begin(), weights.end(), 0.0);
  std::vector<int> sizes;
  int placed = 0;
  for (int l = 0; l < layers; ++l) {
    const int size = l + 1 == layers ? hammers - placed : std::max(1, static_cast<int>(std::lround(hammers * weights[static_cast<std::size_t>(l)] / total)));
    sizes.push_back(size);
    placed += size;
  }
  return sizes;
}

// Half the extent of a hammer's outline along world x and z at a turn.
glm::vec2 OutlineHalf(float turn) {
  PinData probe;
  probe.turn = turn;
  const Footprint footprint = level_geometry::HammerFootprint(probe);
  return {footprint.half.x * std::abs(footprint.along.x) + footprint.half.y * std::abs(footprint.across.x),
          footprint.half.x * std::abs(footprint.along.y) + footprint.half.y * std::abs(footprint.across.y)};
}

// A floor hammer lies anywhere, or beside another in parallel, so that an upper one can lie
// across both.
PinData FloorCandidate(const Board& board, platform::Random& random) {
  const level_layout::BoardArea& area = board.Area();
  const std::vector<int> floor = board.OnLayer(0);
  PinData pin;
  if (!floor.empty() && random.Range(0, 2) == 0) {
    const PinData& beside = board.Level().pins[static_cast<std::size_t>(floor[static_cast<std::size_t>(random.Range(0, static_cast<int>(floor.size())))])];
    const Footprint footprint = level_geometry::HammerFootprint(beside);
    const float side = random.Range(0, 2) == 0 ? -1.0f : 1.0f;
    const glm::vec2 centre = footprint.centre + footprint.across * (side * Uniform(random, 1.1f, 1.6f)) + footprint.along * Uniform(random, -0.8f, 0.8f);
    pin.turn = random.Range(0, 4) == 0 ? NormalTurn(beside.turn + 180.0f) : beside.turn;
    pin.x = centre.x;
    pin.z = centre.y;
    return pin;
  }
  pin.turn = Pick(random, kFloorTurns);
  const glm::vec2 half = OutlineHalf(pin.turn);
  pin.x = Uniform(random, area.minX + half.x, area.maxX - half.x);
  pin.z = Uniform(random, area.minZ + half.y, area.maxZ - half.y);
  return pin;
}

// An upper hammer lies across one of the layer below, mostly one that nothing covers yet.
PinData UpperCandidate(const Board& board, int layer, platform::Random& random) {
  const std::vector<int> below = board.OnLayer(layer - 1);
  std::vector<int> bases;
  for (const int pin : below)
    if (!board.Covered(pin)) bases.push_back(pin);
  if (bases.empty() || random.Range(0, 4) == 0) bases = below;
  const PinData& base = board.Level().pins[static_cast<std::size_t>(bases[static_cast<std::size_t>(random.Range(0, static_cast<int>(bases.size())))])];
  PinData pin;
  pin.layer = layer;
  pin.turn = NormalTurn(base.turn + Pick(random, kCrossings));
  const Footprint baseFootprint = level_geometry::HammerFootprint(base);
  const glm::vec2 along = level_geometry::HammerFootprint(pin).along;
  const glm::vec2 centre = baseFootprint.centre + baseFootprint.along * Uniform(random, -0.95f, 0.95f) + along * Uniform(random, -0.9f, 0.9f);
  pin.x = centre.x;
  pin.z = centre.y;
  return pin;
}

// The place itself or one a little along the hammer's own line (which moves its ray points off
// the edges under them), if one fits.
std::optional<PinData> FittingNearby(const Board& board, const PinData& pin) {
  const glm::vec2 along = level_geometry::HammerFootprint(pin).along;
  for (const float shift : kShifts) {
    PinData moved = pin;
    moved.x += along.x * shift;
    moved.z += along.y * shift;
    if (std::optional<PinData> fitting = board.Fitting(moved)) return fitting;
  }
  return std::nullopt;
}

// Of a few places that fit, the one that covers the most hammers nothing covers yet: few
// hammers are free at a time, as on a board a designer piles up.
bool TryHammer(Board& board, int layer, platform::Random& random) {
  std::optional<PinData> best;
  int bestCover = -1;
  int fitting = 0;
  for (int attempt = 0; attempt < kPlacementTries && fitting < kCandidates; ++attempt) {
    PinData candidate = layer == 0 ? FloorCandidate(board, random) : UpperCandidate(board, layer, random);
    candidate.layer = layer;
    const std::optional<PinData> pin = FittingNearby(board, candidate);
    if (!pin) continue;
    ++fitting;
    const int cover = layer == 0 ? 0 : board.WouldCover(*pin);
    if (cover > bestCover) {
      bestCover = cover;
      best = pin;
    }
  }
  if (!best) return false;
  board.Place(*best);
  return true;
}

std::optional<LevelData> LayHammers(const Target& target, float cameraSize, platform::Random& random) {
  const float reserved = target.rows > 0 ? 1.4f : 0.0f;
  Board board(cameraSize, reserved);
  const std::vector<int> sizes = LayerSizes(target.boxes * level_solver::kHammersPerBox, target.layers);
  // Hammers that find no room on their layer go one layer up, onto the fresh hammers there.
  int spill = 0;
  for (int layer = 0; layer < target.layers; ++layer) {
    int placed = 0;
    const int wanted = sizes[static_cast<std::size_t>(layer)] + spill;
    while (placed < wanted && TryHammer(board, layer, random)) ++placed;
    if (placed == 0) return std::nullopt;
    spill = wanted - placed;
  }
  if (spill > 0) return std::nullopt;
  LevelData level = board.Level();
  // What the placing checks one hammer at a time, the whole board must show.
  if (!level_sight::Survey(level).Problems().empty()) return std::nullopt;
  // Decorations go where the floor is bare.
  for (int r = 0; r < target.rows; ++r)
    level.pincreator.push_back({0.0f, Snap(board.Area().minZ + 0.6f), random.Range(1, 6)});
  for (int g = 0; g < target.grass; ++g) {
    bool placed = false;
    for (int attempt = 0; attempt < kPlacementTries && !placed; ++attempt) {
      const PinData& near = level.pins[static_cast<std::size_t>(random.Range(0, static_cast<int>(level.pins.size())))];
      const float radius = Snap(Uniform(random, 0.5f, 0.8f));
      const float angle = Uniform(random, 0.0f, 6.2831853f);
      const float distance = Uniform(random, 1.8f, 2.6f);
      const glm::vec2 centre{Snap(near.x + distance * std::cos(angle)), Snap(near.z + distance * std::sin(angle))};
      if (!board.FloorFree(centre, radius + 0.2f)) continue;
      const bool clearOfOthers = std::none_of(level.grass.begin(), level.grass.end(), [&](const GrassData& other) {
        return glm::length(glm::vec2(other.x, other.z) - centre) < other.radius + radius + 0.6f;
      });
      if (!clearOfOthers) continue;
      // The grass watches the hammers closest to it.
      std::vector<int> order(level.pins.size());
      std::iota(order.begin(), order.end(), 0);
      std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
        return glm::length(glm::vec2(level.pins[static_cast<std::size_t>(a)].x, level.pins[static_cast<std::size_t>(a)].z) - centre) <
               glm::length(glm::vec2(level.pins[static_cast<std::size_t>(b)].x, level.pins[static_cast<std::size_t>(b)].z) - centre);
      });
      GrassData grass;
      grass.x = centre.x;
      grass.z = centre.y;
      grass.radius = radius;
      grass.pins.assign(order.begin(), order.begin() + std::min<std::ptrdiff_t>(random.Range(1, 4), std::ssize(order)));
      level.grass.push_back(grass);
      placed = true;
    }
    if (!placed) return std::nullopt;
  }
  for (int b = 0; b < target.breakables; ++b) {
    bool placed = false;
    for (int attempt = 0; attempt < kPlacementTries && !placed; ++attempt) {
      const glm::vec2 centre{Snap(Uniform(random, board.Area().minX + 0.5f, board.Area().maxX - 0.5f)),
                             Snap(Uniform(random, board.Area().minZ + 0.5f, board.Area().maxZ - 0.5f))};
      if (!board.FloorFree(centre, 0.45f)) continue;
      const bool apart = std::none_of(level.breakables.begin(), level.breakables.end(), [&](const BreakableData& other) {
        return glm::length(glm::vec2(other.x, other.z) - centre) < 1.2f;
      }) && std::none_of(level.grass.begin(), level.grass.end(), [&](const GrassData& grass) {
        return glm::length(glm::vec2(grass.x, grass.z) - centre) < grass.radius + 0.8f;
      });
      if (!apart) continue;
      level.breakables.push_back({centre.x, centre.y, 0.5f, 2.0f});
      placed = true;
    }
    if (!placed) return std::nullopt;
  }
  return level;
}

float FirstCameraSize(const Target& target) {
  if (target.cameraSize > 0.0f) return target.cameraSize;
  const int floorHammers = LayerSizes(target.boxes * level_solver::kHammersPerBox, target.layers).front();
  // The board area is S wide and 0.92 S high; the floor hammers take a third of it.
  const float floorArea = static_cast<float>(floorHammers) * hammer_shape::kLength * hammer_shape::kWidth / kFloorShare;
  const float wanted = std::sqrt(floorArea / (level_layout::kBoardTop - level_layout::kBoardBottom)) + (target.rows > 0 ? 1.0f : 0.0f);
  return std::clamp(std::ceil(wanted * 2.0f) / 2.0f, std::min(10.0f, LargestCamera()), LargestCamera());
}

std::vector<Colour> BoxColours(const Target& target, platform::Random& random) {
  std::array<Colour, 9> palette = kColourPreference;
  // The colours of the level: drawn from the clearly different ones first.
  for (int i = kDistinctColours - 1; i > 0; --i) std::swap(palette[static_cast<std::size_t>(i)], palette[static_cast<std::size_t>(random.Range(0, i + 1))]);
  std::vector<int> left(static_cast<std::size_t>(target.colours), target.boxes / target.colours);
  for (int c = 0; c < target.boxes % target.colours; ++c) ++left[static_cast<std::size_t>(c)];
  std::vector<Colour> boxes;
  int previous = -1;
  for (int b = 0; b < target.boxes; ++b) {
    // A colour other than the last one's where one is left, weighted by how many remain.
    std::vector<int> choices;
    for (int c = 0; c < target.colours; ++c)
      for (int k = 0; k < left[static_cast<std::size_t>(c)]; ++k)
        if (c != previous) choices.push_back(c);
    if (choices.empty()) choices.push_back(previous);
    const int colour = choices[static_cast<std::size_t>(random.Range(0, static_cast<int>(choices.size())))];
    --left[static_cast<std::size_t>(colour)];
    boxes.push_back(palette[static_cast<std::size_t>(colour)]);
    previous = colour;
  }
  return boxes;
}

// One line of play the colours are laid along: a free hammer at random, tap after tap. For
// each pin: when it was taken, and the last tap before which it was still covered (-1: free
// from the start).
struct Line {
  std::vector<int> pins;
  std::vector<int> takenAt;
  std::vector<int> uncoveredAt;
};

Line RandomLine(const LevelData& shape, platform::Random& random) {
  LevelData plain = shape;
  const int hammers = static_cast<int>(plain.pins.size());
  plain.boxes.assign(static_cast<std::size_t>(hammers / level_solver::kHammersPerBox), BoxData{Colour::Red, false});
  for (PinData& pin : plain.pins) {
    pin.colors = {{Colour::Red, false}};
    pin.ice = false;
  }
  const level_solver::PlayRules rules(plain, hammers + 1);
  level_solver::PlayRules::State state = rules.Start();
  Line line;
  line.takenAt.assign(static_cast<std::size_t>(hammers), -1);
  line.uncoveredAt.assign(static_cast<std::size_t>(hammers), -1);
  std::vector<int> free;
  std::vector<bool> coveredAtStart;
  for (int p = 0; p < hammers; ++p) coveredAtStart.push_back(state.CoverCount(p) > 0);
  for (int tap = 0; state.HammersLeft() > 0; ++tap) {
    rules.Playable(state, free);
    const int pin = free[static_cast<std::size_t>(random.Range(0, static_cast<int>(free.size())))];
    line.pins.push_back(pin);
    line.takenAt[static_cast<std::size_t>(pin)] = tap;
    rules.Take(state, pin);
    for (int p = 0; p < hammers; ++p)
      if (coveredAtStart[static_cast<std::size_t>(p)] && state.OnBoard(p) && state.CoverCount(p) == 0 && line.uncoveredAt[static_cast<std::size_t>(p)] < 0)
        line.uncoveredAt[static_cast<std::size_t>(p)] = tap;
  }
  return line;
}

// Colours along the line: the k-th hammer taken gets the colour of the box it would fill if
// every tap went straight into a box, shuffled within `window` places, so that the line
// parks some hammers (more with a wider window).
void ColourAlongLine(LevelData& level, const Line& line, const std::vector<ColorOptions>& boxes, int window, platform::Random& random) {
  std::vector<ColorOptions> order;
  for (const ColorOptions box : boxes)
    for (int k = 0; k < level_solver::kHammersPerBox; ++k) order.push_back(box);
  const int n = static_cast<int>(order.size());
  for (int i = 0; i < n; ++i) std::swap(order[static_cast<std::size_t>(i)], order[static_cast<std::size_t>(std::min(n - 1, i + random.Range(0, window + 1)))]);
  for (int k = 0; k < n; ++k) level.pins[static_cast<std::size_t>(line.pins[static_cast<std::size_t>(k)])].colors = {{order[static_cast<std::size_t>(k)], false}};
  level.boxes.clear();
  for (const ColorOptions box : boxes) level.boxes.push_back({box, false});
}

template <typename T>
void Shuffle(std::vector<T>& items, platform::Random& random) {
  for (int i = static_cast<int>(items.size()) - 1; i > 0; --i)
    std::swap(items[static_cast<std::size_t>(i)], items[static_cast<std::size_t>(random.Range(0, i + 1))]);
}

// Ice on pins that the line leaves uncovered long enough to crack; hidden colours on pins
// covered at the start; piggy banks on boxes after the first.
bool AddObstacles(LevelData& level, const Target& target, const Line& line, platform::Random& random) {
  std::vector<int> iceable;
  std::vector<int> hideable;
  for (int p = 0; p < static_cast<int>(level.pins.size()); ++p) {
    const auto i = static_cast<std::size_t>(p);
    if (line.takenAt[i] - line.uncoveredAt[i] - 1 >= level_solver::kIceCracksToFree + kSpareCracks) iceable.push_back(p);
    if (line.uncoveredAt[i] >= 0) hideable.push_back(p);
  }
  if (static_cast<int>(iceable.size()) < target.ice || static_cast<int>(hideable.size()) < target.hidden) return false;
  Shuffle(iceable, random);
  Shuffle(hideable, random);
  for (int k = 0; k < target.ice; ++k) level.pins[static_cast<std::size_t>(iceable[static_cast<std::size_t>(k)])].ice = true;
  for (int k = 0; k < target.hidden; ++k) level.pins[static_cast<std::size_t>(hideable[static_cast<std::size_t>(k)])].colors[0].hidden = true;
  std::vector<int> boxes(level.boxes.size() > 1 ? level.boxes.size() - 1 : 0);
  std::iota(boxes.begin(), boxes.end(), 1);
  if (static_cast<int>(boxes.size()) < target.piggy) return false;
  Shuffle(boxes, random);
  for (int k = 0; k < target.piggy; ++k) level.boxes[static_cast<std::size_t>(boxes[static_cast<std::size_t>(k)])].piggy = true;
  return true;
}

// Where the colour shuffle starts for a band: wider for a harder band and a longer level. It
// then moves with each colouring: wider when the level came out too easy (or too loose to
// search), narrower when too hard or not winnable.
int FirstWindow(const Target& target) {
  const double middle = (target.minScore + std::min(target.maxScore, 100.0)) / 2.0;
  return static_cast<int>(std::lround(target.boxes * level_solver::kHammersPerBox * middle / kWindowPerHammerAndScore));
}

bool InBand(const Target& target, double score) { return score >= target.minScore && score < target.maxScore; }

}  // namespace

std::optional<Band> FindBand(const std::string& name) {
  for (const Band& band : kBands)
    if (name == band.name) return band;
  return std::nullopt;
}

std::string BandNames() {
  std::string names;
  for (const Band& band : kBands) {
    if (!names.empty()) names += ", ";
    names += band.name;
  }
  return names;
}

std::string CheckTarget(const Target& target) {
  if (target.boxes < 1 || target.boxes > 40) return "boxes: from 1 to 40";
  if (target.colours < 1 || target.colours > 9) return "colours: from 1 to 9";
  if (target.colours > target.boxes) return "colours: at most one per box (" + std::to_string(target.boxes) + ")";
  if (target.layers < 1 || target.layers > kMostLayers) return "layers: from 1 to " + std::to_string(kMostLayers);
  if (target.layers > target.boxes * level_solver::kHammersPerBox) return "layers: at most one per hammer";
  if (target.ice < 0 || target.hidden < 0 || target.piggy < 0 || target.grass < 0 || target.breakables < 0 || target.rows < 0)
    return "obstacle counts cannot be negative";
  if (target.piggy > target.boxes - 1) return "piggy: at most every box after the first";
  if (target.rows > 1) return "rows: at most one";
  if (target.minScore >= target.maxScore) return "the band's lowest score must lie below its highest";
  if (target.cameraSize != 0.0f && (target.cameraSize < level_layout::kMinCameraSize || target.cameraSize > level_layout::kMaxCameraSize))
    return "cameraSize: from 6 to 20";
  if (target.cameraSize > LargestCamera())
    return "cameraSize: at most " + std::to_string(static_cast<int>(LargestCamera())) + ", or the hammers are too small to tap on a phone";
  return {};
}

Generated Generate(const Target& target, std::uint64_t seed, const std::string& comment, const Options& options) {
  Generated result;
  if (const std::string problem = CheckTarget(target); !problem.empty()) {
    result.error = problem;
    return result;
  }
  platform::Random random(seed);
  float cameraSize = FirstCameraSize(target);
  int window = FirstWindow(target);
  int boards = 0;
  while (result.attempts < options.maxAttempts) {
    std::optional<LevelData> shape = LayHammers(target, cameraSize, random);
    if (!shape) {
      if (++boards >= kBoardTries) break;
      if (target.cameraSize == 0.0f) cameraSize = std::min(LargestCamera(), cameraSize + 0.5f);
      continue;
    }
    for (int colouring = 0; colouring < kColouringsPerBoard && result.attempts < options.maxAttempts; ++colouring) {
      ++result.attempts;
      const Line line = RandomLine(*shape, random);
      LevelData level = *shape;
      ColourAlongLine(level, line, BoxColours(target, random), window, random);
      if (!AddObstacles(level, target, line, random)) continue;
      // What is graded is the level as its file reads.
      const LevelRead read = ReadLevelText(WriteLevelText(level, comment), "generated level");
      if (!read.level) {
        result.error = "the generator made a level the loader refuses: " + read.error;
        return result;
      }
      // A level that taking the pins in file order wins is given away by its file.
      if (level_solver::PlayLowestPinFirst(level_solver::PlayRules(*read.level)) == level_solver::PlayRules::Outcome::Won) continue;
      level_solver::GradeOptions grading;
      grading.maxStates = options.maxStates;
      grading.player = options.player;
      const level_solver::LevelFigures figures = level_solver::Grade(*read.level, grading);
      // Too many positions means the colours lie too loosely; no win means too tightly.
      if (figures.proof.verdict == level_solver::Verdict::GaveUp) {
        ++window;
        continue;
      }
      if (figures.proof.verdict == level_solver::Verdict::Unwinnable) {
        window = std::max(0, window - 1);
        continue;
      }
      if (!InBand(target, figures.difficulty)) {
        window = figures.difficulty < target.minScore ? window + 1 : std::max(0, window - 1);
        continue;
      }
      LevelData kept = *read.level;
      kept.hardLevel = figures.difficulty >= level_solver::kHardLevelScore;
      result.text = WriteLevelText(kept, comment);
      result.level = kept;
      result.figures = figures;
      return result;
    }
  }
  result.error = "no level in the band after " + std::to_string(result.attempts) + " colourings";
  return result;
}

}  // namespace tapwright::level_generator
