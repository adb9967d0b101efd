#pragma once

#include <algorithm>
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

/// A bounding-volume tree over numbered boxes (items 0 to n-1), so that a ray visits only the
/// items whose boxes lie along it instead of every item. Moved boxes are taken in by Refit,
/// which keeps the tree's shape and only fits its nodes again: every node always holds the
/// boxes below it, whatever has moved, so no item along a ray is ever missed.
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

  /// Visits every item whose box the ray's range [0, tLimit] meets, nearer nodes first;
  /// visit(item, tLimit) may lower tLimit (to the nearest hit so far), which prunes the rest.
  /// Boxes met exactly at tLimit are still visited, so that ties can be decided by the caller.
  template <class Visit>
  void VisitAlongRay(const PreparedRay& ray, float& tLimit, Visit visit) const {
    if (nodes_.empty()) return;
    Pending stack[kMaxDepth + 2];
    int size = 0;
    if (const Pending root = Enter(ray, 0, tLimit); root.node >= 0) stack[size++] = root;
    while (size > 0) {
      const Pending pending = stack[--size];
      if (pending.tEnter > tLimit) continue;
      const Node& node = nodes_[static_cast<std::size_t>(pending.node)];
      if (node.count > 0) {
        for (std::int32_t i = node.first; i < node.first + node.count; ++i) {
          const Bounds& bounds = leafBounds_[static_cast<std::size_t>(i)];
          float t = 0.0f;
          if (ClipRayToBox(ray, bounds.min, bounds.max, tLimit, t)) visit(items_[static_cast<std::size_t>(i)], tLimit);
        }
        continue;
      }
      const Pending first = Enter(ray, pending.node + 1, tLimit);
      const Pending second = Enter(ray, node.first, tLimit);
      // The farther child goes on the stack first, so that the nearer one is looked at first.
      const bool firstIsNearer = first.tEnter <= second.tEnter;
      const Pending& nearer = firstIsNearer ? first : second;
      const Pending& farther = firstIsNearer ? second : first;
      if (farther.node >= 0) stack[size++] = farther;
      if (nearer.node >= 0) stack[size++] = nearer;
    }
  }

 private:
  /// A node's children: the first right after it, the second at `first`; a leaf holds
  /// items_[first, first + count).
  struct Node {
    Bounds bounds;
    std::int32_t first = 0;
    std::int32_t count = 0;  // 0 for an inner node
  };
  static constexpr int kLeafItems = 4;
  /// Below this depth nodes are split by area, deeper ones at the median (log2(n) levels at
  /// most), which bounds the depth for any number of items that fits in memory.
  static constexpr int kSplitByAreaDepth = 24;
  static constexpr int kMaxDepth = kSplitByAreaDepth + 40;
  /// Refitting may loosen the tree this much (summed node areas against a fresh build).
  static constexpr float kRebuildLooseness = 1.5f;

  struct Pending {
    std::int32_t node;  // -1: the ray misses it
    float tEnter;
  };
  /// Where the ray enters the node, or node -1 with an infinite entry when it misses it.
  Pending Enter(const PreparedRay& ray, std::int32_t node, float tLimit) const {
    const Bounds& bounds = nodes_[static_cast<std::size_t>(node)].bounds;
    float t = 0.0f;
    if (!ClipRayToBox(ray, bounds.min, bounds.max, tLimit, t)) return {-1, std::numeric_limits<float>::infinity()};
    return {node, t};
  }
  const Bounds& ItemBounds(std::int32_t slot) const {
    return itemBounds_[static_cast<std::size_t>(items_[static_cast<std::size_t>(slot)])];
  }
  void BuildNodes();
  std::int32_t BuildRange(std::int32_t begin, std::int32_t end, int depth);
  std::int32_t SplitByArea(std::int32_t begin, std::int32_t end);
  std::int32_t SplitAtMedian(std::int32_t begin, std::int32_t end);
  void SortByCentre(std::int32_t begin, std::int32_t end, int axis);
  void FitNodes();
  float Looseness() const;

  std::vector<Node> nodes_;             // depth first: a node before its children
  std::vector<std::int32_t> items_;     // grouped by leaf
  std::vector<Bounds> leafBounds_;      // the box of each entry of items_
  std::vector<Bounds> itemBounds_;      // by item
  float builtLooseness_ = 0.0f;
};

}  // namespace platform
