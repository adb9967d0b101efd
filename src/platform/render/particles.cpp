#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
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
    return static_cast<float>(z >> 40) / static_cast<float>(1ull << 24);
  }
  float Range(float low, float high) { return low + (high - low) * Next(); }

 private:
  std::uint64_t state_;
};

std::uint64_t SeedOf(const ParticleEffect& effect, glm::vec3 origin) {
  const std::size_t name = std::hash<std::string>{}(effect.Object().Name() + "/" + effect.effect);
  const auto cell = [](float v) { return static_cast<std::uint64_t>(static_cast<std::int64_t>(std::lround(v * 64.0f))); };
  return name ^ (cell(origin.x) * 0x100000001B3ull) ^ (cell(origin.y) << 21) ^ (cell(origin.z) << 42);
}

}  // namespace

void AppendBurst(const ParticleEffect& effect, glm::vec3 origin, glm::vec3 right, glm::vec3 up,
                 std::vector<Particle>& out) {
  if (!effect.IsPlaying() || !(effect.duration > 0.0f)) return;
  const BurstStyle& style = effect.style;
  const bool tinted = !(effect.color == Color{});
  const glm::vec3 towardViewer = glm::normalize(glm::cross(up, right));
  BurstNoise noise(SeedOf(effect, origin));
  const float t = effect.Elapsed();
  for (int i = 0; i < style.count; ++i) {
    const float angle = 2.0f * glm::pi<float>() * (static_cast<float>(i) + noise.Next()) / static_cast<float>(style.count);
    const float speed = noise.Range(style.speedLow, style.speedHigh);
    const float life = effect.duration * noise.Range(0.55f, 1.0f);
    const float depth = noise.Range(-0.3f, 0.3f);
    const float sizeFactor = noise.Range(0.6f, 1.2f);
    const bool second = noise.Next() < 0.35f;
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
    colour.a *= std::clamp((1.0f - age) * 3.0f, 0.0f, 1.0f);
    particle.color = colour;
    out.push_back(particle);
  }
}

}  // namespace platform
