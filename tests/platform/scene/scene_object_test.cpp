/*
 * Checks how scene objects turn Euler angles into rotations, combine placement and visibility down
 * a parent chain, and look up children and components. The angle tests go through QuatFromEuler
 * and back through EulerFromQuat. The tree tests build small hierarchies in a World under one
 * shared board, change an ancestor and read the descendants again, so that a world value or active
 * state left stale after an earlier read shows up.
 */
#include "platform/scene/scene_object.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/world/world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using platform::EulerFromQuat;
using platform::QuatFromEuler;
using platform::SceneObject;
using platform::World;

// An absolute margin, used alike for positions, scales and angles in degrees.
constexpr float kTolerance = 1e-3f;

void ExpectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// Same orientation: q and -q rotate alike.
void ExpectSameRotation(const glm::quat& actual, const glm::quat& expected) {
  // For unit quaternions the dot product is the cosine of half the angle between them, and the
  // absolute value folds q and -q together. A gap of 1e-5 from 1 allows about half a degree.
  EXPECT_NEAR(std::abs(glm::dot(actual, expected)), 1.0f, 1e-5f)
      << "actual (" << actual.w << ", " << actual.x << ", " << actual.y << ", " << actual.z << ")";
}

// Many angle triples describe one rotation, so a row pins which triple comes back, not only that
// the rotation survives.
struct EulerCase {
  glm::vec3 given;     // degrees as a designer might type them
  glm::vec3 expected;  // what EulerFromQuat gives back, each in [0, 360)
};

// GoogleTest finds this through argument-dependent lookup and shows the given angles in its
// messages instead of the raw bytes of the struct.
void PrintTo(const EulerCase& c, std::ostream* out) {
  *out << '(' << c.given.x << ", " << c.given.y << ", " << c.given.z << ')';
}

class EulerRoundTrip : public testing::TestWithParam<EulerCase> {};

// Goes from angles to a quaternion, back to angles, and to a quaternion once more. The last step
// compares rotations rather than angles, so it holds even where the angles come back in another
// form.
TEST_P(EulerRoundTrip, GivesAnglesInRangeThatRebuildTheSameRotation) {
  const glm::quat q = QuatFromEuler(GetParam().given);
  const glm::vec3 angles = EulerFromQuat(q);
  for (int axis = 0; axis < 3; ++axis) {
    EXPECT_GE(angles[axis], 0.0f);
    // 360 itself is out of range. For the row with -1e-5, adding 360 in float rounds to exactly
    // 360, since neighbouring floats there lie about 3e-5 apart, so a plain wrap would fail here.
    EXPECT_LT(angles[axis], 360.0f);
  }
  ExpectNear(angles, GetParam().expected);
  ExpectSameRotation(QuatFromEuler(angles), q);
}

// An x past 90 is rewritten as 180 - x with y and z moved by 180: {155, 230, -70} gives 25, then
// 410 or 50, then 110. At x 90 or 270, y and z turn about one axis, so z comes back as 0 and y
// holds y - z when up (0 - 25 is 335) or y + z when down (10 + 30 is 40).
INSTANTIATE_TEST_SUITE_P(Table, EulerRoundTrip,
                         testing::Values(EulerCase{{0, 0, 0}, {0, 0, 0}},            //
                                         EulerCase{{-73, 0, 0}, {287, 0, 0}},        // negative pitch wraps
                                         EulerCase{{155, 230, -70}, {25, 50, 110}},  // x past 90 flips y and z
                                         EulerCase{{0, 90, -140}, {0, 90, 220}},     //
                                         EulerCase{{30, -45, 10}, {30, 315, 10}},    //
                                         EulerCase{{0, 0, -360}, {0, 0, 0}},         // a full turn is no turn
                                         EulerCase{{0, 0, -1e-5f}, {0, 0, 0}},       // never 360 itself
                                         EulerCase{{90, 0, 0}, {90, 0, 0}},          // gimbal lock, up
                                         EulerCase{{-90, 0, 0}, {270, 0, 0}},        // gimbal lock, down
                                         EulerCase{{90, 40, 0}, {90, 40, 0}},        // lock: y carries the turn
                                         EulerCase{{90, 0, 25}, {90, 335, 0}},       // lock: z folds into y
                                         EulerCase{{-90, 10, 30}, {270, 40, 0}}),
                         testsupport::CaseName());  // lock down: y + z

TEST(Euler, AppliesZThenXThenY) {
  // z first: +x turns 90 about z to +y; then 90 about x takes +y to +z; then y turns +z to +x.
  const glm::vec3 moved = QuatFromEuler({90, 90, 90}) * glm::vec3(1, 0, 0);
  // The reverse order, y then x then z, would take +x to -z, then to +y, then to -x, and so give
  // (-1, 0, 0).
  ExpectNear(moved, {1, 0, 0});
  // Single turns pin the direction of a positive angle, which the combined turn above can't show
  // on its own.
  ExpectNear(QuatFromEuler({0, 90, 0}) * glm::vec3(0, 0, 1), {1, 0, 0});
  ExpectNear(QuatFromEuler({90, 0, 0}) * glm::vec3(0, 1, 0), {0, 0, 1});
}

class SceneTree : public testing::Test {
 protected:
  // Must stay declared before board, whose initialiser calls into it.
  World world;
  SceneObject& board = world.CreateObject("board");
};

// The second argument of SetParent picks what survives the move: true keeps the world placement
// and recomputes the local values, false keeps the local values and lets the world placement
// change.
TEST_F(SceneTree, SetParentKeepsWorldPlacementOrLocalValues) {
  board.SetPosition({10, 0, 0});
  board.SetEulerAngles({0, 90, 0});
  board.SetLocalScale({2, 2, 2});
  SceneObject& hammer = world.CreateObject("hammer");
  hammer.SetPosition({10, 0, 4});
  hammer.SetEulerAngles({0, 90, 0});

  hammer.SetParent(&board, true);
  ExpectNear(hammer.Position(), {10, 0, 4});
  ExpectNear(hammer.LocalPosition(), {-2, 0, 0});  // 4 along world z is local -x, halved
  ExpectNear(hammer.LocalEulerAngles(), {0, 0, 0});
  // The world scale of 1 under a parent scaled by 2 needs a local scale of 1 / 2.
  ExpectNear(hammer.LocalScale(), {0.5f, 0.5f, 0.5f});
  ExpectNear(hammer.LossyScale(), {1, 1, 1});

  SceneObject& nail = world.CreateObject("nail");
  nail.SetLocalPosition({1, 0, 0});
  nail.SetParent(&board, false);
  ExpectNear(nail.LocalPosition(), {1, 0, 0});
  // The kept local offset of 1 is doubled by the board's scale, and the board's turn sends +x to
  // world -z, so z is -2.
  ExpectNear(nail.Position(), {10, 0, -2});

  nail.SetParent(nullptr, true);
  ExpectNear(nail.Position(), {10, 0, -2});
  ExpectNear(nail.LossyScale(), {2, 2, 2});
  EXPECT_EQ(nail.Parent(), nullptr);
}

// Reads the hammer's position between changes made one and two levels above it, so each change has
// to reach a value that was already computed.
TEST_F(SceneTree, WorldPlacementFollowsEveryAncestorChange) {
  SceneObject& pin = world.CreateObject("pin", &board);
  SceneObject& hammer = world.CreateObject("hammer", &pin);
  hammer.SetLocalPosition({0, 1, 0});
  ExpectNear(hammer.Position(), {0, 1, 0});  // cached now

  board.SetLocalPosition({5, 0, 0});
  ExpectNear(hammer.Position(), {5, 1, 0});
  pin.SetLocalEulerAngles({0, 0, 90});  // local +y turns to world -x
  // The pin sits at x 5 and the offset of 1 now points to -x: 5 - 1 = 4. The scale of 3 set next
  // stretches the offset but not the board's own position: 5 - 3 = 2.
  ExpectNear(hammer.Position(), {4, 0, 0});
  board.SetLocalScale({3, 3, 3});
  ExpectNear(hammer.Position(), {2, 0, 0});
  // A direction keeps length 1 even under the scale of 3.
  ExpectNear(hammer.Up(), {-1, 0, 0});

  // The setter has to undo the board's scale and the pin's turn: the local position becomes 5 / 3
  // along y, which is -5 along world x.
  hammer.SetPosition({0, 0, 0});
  ExpectNear(hammer.Position(), {0, 0, 0});
  ExpectNear(hammer.InverseTransformPoint(hammer.TransformPoint({1, 2, 3})), {1, 2, 3});
}

TEST_F(SceneTree, ZeroScaledParentGivesFiniteLocalValues) {
  // Hammers shrink to nothing at the end of their flight while code still moves them.
  SceneObject& hammer = world.CreateObject("hammer", &board);
  board.SetLocalScale({0, 0, 0});
  // Undoing a scale of 0 by plain division would give infinity or NaN, which would then spread to
  // whatever reads the local position.
  hammer.SetPosition({3, 3, 3});
  for (int axis = 0; axis < 3; ++axis) EXPECT_TRUE(std::isfinite(hammer.LocalPosition()[axis]));
  // Under a zero scale each local offset collapses onto the board's origin, so the requested (3,
  // 3, 3) can't be reached.
  ExpectNear(hammer.Position(), {0, 0, 0});
}

TEST_F(SceneTree, RefusesToParentIntoItsOwnSubtree) {
  testsupport::LogCapture log;
  SceneObject& pin = world.CreateObject("pin", &board);
  // The pin is the board's child, so this would close a loop in the parent chain. Both refused
  // calls leave the tree as it was and log one error each.
  board.SetParent(&pin);
  board.SetParent(&board);
  EXPECT_EQ(board.Parent(), nullptr);
  EXPECT_EQ(pin.Parent(), &board);
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "scene").size(), 2u);
}

TEST_F(SceneTree, ChildrenBySiblingIndexAndPath) {
  SceneObject& a = world.CreateObject("a", &board);
  SceneObject& b = world.CreateObject("b", &board);
  SceneObject& c = world.CreateObject("c", &board);
  // The inner call makes "inner" under a, and "target" becomes its child, three levels below the
  // board.
  SceneObject& deep = world.CreateObject("target", &world.CreateObject("inner", &a));
  EXPECT_EQ(board.ChildCount(), 3);
  EXPECT_EQ(board.GetChild(1), &b);
  EXPECT_EQ(board.GetChild(3), nullptr);
  EXPECT_EQ(board.GetChild(-1), nullptr);

  // The order is now c, a, b, so a moves from 0 to 1.
  c.SetSiblingIndex(0);
  EXPECT_EQ(board.GetChild(0), &c);
  EXPECT_EQ(a.SiblingIndex(), 1);
  b.SetSiblingIndex(99);  // clamps to the end
  EXPECT_EQ(b.SiblingIndex(), 2);

  // A bare name is searched for below the direct children too, while a name with slashes is
  // followed step by step from the board.
  EXPECT_EQ(board.FindChild("target"), &deep);
  EXPECT_EQ(board.FindChild("a/inner/target"), &deep);
  EXPECT_EQ(board.FindChild("b/inner/target"), nullptr);
  EXPECT_EQ(board.FindChild("missing"), nullptr);
}

TEST_F(SceneTree, ActiveInHierarchyFollowsAncestors) {
  SceneObject& pin = world.CreateObject("pin", &board);
  SceneObject& hammer = world.CreateObject("hammer", &pin);
  board.SetActive(false);
  EXPECT_TRUE(hammer.ActiveSelf());
  EXPECT_FALSE(hammer.ActiveInHierarchy());
  board.SetActive(true);
  pin.SetActive(false);
  EXPECT_FALSE(hammer.ActiveInHierarchy());
  // Leaving the hidden pin for the active board is enough to show the hammer again; its own flag
  // was never cleared.
  hammer.SetParent(&board);
  EXPECT_TRUE(hammer.ActiveInHierarchy());
}

// Moves and toggles whole branches, so the state must reach objects several levels below the one
// that was touched, and objects created later must take it from their parent.
TEST_F(SceneTree, ActiveInHierarchyFollowsWholeSubtreesAsTheyMove) {
  SceneObject& shelf = world.CreateObject("shelf");
  SceneObject& pin = world.CreateObject("pin", &board);
  SceneObject& hammer = world.CreateObject("hammer", &pin);
  SceneObject& head = world.CreateObject("head", &hammer);
  shelf.SetActive(false);
  pin.SetParent(&shelf);
  EXPECT_FALSE(head.ActiveInHierarchy());
  hammer.SetActive(false);
  shelf.SetActive(true);
  EXPECT_TRUE(pin.ActiveInHierarchy());
  EXPECT_FALSE(head.ActiveInHierarchy());  // its own parent is still hidden
  hammer.SetActive(true);
  EXPECT_TRUE(head.ActiveInHierarchy());
  SceneObject& late = world.CreateObject("late", &head);
  EXPECT_TRUE(late.ActiveInHierarchy());
  board.SetActive(false);
  pin.SetParent(&board, false);
  EXPECT_FALSE(late.ActiveInHierarchy());
  EXPECT_FALSE(world.CreateObject("born hidden", &late).ActiveInHierarchy());
}

struct Marker : platform::Component {
  explicit Marker(int id) : id(id) {}
  int id;
};
struct Other : platform::Component {};

// Looks for components downwards and upwards from an object, with and without the flag that
// includes hidden objects.
TEST_F(SceneTree, ComponentLookUpsSearchDepthFirstAndSkipHiddenObjects) {
  SceneObject& first = world.CreateObject("first", &board);
  SceneObject& firstChild = world.CreateObject("firstChild", &first);
  SceneObject& second = world.CreateObject("second", &board);
  firstChild.AddComponent<Marker>(1);
  second.AddComponent<Marker>(2);
  second.AddComponent<Marker>(3);

  EXPECT_EQ(board.GetComponentInChildren<Marker>()->id, 1);  // depth first
  first.SetActive(false);
  EXPECT_EQ(board.GetComponentInChildren<Marker>()->id, 2);
  EXPECT_EQ(board.GetComponentInChildren<Marker>(true)->id, 1);
  // Both hits are on second, as one object may carry several components of a type.
  EXPECT_EQ(board.GetComponentsInChildren<Marker>().size(), 2u);
  EXPECT_EQ(board.GetComponentsInChildren<Marker>(true).size(), 3u);
  EXPECT_EQ(firstChild.GetComponentInChildren<Marker>(), nullptr);  // it is hidden itself
  EXPECT_EQ(second.GetComponents<Marker>().size(), 2u);
  EXPECT_EQ(second.GetComponent<Other>(), nullptr);

  board.AddComponent<Other>();
  EXPECT_EQ(second.GetComponentInParent<Other>(), board.GetComponent<Other>());
  EXPECT_EQ(second.GetComponentInParent<Marker>()->id, 2);  // itself first
  board.SetActive(false);
  // Hiding the board hides second as well, so the plain upward search finds nothing.
  EXPECT_EQ(second.GetComponentInParent<Other>(), nullptr);
  EXPECT_EQ(second.GetComponentInParent<Other>(true), board.GetComponent<Other>());
}

TEST_F(SceneTree, FindSeesActiveObjectsOnly) {
  SceneObject& pin = world.CreateObject("pin", &board);
  SceneObject& hammer = world.CreateObject("hammer", &pin);
  EXPECT_EQ(world.Find("hammer"), &hammer);
  pin.SetActive(false);
  EXPECT_EQ(world.Find("hammer"), nullptr);
  pin.SetActive(true);
  // A destroyed object must drop out of Find at once, without a frame in between.
  world.Destroy(hammer);
  EXPECT_EQ(world.Find("hammer"), nullptr);
  EXPECT_EQ(world.Find("board"), &board);
}

}  // namespace
