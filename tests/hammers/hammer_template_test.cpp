/*
 * Checks the meshes and templates registered for hammers against what other code relies on: the
 * drawn handle width, the components and children of a hammer group, and particle bursts that
 * clean up after themselves. Each test registers the resources in an empty world and then looks
 * them up by name, in that order, and the template tests also instantiate what they find. No board
 * or running game is needed.
 */
#include "hammers/hammer_template.h"

#include <algorithm>
#include <cmath>

#include <gtest/gtest.h>

#include "art/hammer_art.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/shake_effect.h"
#include "platform/physics/physics.h"
#include "platform/resources/mesh.h"
#include "platform/render/render.h"
#include "platform/world/world.h"

namespace {

using namespace tapwright::hammer_shape;

// The level tool judges what a player sees by the handle's width from above: the drawn bar
// between its grip bands and the head is that wide, to a thousandth.
TEST(HammerTemplate, DrawsTheHandleAsWideAsTheBoardMeasuresIt) {
  platform::World world;
  tapwright::RegisterHammerMeshes(world.GetResources());
  const std::shared_ptr<const platform::MeshData> body = world.GetResources().FindMesh("hammer-body");
  ASSERT_NE(body, nullptr);
  // Past the grip bands and the end cap, which stand a little proud, only the bar's own ring.
  float widest = 0.0f;
  // Counts the vertices that are kept, so a mesh with nothing past the cut fails on its own check
  // and not as a puzzling width of zero.
  int ring = 0;
  for (const platform::MeshVertex& vertex : body->vertices) {
    if (vertex.position.x < -0.3f) continue;
    // The distance from the middle line to either side, hence the comparison with half the
    // handle's width.
    widest = std::max(widest, std::abs(vertex.position.z));
    ++ring;
  }
  ASSERT_GT(ring, 0);
  EXPECT_NEAR(widest, kHandleHalfWidth, 0.001f);
}

TEST(HammerTemplate, IsTheGroupTheOtherPartsExpect) {
  platform::World world;
  tapwright::RegisterHammerResources(world.GetResources());
  const auto tmpl = world.GetResources().LoadTemplate("hammers");
  ASSERT_TRUE(tmpl);
  platform::SceneObject& group = world.Instantiate(*tmpl);
  EXPECT_TRUE(group.CompareTag("Hammer"));
  ASSERT_NE(group.GetComponent<tapwright::hammergroup>(), nullptr);
  const auto* collider = group.GetComponent<platform::BoxCollider>();
  ASSERT_NE(collider, nullptr);
  // Length runs along x, thickness along y and width along z, the same axes the mesh test above
  // and the ray points below depend on.
  EXPECT_EQ(collider->Size(), glm::vec3(kLength, kThickness, kWidth));

  platform::SceneObject& hammer = *group.GetChild(0);
  const auto* hook = hammer.GetComponent<tapwright::Hook>();
  ASSERT_NE(hook, nullptr);
  EXPECT_NE(hammer.GetComponent<tapwright::ShakeEffect>(), nullptr);
  const auto* strike = hammer.GetComponent<platform::Animation>();
  ASSERT_NE(strike, nullptr);
  EXPECT_EQ(strike->clip, "strike");
  // The clip is set but the component starts disabled, so a new hammer does not strike as soon as
  // it appears.
  EXPECT_FALSE(strike->Enabled());

  const auto* body = hammer.GetChild(0)->GetComponent<platform::MeshRenderer>();
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->mesh, "hammer-body");
  // Code that recolours the body addresses materials 0 and 1, so both slots must exist.
  EXPECT_EQ(body->materials.size(), 2u);
  ASSERT_TRUE(hook->HammerHead);
  EXPECT_EQ(hook->HammerHead->GetComponent<platform::MeshRenderer>()->mesh, "hammer-head");
  ASSERT_TRUE(hook->trails);
  // Checked before the loop, which indexes both lists with the same counter.
  ASSERT_EQ(hook->rayPoints.size(), kRayPointX.size());
  for (std::size_t i = 0; i < kRayPointX.size(); ++i) {
    const glm::vec3 p = hook->rayPoints[i]->LocalPosition();
    EXPECT_FLOAT_EQ(p.x, kRayPointX[i]);
    EXPECT_LT(p.y, -kThickness / 2.0f);  // under the group's own collider
  }
}

TEST(HammerTemplate, BurstsRemoveThemselves) {
  platform::World world;
  tapwright::RegisterHammerResources(world.GetResources());
  for (const char* name : {"hammerparticle", "hammerparticlepig"}) {
    const auto tmpl = world.GetResources().LoadTemplate(name);
    ASSERT_TRUE(tmpl) << name;
    // The Ref turns empty once its object is destroyed, which makes it safe to test after the
    // burst has gone; a plain reference would dangle.
    const platform::Ref<platform::SceneObject> burst(world.Instantiate(*tmpl));
    // The limit of 120 steps makes a burst that never removes itself fail the test instead of
    // looping forever.
    for (int i = 0; i < 120 && burst; ++i) world.Step();
    EXPECT_FALSE(burst) << name;
  }
}

}  // namespace
