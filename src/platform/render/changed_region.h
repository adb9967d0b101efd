#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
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

}  // namespace platform
