// Ray casts over a busy scene against a plain scan of every collider: the broad phase must find
// exactly the nearest collider a scan finds, while colliders move, hide, go and come.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/log_capture.h"

namespace {

using platform::BoxCollider;
using platform::SceneObject;
using platform::World;

/// The nearest collider along the ray by a scan of all of them in their own local space; of
/// equal distances, the one made first.
struct ScanHit {
  const BoxCollider* collider = nullptr;
  float distance = 0.0f;
};

ScanHit ScanEveryCollider(const std::vector<const BoxCollider*>& colliders, glm::vec3 origin, glm::vec3 direction,
                          float maxDistance) {
  ScanHit best;
  const float length = glm::length(direction);
  for (const BoxCollider* collider : colliders) {
    if (!collider->IsActiveAndEnabled() || collider->Object().IsBeingDestroyed()) continue;
    const glm::mat4 toLocal = collider->Object().WorldToLocal();
    if (std::abs(glm::determinant(glm::mat3(collider->Object().LocalToWorld()))) <= 1e-12f) continue;
    const platform::PreparedRay local(glm::vec3(toLocal * glm::vec4(origin, 1.0f)),
                                      glm::vec3(toLocal * glm::vec4(direction, 0.0f)));
    const glm::vec3 half = glm::abs(collider->Size()) * 0.5f;
    float t = 0.0f;
    if (!platform::ClipRayToBox(local, collider->Center() - half, collider->Center() + half, maxDistance / length, t))
      continue;
    if (best.collider == nullptr || t * length < best.distance - 1e-5f) best = {collider, t * length};
  }
  return best;
}

class RaycastScene : public testing::Test {
 protected:
  RaycastScene() : random_(2024) {
    // Pins with groups with hammers, turned and stretched, so that world boxes nest three
    // levels deep; every fifth one has a twin in exactly the same place made right after it.
    for (int i = 0; i < 240; ++i) {
      SceneObject& pin = world_.CreateObject("pin");
      pin.SetPosition({Coordinate(), Coordinate() * 0.2f, Coordinate()});
      pin.SetLocalEulerAngles({Angle(), Angle(), 0.0f});
      pins_.push_back(&pin);
      AddHammer(pin, i, "");
      if (i % 5 == 0) AddHammer(pin, i, " twin");
    }
  }

  void AddHammer(SceneObject& pin, int i, const std::string& suffix) {
    SceneObject& hammer = world_.CreateObject("hammer-" + std::to_string(i) + suffix, &pin);
    hammer.SetLocalScale({0.4f + 0.1f * static_cast<float>(i % 4), 0.3f, 2.2f});
    auto& collider = hammer.AddComponent<BoxCollider>();
    if (i % 7 == 0) collider.SetCenter({0.0f, 0.5f, 0.0f});
    colliders_.push_back(&collider);
  }

  float Coordinate() { return std::uniform_real_distribution<float>(-10.0f, 10.0f)(random_); }
  float Angle() { return std::uniform_real_distribution<float>(0.0f, 360.0f)(random_); }

  /// Rays from above, from the side and from inside the crowd, some with a short reach.
  void ExpectSameAsScan(int rays) {
    for (int r = 0; r < rays; ++r) {
      const glm::vec3 origin(Coordinate(), r % 2 == 0 ? 20.0f : Coordinate() * 0.2f, Coordinate());
      glm::vec3 direction = r % 2 == 0 ? glm::vec3(Coordinate() * 0.05f, -1.0f, 0.0f)
                                       : glm::vec3(Coordinate(), Coordinate() * 0.1f, Coordinate());
      if (r % 9 == 0) direction = {0.0f, -3.0f, 0.0f};
      const float reach = r % 4 == 0 ? 3.0f : platform::Physics::kNoLimit;
      const platform::RaycastHit hit = world_.GetPhysics().Raycast(origin, direction, reach);
      const ScanHit expected = ScanEveryCollider(colliders_, origin, direction, reach);
      ASSERT_EQ(hit.collider, expected.collider)
          << "ray " << r << ": " << (hit ? hit.collider->Object().Name() : "nothing") << " instead of "
          << (expected.collider ? expected.collider->Object().Name() : "nothing");
      if (hit) {
        EXPECT_NEAR(hit.distance, expected.distance, 1e-4f) << "ray " << r;
      }
    }
  }

  World world_;
  std::mt19937 random_;
  std::vector<SceneObject*> pins_;
  std::vector<const BoxCollider*> colliders_;
};

TEST_F(RaycastScene, FindsTheNearestColliderAScanFinds) { ExpectSameAsScan(600); }

TEST_F(RaycastScene, FollowsCollidersThatMoveHideGoAndCome) {
  for (int round = 0; round < 6; ++round) {
    SCOPED_TRACE(round);
    for (std::size_t i = static_cast<std::size_t>(round); i < pins_.size(); i += 6) {
      SceneObject& pin = *pins_[i];
      switch ((i / 6 + static_cast<std::size_t>(round)) % 4) {
        case 0: pin.SetPosition(pin.Position() + glm::vec3(Coordinate() * 0.3f, 0.0f, Coordinate() * 0.3f)); break;
        case 1: pin.SetActive(!pin.ActiveSelf()); break;
        case 2: pin.GetChild(0)->GetComponent<BoxCollider>()->SetSize({1.0f, 2.0f, 0.5f}); break;
        default: pin.SetLocalEulerAngles({0.0f, Angle(), 0.0f}); break;
      }
    }
    // Half the casts before the frame ends (the moves are seen at once), half after it.
    ExpectSameAsScan(80);
    if (round == 2) {
      for (std::size_t i = 1; i < 60; i += 2) {
        for (const BoxCollider* collider : pins_[i]->GetComponentsInChildren<BoxCollider>(true))
          std::erase(colliders_, collider);
        world_.Destroy(*pins_[i]);
      }
      ExpectSameAsScan(80);
      world_.Step();
      pins_.erase(pins_.begin(), pins_.begin() + 60);
      for (int i = 0; i < 30; ++i) {
        SceneObject& pin = world_.CreateObject("late pin");
        pin.SetPosition({Coordinate(), 0.0f, Coordinate()});
        AddHammer(pin, 1000 + i, "");
      }
    }
    world_.Step();
    ExpectSameAsScan(80);
  }
}

// A remembered cast must answer as a fresh cast would after anything that changes the answer.
TEST(RepeatedCast, AnswersAsAFreshCastAfterEveryChange) {
  World world;
  SceneObject& pin = world.CreateObject("pin");
  SceneObject& far = world.CreateObject("far", &pin);
  far.SetLocalPosition({0.0f, 0.0f, 6.0f});
  auto& farCollider = far.AddComponent<BoxCollider>();
  platform::RepeatedCast cast;
  const glm::vec3 origin(0.0f);
  const glm::vec3 direction(0.0f, 0.0f, 2.0f);
  std::vector<std::function<void()>> changes = {
      [] {},
      [&] { pin.SetLocalPosition({0.0f, 3.0f, 0.0f}); },
      [&] { pin.SetLocalPosition({0.0f, 0.0f, 0.0f}); },
      [&] { farCollider.SetSize({1.0f, 1.0f, 9.0f}); },
      [&] { farCollider.SetEnabled(false); },
      [&] { farCollider.SetEnabled(true); },
      [&] { world.CreateObject("near").AddComponent<BoxCollider>().SetCenter({0.0f, 0.0f, 1.0f}); },
      [&] { world.Destroy(*world.Find("near")); },
      [&] { world.Step(); },
      [&] { pin.SetActive(false); },
      [&] { pin.SetActive(true); },
      [&] { far.SetLocalScale(glm::vec3(0.0f)); },
  };
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    for (int again = 0; again < 2; ++again) {
      const platform::RaycastHit remembered = cast.Raycast(world.GetPhysics(), origin, direction, 20.0f);
      const platform::RaycastHit fresh = world.GetPhysics().Raycast(origin, direction, 20.0f);
      ASSERT_EQ(remembered.collider, fresh.collider) << "change " << i;
      ASSERT_EQ(remembered.distance, fresh.distance) << "change " << i;
    }
  }
  // Another ray is another question.
  EXPECT_FALSE(cast.Raycast(world.GetPhysics(), origin, {0.0f, 1.0f, 0.0f}, 20.0f));
}

TEST(RepeatedCast, AnInvalidRayIsReportedEachTimeItIsAsked) {
  testsupport::LogCapture log;
  World world;
  platform::RepeatedCast cast;
  EXPECT_FALSE(cast.Raycast(world.GetPhysics(), glm::vec3(0.0f), glm::vec3(0.0f), 5.0f));
  EXPECT_FALSE(cast.Raycast(world.GetPhysics(), glm::vec3(0.0f), glm::vec3(0.0f), 5.0f));
  EXPECT_EQ(log.Messages(platform::LogLevel::Error, "physics").size(), 2u);
}

}  // namespace
