#include "platform/physics/bounds_tree.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <random>
#include <set>
#include <vector>

namespace {

using platform::Bounds;
using platform::BoundsTree;
using platform::PreparedRay;

/// Boxes strewn over a 20-unit cube, some long and thin, some repeated exactly, a few empty.
std::vector<Bounds> StrewnBoxes(std::mt19937& random, int count) {
  std::uniform_real_distribution<float> place(-10.0f, 10.0f);
  std::uniform_real_distribution<float> extent(0.05f, 3.0f);
  std::vector<Bounds> boxes;
  for (int i = 0; i < count; ++i) {
    if (i % 17 == 16) {
      boxes.push_back(Bounds::Empty());
    } else if (i % 11 == 10) {
      boxes.push_back(boxes[static_cast<std::size_t>(i / 2)]);
    } else {
      const glm::vec3 low(place(random), place(random), place(random));
      boxes.push_back({low, low + glm::vec3(extent(random), extent(random), extent(random))});
    }
  }
  return boxes;
}

PreparedRay RandomRay(std::mt19937& random) {
  std::uniform_real_distribution<float> place(-14.0f, 14.0f);
  std::uniform_int_distribution<int> kind(0, 3);
  glm::vec3 direction(place(random), place(random), place(random));
  // Rays parallel to one or two axes take the slab test's other path.
  if (kind(random) == 0) direction.x = 0.0f;
  if (kind(random) == 0) direction.z = 0.0f;
  if (direction == glm::vec3(0.0f)) direction.y = 1.0f;
  return PreparedRay(glm::vec3(place(random), place(random), place(random)), direction);
}

/// What the tree must find: every box met in [0, tLimit], and the first of the nearest.
struct Expected {
  std::set<int> met;
  int nearest = -1;
  float nearestT = 0.0f;
};

Expected ScanAll(const std::vector<Bounds>& boxes, const PreparedRay& ray, float tLimit) {
  Expected expected;
  for (int i = 0; i < static_cast<int>(boxes.size()); ++i) {
    float t = 0.0f;
    if (!platform::ClipRayToBox(ray, boxes[static_cast<std::size_t>(i)].min, boxes[static_cast<std::size_t>(i)].max,
                                tLimit, t))
      continue;
    expected.met.insert(i);
    if (expected.nearest < 0 || t < expected.nearestT) {
      expected.nearest = i;
      expected.nearestT = t;
    }
  }
  return expected;
}

/// Checks the tree against a scan of every box: the same boxes met, the same nearest one when
/// the visitor narrows the range as a ray cast does.
void ExpectSameAsScan(const BoundsTree& tree, const std::vector<Bounds>& boxes, std::mt19937& random, int rays) {
  for (int r = 0; r < rays; ++r) {
    const PreparedRay ray = RandomRay(random);
    const float tLimit = r % 3 == 0 ? 1e30f : 0.5f + static_cast<float>(r % 7);
    const Expected expected = ScanAll(boxes, ray, tLimit);

    std::set<int> met;
    float unchanged = tLimit;
    tree.VisitAlongRay(ray, unchanged, [&met](int item, float&) { met.insert(item); });
    ASSERT_EQ(met, expected.met) << "ray " << r;

    int nearest = -1;
    float nearestT = tLimit;
    tree.VisitAlongRay(ray, nearestT, [&](int item, float& limit) {
      float t = 0.0f;
      const Bounds& box = boxes[static_cast<std::size_t>(item)];
      ASSERT_TRUE(platform::ClipRayToBox(ray, box.min, box.max, limit, t)) << "item " << item << " is off the ray";
      if (nearest >= 0 && t == limit && item > nearest) return;
      nearest = item;
      limit = t;
    });
    ASSERT_EQ(nearest, expected.nearest) << "ray " << r;
    if (nearest >= 0) {
      ASSERT_EQ(nearestT, expected.nearestT) << "ray " << r;
    }
  }
}

// The form a cast uses on a collider's own box, three axes at once, must answer exactly as the
// plain one: the same boxes met and the same entry, to the last bit (ties between colliders
// are decided on equal entries).
TEST(ClipRayToBox, LanesGiveTheSameAnswerBitForBit) {
  std::mt19937 random(11);
  std::uniform_real_distribution<float> place(-3.0f, 3.0f);
  std::uniform_int_distribution<int> kind(0, 5);
  for (int r = 0; r < 20000; ++r) {
    glm::vec3 origin(place(random), place(random), place(random));
    glm::vec3 direction(place(random), place(random), place(random));
    glm::vec3 low(place(random), place(random), place(random));
    glm::vec3 high = low + glm::abs(glm::vec3(place(random), place(random), place(random)));
    switch (kind(random)) {
      case 0: direction.x = 0.0f; break;                      // parallel to an axis
      case 1: direction.y = r % 2 == 0 ? 1e-13f : 2e-12f; direction.z = -0.0f; break;  // about too small to divide by
      case 2: std::swap(low.z, high.z); break;                // an empty box
      case 3: origin = (low + high) * 0.5f; break;            // starting inside
      case 4: high.y = low.y; origin.y = low.y; direction.y = 0.0f; break;  // a flat box, grazed
      default: break;
    }
    const float tLimit = r % 4 == 0 ? 1e30f : 0.25f * static_cast<float>(r % 13);
    float plainT = -1.0f;
    const bool plain = platform::ClipRayToBox(PreparedRay(origin, direction), low, high, tLimit, plainT);
    float lanesT = -1.0f;
    using platform::ToLanes;
    const bool lanes = platform::ClipRayToBox(ToLanes(origin, 1.0f), ToLanes(direction, 0.0f), ToLanes(low, 0.0f),
                                              ToLanes(high, 0.0f), tLimit, lanesT);
    ASSERT_EQ(lanes, plain) << "case " << r;
    if (plain) {
      ASSERT_EQ(std::bit_cast<std::uint32_t>(lanesT), std::bit_cast<std::uint32_t>(plainT)) << "case " << r;
    }
  }
}

TEST(BoundsTree, FindsWhatAScanOfEveryBoxFinds) {
  for (const int count : {0, 1, 3, 4, 5, 40, 600}) {
    SCOPED_TRACE(count);
    std::mt19937 random(static_cast<unsigned>(count) + 7u);
    const std::vector<Bounds> boxes = StrewnBoxes(random, count);
    BoundsTree tree;
    tree.Build(count, [&boxes](int i) { return boxes[static_cast<std::size_t>(i)]; });
    ExpectSameAsScan(tree, boxes, random, 300);
  }
}

TEST(BoundsTree, FollowsMovedBoxesAndAsksForARebuildOnceLoose) {
  std::mt19937 random(42);
  std::vector<Bounds> boxes = StrewnBoxes(random, 300);
  BoundsTree tree;
  const auto boundsOf = [&boxes](int i) { return boxes[static_cast<std::size_t>(i)]; };
  tree.Build(static_cast<int>(boxes.size()), boundsOf);

  // A few boxes nudged: the tree stays tight enough.
  for (std::size_t i = 0; i < boxes.size(); i += 29) {
    boxes[i].min += glm::vec3(0.3f, 0.0f, -0.2f);
    boxes[i].max += glm::vec3(0.3f, 0.0f, -0.2f);
  }
  EXPECT_TRUE(tree.Refit(boundsOf));
  ExpectSameAsScan(tree, boxes, random, 200);

  // Every box thrown somewhere else: still correct, but too loose to keep.
  std::uniform_real_distribution<float> place(-10.0f, 10.0f);
  for (Bounds& box : boxes) {
    if (box.min.x > box.max.x) continue;
    const glm::vec3 shift(place(random), place(random), place(random));
    box.min += shift;
    box.max += shift;
  }
  EXPECT_FALSE(tree.Refit(boundsOf));
  ExpectSameAsScan(tree, boxes, random, 200);
}

}  // namespace
