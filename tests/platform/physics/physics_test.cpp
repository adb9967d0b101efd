/*
 * Checks ray casts and contacts through a real World filled with box colliders. The cast cases are
 * a table: a builder fills the world, a ray leaves the origin, and the tag, distance and point of
 * the hit are compared, with separate tests for changes between casts, freed colliders and a zero
 * direction. The contact tests share a fixture with a crate above a floor; they advance the world
 * by frames and read the names that recorder components on both objects collected.
 */
#include "platform/physics/physics.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using platform::BoxCollider;
using platform::Physics;
using platform::Ref;
using platform::Rigidbody;
using platform::SceneObject;
using platform::World;

constexpr float kTolerance = 1e-3f;

// The position is local, so under a parent it is relative to that parent. The tag doubles as the
// object's name, which the contact tests compare. The collider keeps its default unit size:
// centred at z 5 its near face is at 4.5.
SceneObject& AddBox(World& world, const std::string& tag, glm::vec3 position, SceneObject* parent = nullptr) {
  SceneObject& object = world.CreateObject(tag, parent);
  object.SetTag(tag);
  object.SetLocalPosition(position);
  object.AddComponent<BoxCollider>();
  return object;
}

// ---- ray casts ------------------------------------------------------------------

struct RayCase {
  const char* name;
  std::function<void(World&)> build;  // a world in which the ray starts at the origin
  glm::vec3 direction;
  // In world units, whatever the length of direction.
  float maxDistance;
  std::string expectedTag;  // empty: nothing is hit
  float expectedDistance;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// RayCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RayCase& c, std::ostream* out) { *out << c.name; }

class RaycastTable : public testing::TestWithParam<RayCase> {};

TEST_P(RaycastTable, FindsTheNearestLiveColliderWithinTheLimit) {
  World world;
  GetParam().build(world);
  const platform::RaycastHit hit = world.GetPhysics().Raycast(glm::vec3(0.0f), GetParam().direction, GetParam().maxDistance);
  if (GetParam().expectedTag.empty()) {
    // The streamed text is evaluated only when the check fails, so the collider is not
    // dereferenced on a miss.
    EXPECT_FALSE(hit) << "hit " << hit.collider->Object().Tag();
    return;
  }
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->Object().Tag(), GetParam().expectedTag);
  EXPECT_NEAR(hit.distance, GetParam().expectedDistance, kTolerance);
  // The ray starts at the origin, so the hit point is the unit direction times the distance: {0,
  // 0, 40} with 4.5 gives {0, 0, 4.5}.
  const glm::vec3 expectedPoint = glm::normalize(GetParam().direction) * GetParam().expectedDistance;
  EXPECT_NEAR(glm::distance(hit.point, expectedPoint), 0.0f, kTolerance);
}

// The farther box is made first, so a cast that returned the first collider it met would fail. The
// near faces are at 8.5 and 4.5.
void FarAndNear(World& world) {
  AddBox(world, "Far", {0, 0, 9});
  AddBox(world, "Near", {0, 0, 5});
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RaycastTable,
    testing::Values(
        RayCase{"NearestOfTwo", FarAndNear, {0, 0, 1}, Physics::kNoLimit, "Near", 4.5f},
        RayCase{"DirectionNeedNotBeUnit", FarAndNear, {0, 0, 40}, Physics::kNoLimit, "Near", 4.5f},
        RayCase{"BoxBehindTheOrigin", [](World& w) { AddBox(w, "Behind", {0, 0, -5}); }, {0, 0, 1},
                Physics::kNoLimit, "", 0},
        RayCase{"BeyondTheLimit", FarAndNear, {0, 0, 1}, 4.4f, "", 0},
        RayCase{"LimitIsInWorldUnitsForALongDirection", FarAndNear, {0, 0, 10}, 4.4f, "", 0},
        RayCase{"LimitReachingTheFace", FarAndNear, {0, 0, 1}, 4.5f, "Near", 4.5f},
        RayCase{"StartingInside", [](World& w) { AddBox(w, "Around", {0.2f, 0, 0.3f}); }, {1, 0, 0}, 0.0f,
                "Around", 0.0f},
        RayCase{"HiddenParentSkipsItsCollider",
                [](World& w) {
                  SceneObject& panel = w.CreateObject("panel");
                  AddBox(w, "HiddenNear", {0, 0, 5}, &panel);
                  panel.SetActive(false);
                  AddBox(w, "Far", {0, 0, 9});
                },
                {0, 0, 1}, Physics::kNoLimit, "Far", 8.5f},
        RayCase{"DisabledColliderSkipped",
                [](World& w) {
                  FarAndNear(w);
                  w.Find("Near")->GetComponent<BoxCollider>()->SetEnabled(false);
                },
                {0, 0, 1}, Physics::kNoLimit, "Far", 8.5f},
        RayCase{"DestroyedThisFrameSkipped",
                [](World& w) {
                  FarAndNear(w);
                  // No Step follows, so the cast runs in the same frame as the Destroy and has to
                  // skip the box already.
                  w.Destroy(*w.Find("Near"));
                },
                {0, 0, 1}, Physics::kNoLimit, "Far", 8.5f},
        // Turned a quarter about y and stretched 3x along its own x: 3 deep along world z, 1 wide.
        RayCase{"RotatedAndScaledBoxDepth",
                [](World& w) {
                  SceneObject& box = AddBox(w, "Turned", {0, 0, 10});
                  box.SetLocalEulerAngles({0, 90, 0});
                  box.SetLocalScale({3, 1, 1});
                },
                {0, 0, 1}, Physics::kNoLimit, "Turned", 8.5f},
        RayCase{"RotatedAndScaledBoxIsNarrowNow",
                [](World& w) {
                  // After the quarter turn the box spans x 0.2 to 1.2 and the ray at x 0 misses.
                  // Had the stretch stayed along world x, it would span -0.8 to 2.2 and be hit.
                  SceneObject& box = AddBox(w, "Turned", {0.7f, 0, 10});
                  box.SetLocalEulerAngles({0, 90, 0});
                  box.SetLocalScale({3, 1, 1});
                },
                {0, 0, 1}, Physics::kNoLimit, "", 0},
        // A 2 x 1 footprint turned 45 degrees: its short side limits the entry to 0.5*sqrt(2) before the centre.
        RayCase{"DiagonalBox",
                [](World& w) {
                  SceneObject& box = AddBox(w, "Diagonal", {0, 0, 10});
                  box.SetLocalEulerAngles({0, 45, 0});
                  box.SetLocalScale({2, 1, 1});
                },
                {0, 0, 1}, Physics::kNoLimit, "Diagonal", 10.0f - 0.70711f},
        RayCase{"ParentScaleMovesCentreAndGrowsSize",
                [](World& w) {
                  SceneObject& parent = w.CreateObject("parent");
                  parent.SetLocalPosition({0, 0, 10});
                  parent.SetLocalScale(glm::vec3(2.0f));
                  SceneObject& child = AddBox(w, "Child", {0, 0, 0}, &parent);
                  // The parent's scale doubles the offset as well as the size: the centre is at 10
                  // + 2 * 1 = 12, the half depth is 1, and the entry is at 11.
                  child.GetComponent<BoxCollider>()->SetCenter({0, 0, 1});
                },
                {0, 0, 1}, Physics::kNoLimit, "Child", 11.0f},
        RayCase{"SquashedToNothingIsNotHit",
                [](World& w) { AddBox(w, "Gone", {0, 0, 5}).SetLocalScale(glm::vec3(0.0f)); }, {0, 0, 1},
                Physics::kNoLimit, "", 0}),
    [](const testing::TestParamInfo<RayCase>& info) { return std::string(info.param.name); });

TEST(Raycast, SeesEveryChangeMadeSinceTheLastCastInTheSameFrame) {
  World world;
  SceneObject& pin = world.CreateObject("pin");
  SceneObject& box = AddBox(world, "Mover", {0, 0, 5}, &pin);
  const auto hits = [&world] { return static_cast<bool>(world.GetPhysics().Raycast(glm::vec3(0.0f), {0, 0, 1})); };
  ASSERT_TRUE(hits());
  // Now spans x 2.5 to 3.5, off the ray.
  box.SetPosition({3, 0, 5});
  EXPECT_FALSE(hits());
  // A half width of 3.5 around x 3 reaches from -0.5 to 6.5, so the ray meets it again without the
  // object moving.
  box.GetComponent<BoxCollider>()->SetSize({7, 1, 1});
  EXPECT_TRUE(hits());
  // Moves the box only through its parent: it now spans y 3.5 to 4.5.
  pin.SetLocalPosition({0, 4, 0});
  EXPECT_FALSE(hits());
  pin.SetLocalPosition({0, 0, 0});
  pin.SetActive(false);
  EXPECT_FALSE(hits());
  pin.SetActive(true);
  EXPECT_TRUE(hits());
}

TEST(Raycast, ColliderFreedAtTheEndOfTheFrameIsForgotten) {
  World world;
  SceneObject& box = AddBox(world, "Short", {0, 0, 5});
  world.Destroy(box);
  // Ends the frame, so the cast below runs after the box is gone. A stale entry for it would win,
  // being nearer than the new one.
  world.Step();
  AddBox(world, "Long", {0, 0, 9});
  const platform::RaycastHit hit = world.GetPhysics().Raycast(glm::vec3(0.0f), {0, 0, 1});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit.collider->Object().Tag(), "Long");
}

TEST(Raycast, ZeroDirectionHitsNothingAndSaysSo) {
  testsupport::LogCapture log;
  World world;
  // Surrounds the origin, where a valid ray would hit at distance 0, so the miss can come only
  // from the direction.
  AddBox(world, "Around", {0, 0, 0});
  EXPECT_FALSE(world.GetPhysics().Raycast(glm::vec3(0.0f), glm::vec3(0.0f)));
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "physics").size(), 1u);
}

// ---- contacts -------------------------------------------------------------------

class ContactRecorder : public platform::Component {
 public:
  std::vector<std::string> touched;
  std::function<void(ContactRecorder&)> onContact;
  // Records before calling the hook, because the hook may destroy the object this component
  // belongs to.
  void OnContact(const platform::Contact& contact) override {
    touched.push_back(contact.other->Name());
    if (onContact) onContact(*this);
  }
};

class Contacts : public testing::Test {
 protected:
  // Runs after the member initialisers, which have already made both boxes at the origin; the
  // crate is lifted clear before the first step. Its bottom starts at 1.5, one unit above the
  // floor's top. The floor gets no Rigidbody.
  Contacts() {
    floor_.SetLocalScale({10, 1, 10});
    floorRecorder_ = &floor_.AddComponent<ContactRecorder>();
    crate_.SetLocalPosition({0, 2, 0});
    crateBody_ = &crate_.AddComponent<Rigidbody>();
    crateRecorder_ = &crate_.AddComponent<ContactRecorder>();
  }
  void StepSeconds(double seconds) {
    // Counts 60 steps to a second. Adding 0.5 rounds to the nearest frame, so a product just below
    // a whole number does not lose one: 0.1 gives 6.
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0 + 0.5); ++frame) world_.Step();
  }

  World world_;
  SceneObject& floor_ = AddBox(world_, "floor", {0, 0, 0});
  SceneObject& crate_ = AddBox(world_, "crate", {0, 0, 0});
  Rigidbody* crateBody_ = nullptr;
  ContactRecorder* floorRecorder_ = nullptr;
  ContactRecorder* crateRecorder_ = nullptr;
};

TEST_F(Contacts, AFallingBodyTouchesOnceAndComesToRest) {
  StepSeconds(2.0);
  EXPECT_EQ(crateRecorder_->touched, std::vector<std::string>{"floor"});
  EXPECT_EQ(floorRecorder_->touched, std::vector<std::string>{"crate"});
  // Resting on the floor's top face (y 0.5) with its own half height of 0.5.
  EXPECT_NEAR(crate_.Position().y, 1.0f, 0.01f);
  EXPECT_NEAR(crateBody_->velocity.y, 0.0f, 0.5f);
}

TEST_F(Contacts, TouchingAgainNeedsTheBodiesToComeApartFirst) {
  StepSeconds(2.0);
  // Lifting the crate ends the first contact, and clearing the velocity makes the second fall
  // start from rest.
  crate_.SetPosition({0, 3, 0});
  crateBody_->velocity = glm::vec3(0.0f);
  StepSeconds(2.0);
  EXPECT_EQ(crateRecorder_->touched, (std::vector<std::string>{"floor", "floor"}));
  EXPECT_EQ(floorRecorder_->touched, (std::vector<std::string>{"crate", "crate"}));
}

TEST_F(Contacts, KinematicBodyStaysWhereCodePutsItAndStillTouches) {
  crateBody_->isKinematic = true;
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(crate_.Position().y, 2.0f);
  EXPECT_TRUE(crateRecorder_->touched.empty());
  crate_.SetPosition({0, 0.8f, 0});  // overlaps the floor by 0.2
  StepSeconds(0.5);
  EXPECT_FLOAT_EQ(crate_.Position().y, 0.8f);
  // One entry after 30 steps of steady overlap: a lasting contact is not reported again.
  EXPECT_EQ(crateRecorder_->touched, std::vector<std::string>{"floor"});
}

TEST_F(Contacts, ABodyThatRemovesItselfOnContactIsGoneWithoutHarm) {
  Ref<SceneObject> crate = crate_;
  // Destroys the crate from inside its own contact callback. The floor must still hear of the
  // touch, and the check reads the floor's recorder because the crate's goes with the crate.
  crateRecorder_->onContact = [this](ContactRecorder& self) { world_.Destroy(self.Object()); };
  StepSeconds(2.0);
  EXPECT_FALSE(crate);
  EXPECT_EQ(floorRecorder_->touched, std::vector<std::string>{"crate"});
}

TEST_F(Contacts, TiltedBoxesApartAlongTheirOwnFacesDoNotTouch) {
  // Both turned 45 degrees about z, side by side along their common diagonal axis: their world
  // bounds overlap, their boxes do not.
  crateBody_->isKinematic = true;
  floor_.SetLocalScale(glm::vec3(1.0f));
  floor_.SetLocalEulerAngles({0, 0, 45});
  crate_.SetLocalEulerAngles({0, 0, 45});
  // The floor is at the origin, so the centres are 1.05 apart along the shared axis, a gap of 0.05
  // between unit cubes. In world x and y that is only about 0.74, less than the 1.41 width of the
  // tilted bounds.
  crate_.SetPosition(floor_.Right() * 1.05f);
  StepSeconds(0.1);
  EXPECT_TRUE(crateRecorder_->touched.empty());
  // At 0.95 the cubes overlap by 0.05 along that same axis.
  crate_.SetPosition(floor_.Right() * 0.95f);
  StepSeconds(0.1);
  EXPECT_EQ(crateRecorder_->touched, std::vector<std::string>{"floor"});
}

}  // namespace
