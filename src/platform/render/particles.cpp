/*
 * Works out the dots to draw for bursts and trails, appending them to the caller's list. A burst
 * keeps no state: AppendBurst replays it from a seed and the elapsed time in each call. A trail
 * does keep state: Track records where the object has been and lays dots along that path, and
 * DropUntracked, called after the frame's Track calls, removes the histories that were not
 * touched.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iterator>
#include <string>

#include <glm/gtc/constants.hpp>

#include "platform/render/render.h"
#include "platform/scene/scene_object.h"

namespace platform {
namespace {

/// A small deterministic generator (SplitMix64): bursts must not touch the game's random source.
class BurstNoise {
 public:
  explicit BurstNoise(std::uint64_t seed) : state_(seed) {}
  float Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    // The top 24 bits fit a float exactly, so the result runs from 0 up to but not including 1.
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float Range(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::uint64_t state_;
};

std::uint64_t SeedOf(const ParticleEffect& effect, glm::vec3 origin) {
  const std::size_t name = std::hash<std::string>{}(effect.Object().Name() + "/" + effect.effect);
  // Positions are rounded to 1/64 of a unit, so 0.5 becomes 32 and tiny shifts within a cell keep
  // the seed. The signed step lets negative coordinates wrap instead of converting a negative
  // float straight to unsigned.
  const auto cell = [](float v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v * 64.0f))); };
  return name ^ (cell(origin.x) * 0x100000001B3ull) ^ (cell(origin.y) << 21) ^ (cell(origin.z) << 42);
}

}  // namespace

void AppendBurst(const ParticleEffect& effect, glm::vec3 origin, glm::vec3 right, glm::vec3 up,
                 std::vector<Particle>& out) {
  if (!effect.IsPlaying() || !(effect.duration > 0.0f)) return;
  const BurstStyle& style = effect.style;
  const bool tinted = !(effect.color == Color{});
  // The axis across the picture plane. `depth` below is drawn evenly around zero, so the sign of
  // this axis does not matter.
  const glm::vec3 towardViewer = glm::normalize(glm::cross(up, right));
  BurstNoise noise(SeedOf(effect, origin));
  const float t = effect.Elapsed();
  for (int i = 0; i < style.count; ++i) {
    // Each particle gets its own slice of the circle, 20 degrees for a count of 18, and a random
    // place within it, which avoids gaps and clumps.
    const float angle = 2.0f * glm::pi<float>() * (static_cast<float>(i) + noise.Next()) / static_cast<float>(style.count);
    const float speed = noise.Range(style.speedLow, style.speedHigh);
    const float life = effect.duration * noise.Range(0.55f, 1.0f);
    const float depth = noise.Range(-0.3f, 0.3f);
    const float sizeFactor = noise.Range(0.6f, 1.2f);
    const bool second = noise.Next() < 0.35f;
    // Tested only after all six draws: leaving earlier would shift the numbers of the particles
    // that follow and make them jump whenever one dies.
    if (t >= life) continue;
    const glm::vec3 direction = glm::normalize(std::cos(angle) * right + std::sin(angle) * up + depth * towardViewer);
    const glm::vec3 velocity = direction * speed + up * (style.lift * speed);
    const float drag = 1.0f - 0.35f * t / life;  // bursts slow down as they spread
    Particle particle;
    particle.position = origin + velocity * t * drag - up * (0.5f * style.gravity * t * t);
    const float age = t / life;
    particle.size = style.sizeStart * sizeFactor * (1.0f - age * age);
    Color colour = tinted ? (second ? Color::Lerp(effect.color, Color{}, 0.6f) : effect.color)
                          : style.palette[second ? 1 : 0];
    // Full alpha for the first two thirds of the life, then a straight fade: at 5/6 of it, half is
    // left.
    colour.a *= std::clamp((1.0f - age) * 3.0f, 0.0f, 1.0f);
    particle.color = colour;
    out.push_back(particle);
  }
}

void TrailPaths::Track(const TrailRenderer& renderer, glm::vec3 position, double now, std::uint64_t frame,
                       std::vector<Particle>& out) {
  History& trail = trails_[&renderer];
  trail.seenInFrame = frame;
  auto& points = trail.points;
  // A still object adds no points, so its old ones expire and the streak shrinks away.
  if (points.empty() || glm::distance(points.back().second, position) > 1e-4f) points.emplace_back(now, position);
  // Points are in time order, so the expired ones are all at the front.
  points.erase(points.begin(), std::find_if(points.begin(), points.end(),
                                            [&](const auto& point) { return now - point.first <= renderer.seconds; }));
  if (points.size() < 2) return;
  const Color colour = renderer.color;
  const float spacing = renderer.spacing;
  // Dots along the path, newest first, thinning and fading towards the oldest.
  float travelled = 0.0f;
  float total = 0.0f;
  for (std::size_t i = 1; i < points.size(); ++i) total += glm::distance(points[i - 1].second, points[i].second);
  for (std::size_t i = points.size() - 1; i > 0; --i) {
    const glm::vec3 from = points[i].second, to = points[i - 1].second;
    const float length = glm::distance(from, to);
    // Carries the spacing across path points: with 0.3 travelled and a spacing of 0.12, the next
    // dot comes 0.06 into this piece, at 0.36 in all.
    const float start = std::fmod(spacing - std::fmod(travelled, spacing), spacing);
    for (float along = start; along < length; along += spacing) {
      const float share = 1.0f - (travelled + along) / std::max(total, 1e-4f);
      Particle dot;
      dot.position = from + (to - from) * (along / std::max(length, 1e-4f));
      dot.size = renderer.width * (0.3f + 0.7f * share);
      dot.color = colour;
      dot.color.a *= share;
      out.push_back(dot);
    }
    travelled += length;
  }
}

// The keys are addresses, so an entry left behind could pass its path to a later renderer created
// at the same address.
void TrailPaths::DropUntracked(std::uint64_t frame) {
  for (auto it = trails_.begin(); it != trails_.end();)
    it = it->second.seenInFrame == frame ? std::next(it) : trails_.erase(it);
}

}  // namespace platform
