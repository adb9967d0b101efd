#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace platform {

/// An axis-aligned box in world space.
struct Bounds {
  glm::vec3 min{0.0f};  ///< lowest corner, world units
  glm::vec3 max{0.0f};  ///< highest corner, world units
  /// A box that holds nothing and is never met: the unit of joining boxes.
  static Bounds Empty() {
    constexpr float kFar = std::numeric_limits<float>::infinity();
    return {glm::vec3(kFar), glm::vec3(-kFar)};
  }
};

/// A ray with its direction's reciprocals, worked out once for the many boxes it is tested on.
/// Points along it are origin + t * direction for t >= 0 (t counts in multiples of direction).
struct PreparedRay {
  glm::vec3 origin;
  glm::vec3 direction;
  glm::vec3 inverse;
  PreparedRay(const glm::vec3& o, const glm::vec3& d) : origin(o), direction(d), inverse(0.0f) {
    for (int axis = 0; axis < 3; ++axis)
      if (std::abs(d[axis]) >= 1e-12f) inverse[axis] = 1.0f / d[axis];
  }
};

/// Where the ray's parameter range [0, tLimit] enters an axis-aligned box (0 when it starts
/// inside); false when the range misses the box, or the box is empty (a min above its max).
/// A box met exactly at tLimit counts as met. Growing the box never turns a hit into a miss,
/// not even by rounding: every step is monotonic. (There is no early way out: without one the
/// loop has no branch that differs from box to box along one ray.)
inline bool ClipRayToBox(const PreparedRay& ray, const glm::vec3& boxMin, const glm::vec3& boxMax, float tLimit,
                         float& tEnter) {
  float tMin = 0.0f;
  float tMax = tLimit;
  for (int axis = 0; axis < 3; ++axis) {
    const float inverse = ray.inverse[axis];
    if (inverse == 0.0f) {
      if (ray.origin[axis] < boxMin[axis] || ray.origin[axis] > boxMax[axis]) return false;
      continue;
    }
    const bool forward = inverse > 0.0f;
    const float tNear = ((forward ? boxMin[axis] : boxMax[axis]) - ray.origin[axis]) * inverse;
    const float tFar = ((forward ? boxMax[axis] : boxMin[axis]) - ray.origin[axis]) * inverse;
    tMin = std::max(tMin, tNear);
    tMax = std::min(tMax, tFar);
  }
  tEnter = tMin;
  return tMin <= tMax;
}

/// Four floats side by side, or four lane masks (every bit set or clear): a vector extension
/// that both compilers the game is built with understand; without vector instructions each
/// operation becomes four plain ones.
using Float4 = float __attribute__((vector_size(16)));
using Mask4 = std::int32_t __attribute__((vector_size(16)));
inline Float4 Splat(float value) { return Float4{value, value, value, value}; }
/// std::max and std::min lane by lane, operands in the same order (so the same answers).
inline Float4 Max(Float4 a, Float4 b) { return a < b ? b : a; }
inline Float4 Min(Float4 a, Float4 b) { return b < a ? b : a; }
/// Bit i set where lane i of the mask is set.
inline int LaneBits(Mask4 mask) {
#if defined(__SSE__)
  return __builtin_ia32_movmskps(reinterpret_cast<Float4>(mask));
#else
  return (mask[0] & 1) | (mask[1] & 2) | (mask[2] & 4) | (mask[3] & 8);
#endif
}
/// A point or a direction as lanes 0 to 2 (lane 3 holds w).
inline Float4 ToLanes(const glm::vec3& v, float w) { return Float4{v.x, v.y, v.z, w}; }

/// ClipRayToBox for a ray and a box given as lanes (x, y and z in lanes 0 to 2; lane 3 is not
/// looked at), the reciprocals of the direction worked out here: the same steps on all three
/// axes at once, so the same answer and the same tEnter, bit for bit.
inline bool ClipRayToBox(Float4 origin, Float4 direction, Float4 boxMin, Float4 boxMax, float tLimit, float& tEnter) {
  constexpr float kFar = std::numeric_limits<float>::infinity();
  constexpr std::int32_t kAllButSign = 0x7fffffff;
  const Float4 magnitude = reinterpret_cast<Float4>(reinterpret_cast<Mask4>(direction) &
                                                    Mask4{kAllButSign, kAllButSign, kAllButSign, kAllButSign});
  const Float4 inverse = magnitude >= Splat(1e-12f) ? Splat(1.0f) / direction : Splat(0.0f);
  const Mask4 parallel = inverse == Splat(0.0f);
  const Mask4 outside = parallel & ((origin < boxMin) | (origin > boxMax));
  if (outside[0] | outside[1] | outside[2]) return false;
  const Mask4 forward = inverse > Splat(0.0f);
  const Float4 tNear = Max(Splat(0.0f), parallel ? Splat(0.0f) : ((forward ? boxMin : boxMax) - origin) * inverse);
  const Float4 tFar = parallel ? Splat(kFar) : ((forward ? boxMax : boxMin) - origin) * inverse;
  const float tMin = std::max(std::max(tNear[0], tNear[1]), tNear[2]);
  const float tMax = std::min(std::min(std::min(tLimit, tFar[0]), tFar[1]), tFar[2]);
  tEnter = tMin;
  return tMin <= tMax;
}

/// A bounding-volume tree over numbered boxes (items 0 to n-1), so that a ray visits only the
/// items whose boxes lie along it instead of every item. Each node holds up to four children
/// side by side, inner nodes and items alike, so that one step tests four boxes in a row of
/// plain arithmetic that the compiler turns into vector instructions. Moved boxes are taken in
/// by Refit, which keeps the tree's shape and only fits its nodes again: every node always
/// holds the boxes below it, whatever has moved, so no item along a ray is ever missed.
class BoundsTree {
 public:
  /// Builds the tree over `count` items; boundsOf(i) gives item i's box.
  template <class BoundsOf>
  void Build(int count, BoundsOf boundsOf) {
    itemBounds_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) itemBounds_[static_cast<std::size_t>(i)] = boundsOf(i);
    BuildNodes();
  }

  /// Takes in the boxes of items that moved (same items as at Build); false when the refitted
  /// tree has grown so loose that it should be built again.
  template <class BoundsOf>
  bool Refit(BoundsOf boundsOf) {
    for (std::size_t i = 0; i < itemBounds_.size(); ++i) itemBounds_[i] = boundsOf(static_cast<int>(i));
    FitNodes();
    return Looseness() <= kRebuildLooseness * builtLooseness_;
  }

  int ItemCount() const { return static_cast<int>(itemBounds_.size()); }

  /// Visits every item whose box the ray's range [0, tLimit] meets, nearer boxes first;
  /// visit(item, tLimit) may lower tLimit (to the nearest hit so far), which prunes the rest.
  /// Boxes met exactly at tLimit are still visited, so that ties can be decided by the caller.
  template <class Visit>
  void VisitAlongRay(const PreparedRay& ray, float& tLimit, Visit visit) const {
    if (nodes_.empty()) return;
    const Slabs slabs(ray);
    Pending stack[kStackSize];
    int size = 0;
    std::int32_t child = 0;  // the root
    for (;;) {
      if (child < 0) {
        visit(ItemOf(child), tLimit);
      } else if (const std::int32_t next = EnterChildren(slabs, nodes_[static_cast<std::size_t>(child)], tLimit,
                                                         stack, size);
                 next != kNoChild) {
        // The nearest child met, taken at once (the others wait on the stack).
        child = next;
        continue;
      }
      // The nearest box left that is entered within the limit: one entered beyond it (the limit
      // came down after it was met) lies past the nearest hit.
      do {
        if (size == 0) return;
      } while (stack[--size].tEnter > tLimit);
      child = stack[size].child;
    }
  }

 private:
  static constexpr int kLanes = 4;
  /// A node's children side by side: the planes of their boxes (lowest x, y, z, then highest
  /// x, y, z), and what each lane holds: a node (its index), an item (see ItemChild) or nothing.
  struct Node {
    Float4 plane[6];
    std::int32_t child[kLanes];
  };
  static constexpr std::int32_t kNoChild = std::numeric_limits<std::int32_t>::min();
  static constexpr std::int32_t ItemChild(std::int32_t item) { return -1 - item; }
  static constexpr int ItemOf(std::int32_t child) { return -1 - child; }
  /// Below this depth nodes are split by area, deeper ones at the median (log2(n) levels at
  /// most), which bounds the depth for any number of items that fits in memory.
  static constexpr int kSplitByAreaDepth = 24;
  static constexpr int kMaxDepth = kSplitByAreaDepth + 40;
  /// Each node opened leaves at most three children on the stack (and sorts four there).
  static constexpr int kStackSize = (kLanes - 1) * (kMaxDepth + 1) + 1;
  /// Refitting may loosen the tree this much (summed node areas against a fresh build).
  static constexpr float kRebuildLooseness = 1.5f;

  struct Pending {
    std::int32_t child;  // as in Node::child
    float tEnter;
  };
  /// What every box test of one ray shares: per axis, whether the ray runs parallel to it and
  /// which of a node's planes it meets first and last.
  struct Slabs {
    Float4 origin[3];
    Float4 inverse[3];
    bool parallel[3];
    int nearPlane[3];
    int farPlane[3];
    explicit Slabs(const PreparedRay& ray) {
      for (int axis = 0; axis < 3; ++axis) {
        origin[axis] = Splat(ray.origin[axis]);
        inverse[axis] = Splat(ray.inverse[axis]);
        parallel[axis] = ray.inverse[axis] == 0.0f;
        const bool forward = ray.inverse[axis] > 0.0f;
        nearPlane[axis] = forward ? axis : 3 + axis;
        farPlane[axis] = forward ? 3 + axis : axis;
      }
    }
  };

  /// ClipRayToBox on a node's four children at once, step for step the same arithmetic (so
  /// the same answers). Returns the nearest child met (of equal entries, the earlier lane), or
  /// kNoChild, and pushes the others met onto the stack, farthest first.
  static std::int32_t EnterChildren(const Slabs& slabs, const Node& node, float tLimit, Pending* stack, int& size) {
    Float4 tMin = Splat(0.0f);
    Float4 tMax = Splat(tLimit);
    for (int axis = 0; axis < 3; ++axis) {
      const Float4 origin = slabs.origin[axis];
      if (slabs.parallel[axis]) {
        const Mask4 outside = (origin < node.plane[axis]) | (origin > node.plane[3 + axis]);
        tMax = outside ? Splat(-1.0f) : tMax;
        continue;
      }
      tMin = Max(tMin, (node.plane[slabs.nearPlane[axis]] - origin) * slabs.inverse[axis]);
      tMax = Min(tMax, (node.plane[slabs.farPlane[axis]] - origin) * slabs.inverse[axis]);
    }
    int met = LaneBits(tMin <= tMax);
    if (met == 0) return kNoChild;
    if ((met & (met - 1)) == 0) return node.child[std::countr_zero(static_cast<unsigned>(met))];
    // Two or more: sorted into the stack farthest first, the earlier of equal entries above
    // the later; the top one is taken off again as the nearest.
    Pending* sorted = stack + size;
    int count = 0;
    for (; met != 0; met &= met - 1) {
      const int lane = std::countr_zero(static_cast<unsigned>(met));
      const Pending entry{node.child[lane], tMin[lane]};
      int at = count++;
      for (; at > 0 && sorted[at - 1].tEnter <= entry.tEnter; --at) sorted[at] = sorted[at - 1];
      sorted[at] = entry;
    }
    size += count - 1;
    return sorted[count - 1].child;
  }

  /// The build's first stage: a binary tree over items_, a node's first child right after it,
  /// its second at `second`; a leaf holds the one item items_[first].
  struct Split {
    Bounds bounds;
    std::int32_t first = 0;
    std::int32_t second = -1;  // -1 for a leaf
  };
  const Bounds& ItemBounds(std::int32_t slot) const {
    return itemBounds_[static_cast<std::size_t>(items_[static_cast<std::size_t>(slot)])];
  }
  void BuildNodes();
  std::int32_t BuildRange(std::vector<Split>& splits, std::int32_t begin, std::int32_t end, int depth);
  std::int32_t SplitByArea(std::int32_t begin, std::int32_t end);
  std::int32_t SplitAtMedian(std::int32_t begin, std::int32_t end);
  void SortByCentre(std::int32_t begin, std::int32_t end, int axis);
  std::int32_t Gather(const std::vector<Split>& splits, std::int32_t split);
  void FitNodes();
  Bounds NodeBounds(std::int32_t node) const;
  float Looseness() const;

  std::vector<Node> nodes_;          // depth first: a node before its children
  std::vector<std::int32_t> items_;  // the build's order of the items
  std::vector<Bounds> itemBounds_;   // by item
  float builtLooseness_ = 0.0f;
};

}  // namespace platform
