#include "platform/physics/bounds_tree.h"

namespace platform {

namespace {

Bounds Union(const Bounds& a, const Bounds& b) { return {glm::min(a.min, b.min), glm::max(a.max, b.max)}; }

float SurfaceArea(const Bounds& bounds) {
  const glm::vec3 edge = glm::max(bounds.max - bounds.min, glm::vec3(0.0f));
  return 2.0f * (edge.x * edge.y + edge.y * edge.z + edge.z * edge.x);
}

/// An empty box (nothing to hit) has no centre; it is sorted as if it lay at the origin.
glm::vec3 Centre(const Bounds& bounds) {
  const glm::vec3 centre = (bounds.min + bounds.max) * 0.5f;
  for (int axis = 0; axis < 3; ++axis)
    if (!(bounds.min[axis] <= bounds.max[axis]) || !std::isfinite(centre[axis])) return glm::vec3(0.0f);
  return centre;
}

}  // namespace

void BoundsTree::BuildNodes() {
  const auto count = static_cast<std::int32_t>(itemBounds_.size());
  items_.resize(itemBounds_.size());
  for (std::int32_t i = 0; i < count; ++i) items_[static_cast<std::size_t>(i)] = i;
  nodes_.clear();
  if (count > 0) BuildRange(0, count, 0);
  FitNodes();
  builtLooseness_ = Looseness();
}

std::int32_t BoundsTree::BuildRange(std::int32_t begin, std::int32_t end, int depth) {
  const auto index = static_cast<std::int32_t>(nodes_.size());
  nodes_.emplace_back();  // its box is fitted once the whole tree stands
  if (end - begin <= kLeafItems) {
    nodes_[static_cast<std::size_t>(index)].first = begin;
    nodes_[static_cast<std::size_t>(index)].count = end - begin;
    return index;
  }
  const std::int32_t middle = depth < kSplitByAreaDepth ? SplitByArea(begin, end) : SplitAtMedian(begin, end);
  BuildRange(begin, middle, depth + 1);
  const std::int32_t second = BuildRange(middle, end, depth + 1);
  nodes_[static_cast<std::size_t>(index)].first = second;
  return index;
}

// The surface area heuristic: of every split of the items sorted along each axis, the one whose
// two halves a ray is least likely to have to look into (area times items, summed).
std::int32_t BoundsTree::SplitByArea(std::int32_t begin, std::int32_t end) {
  const std::int32_t count = end - begin;
  std::vector<float> firstHalfArea(static_cast<std::size_t>(count));
  float bestCost = std::numeric_limits<float>::infinity();
  int bestAxis = 0;
  std::int32_t bestSplit = count / 2;
  for (int axis = 0; axis < 3; ++axis) {
    SortByCentre(begin, end, axis);
    Bounds grown = Bounds::Empty();
    for (std::int32_t i = 0; i < count; ++i) {
      grown = Union(grown, ItemBounds(begin + i));
      firstHalfArea[static_cast<std::size_t>(i)] = SurfaceArea(grown);
    }
    grown = Bounds::Empty();
    for (std::int32_t split = count - 1; split >= 1; --split) {
      grown = Union(grown, ItemBounds(begin + split));
      const float cost = firstHalfArea[static_cast<std::size_t>(split - 1)] * static_cast<float>(split) +
                         SurfaceArea(grown) * static_cast<float>(count - split);
      if (cost < bestCost) {
        bestCost = cost;
        bestAxis = axis;
        bestSplit = split;
      }
    }
  }
  SortByCentre(begin, end, bestAxis);
  return begin + bestSplit;
}

// Halves along the axis on which the centres spread most: a balanced split, which bounds the
// depth (and so the traversal's stack) however the boxes lie.
std::int32_t BoundsTree::SplitAtMedian(std::int32_t begin, std::int32_t end) {
  Bounds centres = Bounds::Empty();
  for (std::int32_t i = begin; i < end; ++i) {
    const glm::vec3 centre = Centre(ItemBounds(i));
    centres = Union(centres, {centre, centre});
  }
  const glm::vec3 spread = centres.max - centres.min;
  const int axis = spread.x >= spread.y && spread.x >= spread.z ? 0 : (spread.y >= spread.z ? 1 : 2);
  SortByCentre(begin, end, axis);
  return begin + (end - begin) / 2;
}

// Ties go by item number, so that equal boxes always make the same tree.
void BoundsTree::SortByCentre(std::int32_t begin, std::int32_t end, int axis) {
  std::sort(items_.begin() + begin, items_.begin() + end, [this, axis](std::int32_t a, std::int32_t b) {
    const float ca = Centre(itemBounds_[static_cast<std::size_t>(a)])[axis];
    const float cb = Centre(itemBounds_[static_cast<std::size_t>(b)])[axis];
    return ca < cb || (ca == cb && a < b);
  });
}

void BoundsTree::FitNodes() {
  leafBounds_.resize(items_.size());
  for (std::size_t i = 0; i < items_.size(); ++i) leafBounds_[i] = itemBounds_[static_cast<std::size_t>(items_[i])];
  // Children come after their parent, so going backwards fits every child before its parent.
  for (std::size_t n = nodes_.size(); n-- > 0;) {
    Node& node = nodes_[n];
    if (node.count > 0) {
      Bounds bounds = Bounds::Empty();
      for (std::int32_t i = node.first; i < node.first + node.count; ++i)
        bounds = Union(bounds, leafBounds_[static_cast<std::size_t>(i)]);
      node.bounds = bounds;
    } else {
      node.bounds = Union(nodes_[n + 1].bounds, nodes_[static_cast<std::size_t>(node.first)].bounds);
    }
  }
}

float BoundsTree::Looseness() const {
  float area = 0.0f;
  for (const Node& node : nodes_) area += SurfaceArea(node.bounds);
  return area;
}

}  // namespace platform
