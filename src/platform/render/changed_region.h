#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// A rectangle of a viewport's pixels, [x0, x1) by [y0, y1), rows counted from the bottom as GL
/// counts them; empty when it holds no pixel. What a frame draws again of a picture kept from
/// the frame before.
struct PixelRect {
  int x0 = 0;
  int y0 = 0;
  int x1 = 0;
  int y1 = 0;
  static PixelRect Whole(glm::ivec2 size) { return {0, 0, size.x, size.y}; }
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  long long Area() const { return Empty() ? 0 : static_cast<long long>(x1 - x0) * (y1 - y0); }
  /// The two share a pixel.
  bool Meets(const PixelRect& other) const {
    return !Empty() && !other.Empty() && x0 < other.x1 && other.x0 < x1 && y0 < other.y1 && other.y0 < y1;
  }
  PixelRect& operator|=(const PixelRect& other) {
    if (other.Empty()) return *this;
    *this = Empty() ? other
                    : PixelRect{std::min(x0, other.x0), std::min(y0, other.y0), std::max(x1, other.x1),
                                std::max(y1, other.y1)};
    return *this;
  }
  /// Grown by `pixels` on every side, within a viewport `size` large.
  PixelRect GrownWithin(int pixels, glm::ivec2 size) const {
    return {std::max(x0 - pixels, 0), std::max(y0 - pixels, 0), std::min(x1 + pixels, size.x),
            std::min(y1 + pixels, size.y)};
  }
  /// The pixels a point set spans, from device coordinates (-1..1, y up) on a viewport `size`
  /// large, rounded outward.
  static PixelRect FromDevice(glm::vec2 low, glm::vec2 high, glm::ivec2 size) {
    const glm::vec2 a = (low * 0.5f + 0.5f) * glm::vec2(size);
    const glm::vec2 b = (high * 0.5f + 0.5f) * glm::vec2(size);
    const auto clamp = [](float v, int most) {
      return static_cast<int>(std::clamp(v, -1.0f, static_cast<float>(most) + 1.0f));
    };
    return {clamp(std::floor(a.x), size.x), clamp(std::floor(a.y), size.y), clamp(std::ceil(b.x), size.x),
            clamp(std::ceil(b.y), size.y)};
  }
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

/// A well-mixed hash of a value's bytes (for values without padding).
template <class Value>
std::uint64_t HashBytes(const Value& value, std::uint64_t hash = 0x9E3779B97F4A7C15ull) {
  std::array<unsigned char, sizeof(Value)> bytes;
  std::memcpy(bytes.data(), &value, sizeof(Value));
  for (unsigned char byte : bytes) hash = (hash ^ byte) * 0x100000001B3ull;
  return hash ^ (hash >> 29);
}

/// Calls `unmatched` with every element of `a` that has no equal in `b` and every element of
/// `b` that has no equal in `a`, each equal pair matched once, whatever the order of either:
/// what differs between two frames' lists of what they draw.
template <class T, class Hash, class Visit>
void ForEachUnmatched(const std::vector<T>& a, const std::vector<T>& b, Hash hash, Visit unmatched) {
  using Keyed = std::pair<std::uint64_t, std::size_t>;
  const auto keyed = [&hash](const std::vector<T>& items) {
    std::vector<Keyed> out;
    out.reserve(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) out.emplace_back(hash(items[i]), i);
    std::sort(out.begin(), out.end());
    return out;
  };
  const std::vector<Keyed> ka = keyed(a), kb = keyed(b);
  std::size_t i = 0, j = 0;
  while (i < ka.size() || j < kb.size()) {
    if (j == kb.size() || (i < ka.size() && ka[i].first < kb[j].first)) {
      unmatched(a[ka[i++].second]);
    } else if (i == ka.size() || kb[j].first < ka[i].first) {
      unmatched(b[kb[j++].second]);
    } else {
      // A run of equal hashes on both sides: equal elements are matched pairwise.
      const std::uint64_t h = ka[i].first;
      std::size_t endA = i, endB = j;
      while (endA < ka.size() && ka[endA].first == h) ++endA;
      while (endB < kb.size() && kb[endB].first == h) ++endB;
      std::vector<bool> taken(endB - j, false);
      for (std::size_t x = i; x < endA; ++x) {
        bool found = false;
        for (std::size_t y = j; y < endB && !found; ++y) {
          if (taken[y - j] || !(a[ka[x].second] == b[kb[y].second])) continue;
          taken[y - j] = true;
          found = true;
        }
        if (!found) unmatched(a[ka[x].second]);
      }
      for (std::size_t y = j; y < endB; ++y)
        if (!taken[y - j]) unmatched(b[kb[y].second]);
      i = endA;
      j = endB;
    }
  }
}

struct Particle;
struct SceneFrame;

/// What the scene's picture holds (the frame last drawn into it, and where its particles were)
/// and where a new frame differs from it: wherever a drawn slot, a caster's shadow or a particle
/// was or now is. A change of camera, light, background or vignette is a change of every pixel.
class ChangeTracker {
 public:
  ChangeTracker();
  ~ChangeTracker();
  ChangeTracker(const ChangeTracker&) = delete;
  ChangeTracker& operator=(const ChangeTracker&) = delete;

  /// The picture holds no frame: the next one is drawn whole.
  bool HoldsNothing() const { return shown_ == nullptr; }
  /// The frame it holds was drawn smoothed, or straight into the target (not into its own picture).
  bool HoldsSmoothed() const;
  bool HoldsDirect() const;
  /// The frame looks exactly as the one held (nothing in either moves).
  bool ShowsAsHeld(const SceneFrame& frame) const;
  /// Where the frame, on a viewport `size` large, differs from the one held; none when nowhere.
  /// Holding nothing, it is the whole viewport.
  std::optional<PixelRect> Region(const SceneFrame& frame, glm::ivec2 size) const;
  /// The picture holds `frame` from now on (which hands over its picture).
  void Hold(SceneFrame& frame, bool smoothed, bool direct);
  void Forget();
  /// Where `particles`, those of `frame`, are drawn on its viewport.
  static PixelRect ParticlesRect(const SceneFrame& frame, const std::vector<Particle>& particles);

  struct Shown;  // the frame held (changed_region.cpp)

 private:
  std::unique_ptr<Shown> shown_;
};

}  // namespace platform
