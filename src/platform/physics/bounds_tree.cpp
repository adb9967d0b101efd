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
  if (count > 0) {
    std::vector<Split> splits;
    splits.reserve(2 * items_.size());
    BuildRange(splits, 0, count, 0);
    Gather(splits, 0);
  }
  FitNodes();
  builtLooseness_ = Looseness();
}

std::int32_t BoundsTree::BuildRange(std::vector<Split>& splits, std::int32_t begin, std::int32_t end, int depth) {
  const auto index = static_cast<std::int32_t>(splits.size());
  splits.emplace_back();
  if (end - begin == 1) {
    splits[static_cast<std::size_t>(index)] = {ItemBounds(begin), begin, -1};
    return index;
  }
  const std::int32_t middle = depth < kSplitByAreaDepth ? SplitByArea(begin, end) : SplitAtMedian(begin, end);
  const std::int32_t first = BuildRange(splits, begin, middle, depth + 1);
  const std::int32_t second = BuildRange(splits, middle, end, depth + 1);
  const auto at = [&splits](std::int32_t i) -> const Split& { return splits[static_cast<std::size_t>(i)]; };
  splits[static_cast<std::size_t>(index)] = {Union(at(first).bounds, at(second).bounds), begin, second};
  return index;
}

// Makes the node of a four-wide tree for the binary subtree at `split`: its children are the
// subtrees left after opening the largest inner one, again and again, until there are four
// (kept in the binary tree's order, so that equal entries along a ray keep the build's order).
std::int32_t BoundsTree::Gather(const std::vector<Split>& splits, std::int32_t split) {
  const auto at = [&splits](std::int32_t i) -> const Split& { return splits[static_cast<std::size_t>(i)]; };
  std::int32_t lanes[kLanes] = {split};
  int count = 1;
  while (count < kLanes) {
    int widest = -1;
    float widestArea = -1.0f;
    for (int lane = 0; lane < count; ++lane) {
      const Split& candidate = at(lanes[lane]);
      if (candidate.second >= 0 && SurfaceArea(candidate.bounds) > widestArea) {
        widest = lane;
        widestArea = SurfaceArea(candidate.bounds);
      }
    }
    if (widest < 0) break;
    const std::int32_t opened = lanes[widest];
    for (int lane = count; lane > widest + 1; --lane) lanes[lane] = lanes[lane - 1];
    lanes[widest] = opened + 1;
    lanes[widest + 1] = at(opened).second;
    ++count;
  }
  const auto index = static_cast<std::int32_t>(nodes_.size());
  nodes_.emplace_back();
  for (int lane = 0; lane < kLanes; ++lane) {
    std::int32_t child = kNoChild;
    if (lane < count) {
      const Split& chosen = at(lanes[lane]);
      child = chosen.second >= 0 ? Gather(splits, lanes[lane])
                                 : ItemChild(items_[static_cast<std::size_t>(chosen.first)]);
    }
    nodes_[static_cast<std::size_t>(index)].child[lane] = child;
  }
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
  // Children come after their parent, so going backwards fits every child before its parent.
  for (std::size_t n = nodes_.size(); n-- > 0;) {
    Node& node = nodes_[n];
    for (int lane = 0; lane < kLanes; ++lane) {
      const std::int32_t child = node.child[lane];
      const Bounds bounds = child == kNoChild ? Bounds::Empty()
                            : child < 0       ? itemBounds_[static_cast<std::size_t>(ItemOf(child))]
                                              : NodeBounds(child);
      for (int axis = 0; axis < 3; ++axis) {
        node.plane[axis][lane] = bounds.min[axis];
        node.plane[3 + axis][lane] = bounds.max[axis];
      }
    }
  }
}

Bounds BoundsTree::NodeBounds(std::int32_t index) const {
  const Node& node = nodes_[static_cast<std::size_t>(index)];
  Bounds bounds = Bounds::Empty();
  for (int lane = 0; lane < kLanes; ++lane)
    for (int axis = 0; axis < 3; ++axis) {
      bounds.min[axis] = std::min(bounds.min[axis], node.plane[axis][lane]);
      bounds.max[axis] = std::max(bounds.max[axis], node.plane[3 + axis][lane]);
    }
  return bounds;
}

float BoundsTree::Looseness() const {
  float area = 0.0f;
  for (std::size_t n = 0; n < nodes_.size(); ++n) area += SurfaceArea(NodeBounds(static_cast<std::int32_t>(n)));
  return area;
}

}  // namespace platform
