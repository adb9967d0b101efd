/*
 * Checks the mapping between screen pixels and world points by building cameras in a bare World
 * and comparing their rays with values worked out by hand. No picture is drawn, so nothing here
 * needs a GL context. AddCamera supplies the camera, each test sets the lens fields it depends on,
 * and the results go through ScreenPointToRay, WorldToScreenPoint or the two matrices. One test
 * sends the rays on into the physics, so that a tap and the collider under it are checked
 * together. The last test covers which camera Camera::Main picks.
 */
#include "platform/render/camera.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

using platform::BoxCollider;
using platform::Camera;
using platform::SceneObject;
using platform::World;

constexpr float kTolerance = 1e-3f;

void ExpectNear(glm::vec3 actual, glm::vec3 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
  EXPECT_NEAR(actual.z, expected.z, tolerance);
}

// The default tag is the one Camera::Main looks for; pass another to get a camera it must ignore.
Camera& AddCamera(World& world, glm::vec3 position, glm::vec3 euler, const std::string& tag = "MainCamera") {
  SceneObject& object = world.CreateObject("camera");
  object.SetTag(tag);
  object.SetPosition(position);
  object.SetEulerAngles(euler);
  return object.AddComponent<Camera>();
}

// A portrait phone screen: 1080 x 1920, so a size-8 orthographic view is 9 x 16 units.
class OrthographicCamera : public testing::Test {
 protected:
  World world_;
};

TEST_F(OrthographicCamera, RaysStartOnTheNearPlaneAndRunAlongTheView) {
  Camera& camera = AddCamera(world_, {1, 2, -10}, {0, 0, 0});
  camera.orthographicSize = 8.0f;
  camera.nearClip = 0.5f;
  const platform::Ray centre = camera.ScreenPointToRay({540, 960});
  // The ray starts at the camera's z of -10 plus the near distance 0.5, so at -9.5.
  ExpectNear(centre.origin, {1, 2, -9.5f});
  ExpectNear(centre.direction, {0, 0, 1});
  // Top-left pixel: half the width to the left (-4.5) and half the height up (+8).
  ExpectNear(camera.ScreenPointToRay({0, 0}).origin, {1 - 4.5f, 2 + 8, -9.5f});
  // Pixel y grows downward while world y grows upward, hence +4.5 in x but -8 in y.
  ExpectNear(camera.ScreenPointToRay({1080, 1920}).origin, {1 + 4.5f, 2 - 8, -9.5f});
}

TEST_F(OrthographicCamera, ATapOnTheScreenHitsTheBoxShownThere) {
  // Looking straight down at a board on the ground: the top of the screen is world +z.
  Camera& camera = AddCamera(world_, {0, 20, 0}, {90, 0, 0});
  camera.orthographicSize = 8.0f;
  const auto place = [&](const std::string& name, glm::vec3 at) {
    SceneObject& box = world_.CreateObject(name);
    box.SetPosition(at);
    box.AddComponent<BoxCollider>();
  };
  place("far", {0, 0, 6});
  place("near", {0, 0, -6});
  place("left", {-3.5f, 0, 0});
  place("right", {3.5f, 0, 0});
  struct Tap {
    glm::vec2 pixel;
    const char* expected;
  };
  // 1920 pixels show 16 units, so a unit is 120 pixels. The far box at z 6 is 720 pixels above the
  // middle, at pixel y 240.
  for (const Tap& tap : {Tap{{540, 960 - 6 * 120}, "far"}, Tap{{540, 960 + 6 * 120}, "near"},
                         Tap{{540 - 3.5f * 120, 960}, "left"}, Tap{{540 + 3.5f * 120, 960}, "right"}}) {
    const platform::RaycastHit hit = world_.GetPhysics().Raycast(camera.ScreenPointToRay(tap.pixel));
    ASSERT_TRUE(hit) << tap.expected;
    EXPECT_EQ(hit.collider->Object().Name(), tap.expected);
    // The camera is 20 above the ground and the box top is at 0.5, but the ray starts on the near
    // plane, so the near distance comes off as well.
    EXPECT_NEAR(hit.distance, 20.0f - 0.5f - camera.nearClip, kTolerance);
  }
  // The middle ray comes down at the origin, and the closest boxes begin 3 units to either side of
  // it.
  EXPECT_FALSE(world_.GetPhysics().Raycast(camera.ScreenPointToRay({540, 960})));
}

TEST_F(OrthographicCamera, ProjectsWorldPointsBackToTheirPixels) {
  Camera& camera = AddCamera(world_, {0, 20, 0}, {90, 0, 0});
  for (const glm::vec2 pixel : {glm::vec2(0, 0), glm::vec2(1080, 1920), glm::vec2(200, 1500)}) {
    const platform::Ray ray = camera.ScreenPointToRay(pixel);
    // The distance 7 is arbitrary: any point along a pixel's ray has to project back to that
    // pixel.
    const glm::vec2 back = camera.WorldToScreenPoint(ray.origin + ray.direction * 7.0f);
    EXPECT_NEAR(back.x, pixel.x, 0.01f);
    EXPECT_NEAR(back.y, pixel.y, 0.01f);
  }
}

TEST_F(OrthographicCamera, ViewAndProjectionGiveGlClipSpace) {
  Camera& camera = AddCamera(world_, {0, 0, -10}, {0, 0, 0});
  camera.orthographicSize = 8.0f;
  const glm::mat4 clip = camera.ProjectionMatrix() * camera.ViewMatrix();
  const auto project = [&](glm::vec3 world) {
    const glm::vec4 p = clip * glm::vec4(world, 1.0f);
    return glm::vec3(p) / p.w;
  };
  // Right and up in the world are right and up on screen; the near plane is -1, the far +1.
  ExpectNear(project({4.5f, 8.0f, -10.0f + camera.nearClip}), {1, 1, -1});
  ExpectNear(project({-4.5f, -8.0f, -10.0f + camera.farClip}), {-1, -1, 1});
}

TEST(PerspectiveCamera, RaysFanOutThroughTheirPixels) {
  World world;
  Camera& camera = AddCamera(world, {0, 5, -10}, {20, 30, 0});
  camera.orthographic = false;
  camera.fieldOfView = 60.0f;
  const platform::Ray centre = camera.ScreenPointToRay({540, 960});
  ExpectNear(centre.direction, camera.Object().Forward());
  // The top edge is half the field of view above the forward axis.
  const platform::Ray top = camera.ScreenPointToRay({540, 0});
  // The dot product is the cosine of the angle only for unit vectors, which is why the length is
  // checked too.
  EXPECT_NEAR(glm::degrees(std::acos(glm::dot(top.direction, centre.direction))), 30.0f, 0.01f);
  EXPECT_NEAR(glm::length(top.direction), 1.0f, 1e-5f);
  for (const glm::vec2 pixel : {glm::vec2(10, 20), glm::vec2(1000, 1800), glm::vec2(540, 960)}) {
    const platform::Ray ray = camera.ScreenPointToRay(pixel);
    const glm::vec2 back = camera.WorldToScreenPoint(ray.origin + ray.direction * 15.0f);
    EXPECT_NEAR(back.x, pixel.x, 0.05f);
    EXPECT_NEAR(back.y, pixel.y, 0.05f);
  }
}

TEST(MainCamera, IsTheActiveCameraTaggedMainCamera) {
  World world;
  AddCamera(world, {}, {}, "Untagged");
  Camera& main = AddCamera(world, {}, {});
  main.Object().SetActive(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
  main.Object().SetActive(true);
  EXPECT_EQ(Camera::Main(world), &main);
  main.SetEnabled(false);
  EXPECT_EQ(Camera::Main(world), nullptr);
}

}  // namespace
