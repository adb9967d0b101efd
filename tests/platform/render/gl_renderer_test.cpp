/*
 * Draws small scenes with the GL renderer into offscreen frames and checks the pixels and the
 * renderer's statistics. The fixture owns one world, and a test places objects in it, steps it and
 * grabs a frame, then maps world or canvas points to pixels to sample colours. Comparisons are
 * mostly ratios or differences, so lighting may shift the exact values. The renderer remembers its
 * last picture between grabs, so the number and order of steps and grabs matter wherever reuse or
 * partial redrawing is checked. Derived fixtures add a sample count or a canvas over the same
 * scene.
 */
#include "platform/render/gl_renderer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <GLES3/gl3.h>
#include <glm/ext/matrix_transform.hpp>

#include "platform/render/render.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "support/drawable_mesh.h"
#include "support/gl_frame.h"
#include "support/log_capture.h"

namespace platform {
namespace {

using testsupport::ExpectDrawable;
using testsupport::Frame;
using testsupport::FrameGrabber;
using testsupport::Rgb;

// The floor's channels are equal, so red and blue read alike on bare floor and a coloured object
// shows up as a gap between them.
const Color kFloor{0.8f, 0.8f, 0.8f, 1.0f};
const std::string kFontsDir = std::string(TAPWRIGHT_SOURCE_DIR) + "/assets/fonts";

/// A board seen from above, as the game sets it up: an orthographic camera looking down at
/// a floor, screen up being world +z.
class RendererTest : public ::testing::Test {
 protected:
  // A skip raised here leaves only this function, so a derived SetUp has to ask IsSkipped before
  // it goes on. In that case grabber_ stays empty.
  void SetUp() override {
    REQUIRE_GL();
    // Options is virtual and is called here rather than in a constructor, so a derived fixture's
    // override is the one in force.
    grabber_.emplace(glm::ivec2(270, 480), kFontsDir, Options());
    SceneObject& cameraObject = world_.CreateObject("camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition({0.0f, 30.0f, 0.0f});
    cameraObject.SetEulerAngles({90.0f, 0.0f, 0.0f});
    camera_ = &cameraObject.AddComponent<Camera>();
    // Half the height of the view in world units: z runs from -8 to 8 over 480 pixels, which is 30
    // pixels a unit. The width of 270 pixels then shows x from -4.5 to 4.5.
    camera_->orthographicSize = 8.0f;
    SceneObject& floor = world_.CreateObject("floor");
    floor.SetLocalScale({10.0f, 1.0f, 10.0f});
    Renderer(floor, "plane", kFloor).castShadows = false;
  }

  // Returns the component so that a caller can set more on it in the same statement, such as
  // castShadows.
  static MeshRenderer& Renderer(SceneObject& object, std::string mesh, Color color) {
    auto& renderer = object.AddComponent<MeshRenderer>();
    renderer.mesh = std::move(mesh);
    renderer.MaterialAt(0).color = color;
    return renderer;
  }

  // The position is the cube's centre. At the default size of 2, a centre at y 1 rests the block
  // on the floor with its top face at y 2, which is why tests sample at y 2.
  SceneObject& Block(const std::string& name, glm::vec3 position, Color color, float size = 2.0f) {
    SceneObject& object = world_.CreateObject(name);
    object.SetPosition(position);
    object.SetLocalScale(glm::vec3(size));
    Renderer(object, "cube", color);
    return object;
  }

  /// How the fixture's renderer draws.
  virtual RendererOptions Options() const { return {}; }

  // Moves the world on by one step before drawing. Tests that count time, or compare several
  // pictures of one moment, call Step and the grabber themselves so that no extra step slips in.
  Frame Grab() {
    world_.Step();
    return grabber_->Grab(world_);
  }
  // Holds for frames from grabber_ only. A frame of another size needs the Project of its own
  // grabber.
  glm::ivec2 At(glm::vec3 point) { return grabber_->Project(world_, point); }

  World world_;
  Camera* camera_ = nullptr;
  // Optional because it is built only once SetUp knows there is a GL context. Declared after
  // world_, so it is destroyed first.
  std::optional<FrameGrabber> grabber_;
};

TEST_F(RendererTest, DrawsEachMeshInItsColourWhereItStands) {
  Block("red", {-4.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  Block("blue", {4.0f, 1.0f, 0.0f}, {0.1f, 0.2f, 0.9f, 1.0f});
  const Frame frame = Grab();
  const Rgb red = frame.Around(At({-4.0f, 2.0f, 0.0f}), 2);
  const Rgb blue = frame.Around(At({4.0f, 2.0f, 0.0f}), 2);
  const Rgb floor = frame.Around(At({0.0f, 0.0f, 5.0f}), 2);
  // A ratio survives shading, which scales the channels: the material's red is nine times its
  // blue, and twice is enough to tell it from the grey floor.
  EXPECT_GT(red.r, 2.0f * red.b);
  EXPECT_GT(blue.b, 2.0f * blue.r);
  EXPECT_NEAR(floor.r, floor.b, 0.08f);
  EXPECT_GT(floor.Brightness(), 0.5f);
}

TEST_F(RendererTest, DarkerMaterialsAndOverridesShowDarker) {
  SceneObject& light = Block("light", {-4.0f, 1.0f, 0.0f}, {0.2f, 0.6f, 0.9f, 1.0f});
  SceneObject& dark = Block("dark", {0.0f, 1.0f, 0.0f}, {0.1f, 0.3f, 0.45f, 1.0f});
  SceneObject& overridden = Block("overridden", {4.0f, 1.0f, 0.0f}, {0.2f, 0.6f, 0.9f, 1.0f});
  // The material keeps the same colour as the light block's, so only the override can make this
  // one darker. Its values are half the light ones, and the limit of 0.7 leaves room for lighting.
  overridden.GetComponent<MeshRenderer>()->overrides["_BaseColor"] = {0.1f, 0.3f, 0.45f, 1.0f};
  const Frame frame = Grab();
  const float lightLevel = frame.Around(At(light.Position() + glm::vec3(0, 1, 0)), 2).Brightness();
  EXPECT_LT(frame.Around(At(dark.Position() + glm::vec3(0, 1, 0)), 2).Brightness(), lightLevel * 0.7f);
  EXPECT_LT(frame.Around(At(overridden.Position() + glm::vec3(0, 1, 0)), 2).Brightness(), lightLevel * 0.7f);
}

TEST_F(RendererTest, ShadowsFallOnlyFromCastingObjects) {
  // The sun comes from the upper left of the screen: shadows fall to the lower right.
  SceneObject& caster = Block("caster", {-4.0f, 3.0f, 3.0f}, {0.9f, 0.9f, 0.2f, 1.0f});
  SceneObject& ghost = Block("ghost", {4.0f, 3.0f, 3.0f}, {0.9f, 0.9f, 0.2f, 1.0f});
  ghost.GetComponent<MeshRenderer>()->castShadows = false;
  const Frame frame = Grab();
  const float floor = frame.Around(At({0.0f, 0.0f, -6.0f}), 2).Brightness();
  // The floor just past the block's lower-right corner on screen.
  const glm::vec3 besideCaster = caster.Position() + glm::vec3(1.4f, -3.0f, -1.4f);
  const glm::vec3 besideGhost = ghost.Position() + glm::vec3(1.4f, -3.0f, -1.4f);
  // Seen from straight above, the caster covers x -5 to -3. The sampled point at x -2.6, z 1.6
  // lies 0.4 units clear of it, so the darkness is the floor's and not the block's own side.
  EXPECT_LT(frame.Around(At(besideCaster), 1).Brightness(), floor * 0.85f);
  EXPECT_NEAR(frame.Around(At(besideGhost), 1).Brightness(), floor, 0.03f);
}

TEST_F(RendererTest, AnObjectOffScreenIsNotDrawnButStillThrowsItsShadowIntoView) {
  // Just beyond the top edge (z 8) and high up: its shadow falls down-right, into view.
  SceneObject& offScreen = Block("off screen", {-2.0f, 5.0f, 9.3f}, {0.9f, 0.1f, 0.1f, 1.0f});
  const Frame frame = Grab();
  // The block spans z 8.3 to 10.3, wholly past the edge at 8, so it must be missing from this
  // count even though its shadow is still needed.
  EXPECT_EQ(grabber_->Renderer().Stats().instances, 1);  // the floor alone
  // The lit reference lies to the left, since shadows fall to the right. The shadowed point is at
  // x 0.4, z 6.4.
  const float floor = frame.Around(At({-3.5f, 0.0f, 7.0f}), 1).Brightness();
  const glm::vec3 shadowed = offScreen.Position() + glm::vec3(2.4f, -5.0f, -2.9f);
  EXPECT_LT(frame.Around(At(shadowed), 1).Brightness(), floor * 0.85f);
}

// A frame draws again only where something changed; what it shows must be what drawing the
// whole frame shows, whatever moved, changed colour, went or came, shadows and bursts included.
TEST_F(RendererTest, AFrameDrawnInPartIsTheWholeFrame) {
  SceneObject& left = Block("left", {-3.0f, 1.0f, -2.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  SceneObject& right = Block("right", {3.0f, 1.0f, 2.0f}, {0.1f, 0.2f, 0.9f, 1.0f}, 1.0f);
  Block("still", {0.0f, 1.5f, 4.0f}, {0.2f, 0.8f, 0.2f, 1.0f});
  // The entries build on each other, so their order matters. The empty first one gives a picture
  // to compare with, and the later ones run while the burst plays. Raising the left block from y 3
  // to 3.2 leaves its outline in place on screen, as the camera looks straight down, and moves its
  // shadow.
  const std::vector<std::function<void()>> changes = {
      [] {},
      [&] { left.SetPosition({-1.0f, 3.0f, -1.0f}); },
      [&] { right.GetComponent<MeshRenderer>()->MaterialAt(0).color = {0.9f, 0.9f, 0.1f, 1.0f}; },
      [&] { right.SetActive(false); },
      [&] { right.SetActive(true); },
      [&] {
        SceneObject& burst = world_.CreateObject("burst");
        burst.SetPosition({2.0f, 2.0f, -3.0f});
        auto& effect = burst.AddComponent<ParticleEffect>();
        effect.effect = "spark";
        effect.duration = 0.2f;
      },
      [&] { left.SetPosition({-1.0f, 3.2f, -1.0f}); },
      [] {},
      [] {},
  };
  // A target that keeps its frame, with a depth buffer of its own, is drawn into straight.
  GlRenderer keptRenderer(kFontsDir);
  OffscreenTarget kept(270, 480);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    const Frame drawn = Grab();
    // A renderer made just now has no earlier picture to build on, so it draws the whole frame. It
    // grabs without stepping, which keeps the world at the moment that drawn shows.
    testsupport::FrameGrabber fresh(glm::ivec2(270, 480), std::string(TAPWRIGHT_SOURCE_DIR) + "/assets/fonts");
    ASSERT_EQ(drawn.Pixels(), fresh.Grab(world_).Pixels()) << "change " << i;
    kept.Bind();
    // The last argument says that the target still holds the previous frame, so the renderer may
    // draw just the changed part into it. That is true only while nothing else draws into kept.
    keptRenderer.RenderIfChanged(world_, {270, 480}, true);
    ASSERT_EQ(kept.ReadPixels(), drawn.Pixels()) << "kept frame, change " << i;
    // Only one block and its shadow have moved since the first frame, so less than half may be
    // redrawn. Without this check, drawing everything each time would pass the pixel comparisons
    // too.
    if (i == 1) {
      EXPECT_LT(keptRenderer.Stats().redrawnShare, 0.5f);
    }
  }
  // The burst lasts 0.2 seconds, or 12 steps of a sixtieth. Four have passed in the loop, and
  // these 15 take it well past its end.
  for (int frame = 0; frame < 15; ++frame) Grab();  // the burst ends
  Grab();
  EXPECT_TRUE(grabber_->Renderer().Stats().reusedImage);
}

TEST_F(RendererTest, ALetterboxedFrameKeptByItsTargetIsDrawnInPartBesideItsBars) {
  SceneObject& mover = Block("mover", {-2.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 1.0f);
  // Drawn whole into a target of its own each time: where the screen sits in the frame moves
  // where the edges of triangles round to, so the frame is compared with one drawn there.
  const auto drawnWhole = [&] {
    // Both the renderer and the target are new on each call, so nothing can be carried over from
    // an earlier frame.
    GlRenderer renderer(kFontsDir);
    OffscreenTarget target(480, 270);
    target.Bind();
    renderer.RenderIfChanged(world_, {480, 270}, true);
    return target.ReadPixels();
  };
  GlRenderer keptRenderer(kFontsDir);
  OffscreenTarget kept(480, 270);
  for (int frame = 0; frame < 4; ++frame) {
    SCOPED_TRACE(frame);
    mover.SetPosition({-2.0f + static_cast<float>(frame), 1.0f, 0.0f});
    world_.Step();
    kept.Bind();
    keptRenderer.RenderIfChanged(world_, {480, 270}, true);
    ASSERT_EQ(kept.ReadPixels(), drawnWhole());
    // The first frame has nothing to build on and is drawn whole, so the share means something
    // only from the second one on.
    if (frame > 0) {
      EXPECT_LT(keptRenderer.Stats().redrawnShare, 0.5f);
    }
  }
}

TEST_F(RendererTest, AMovingHammerRedrawsOnlyItsPartOfTheScene) {
  SceneObject& mover = Block("mover", {-4.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f}, 1.0f);
  // Gives the renderer a picture to build on; without it the next grab would be a first frame and
  // redraw everything.
  Grab();
  mover.SetPosition({-3.5f, 1.0f, 0.0f});
  Grab();
  const RenderStats stats = grabber_->Renderer().Stats();
  EXPECT_FALSE(stats.reusedImage);
  EXPECT_GT(stats.redrawnShare, 0.0f);
  // The block covers x -4.5 to -3.5 before and -4 to -3 after, together 1.5 by 1 units of a view
  // of 9 by 16, about one percent. The rest of the allowance is for its shadow and for rounding
  // the area up.
  EXPECT_LT(stats.redrawnShare, 0.25f);
}

TEST_F(RendererTest, HiddenObjectsAndInvisibleColoursDrawNothing) {
  SceneObject& hidden = Block("hidden", {-4.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  hidden.SetActive(false);
  SceneObject& clear = Block("clear", {4.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 0.0f});
  clear.GetComponent<MeshRenderer>()->castShadows = false;
  SceneObject& disabled = Block("disabled", {0.0f, 1.0f, -4.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  disabled.GetComponent<MeshRenderer>()->SetEnabled(false);
  const Frame frame = Grab();
  for (SceneObject* object : {&hidden, &clear, &disabled}) {
    // Looking straight down, an object's centre falls on the same pixel as its top face, so any of
    // the three that was drawn would show red here.
    const Rgb c = frame.Around(At(object->Position()), 2);
    EXPECT_NEAR(c.r, c.b, 0.08f) << object->Name();
  }
}

TEST_F(RendererTest, AnUnknownMeshDrawsACubeAndIsReportedOnce) {
  testsupport::LogCapture log;
  SceneObject& odd = world_.CreateObject("odd");
  odd.SetPosition({0.0f, 1.0f, 0.0f});
  odd.SetLocalScale(glm::vec3(2.0f));
  Renderer(odd, "no-such-mesh", {0.9f, 0.1f, 0.1f, 1.0f});
  // Two frames are drawn with the unknown mesh, so a warning given once a frame would be counted
  // twice below.
  Grab();
  const Frame frame = Grab();
  const Rgb c = frame.Around(At({0.0f, 2.0f, 0.0f}), 2);
  EXPECT_GT(c.r, 2.0f * c.b);
  EXPECT_EQ(log.Messages(LogLevel::Warning, "render").size(), 1u);
}

TEST_F(RendererTest, PlayingParticlesShowAndEndedOnesDoNot) {
  SceneObject& burst = world_.CreateObject("burst");
  burst.SetPosition({0.0f, 2.0f, 0.0f});
  auto& effect = burst.AddComponent<ParticleEffect>();
  effect.effect = "spark";
  effect.duration = 1.0f;
  effect.color = {0.1f, 0.3f, 1.0f, 1.0f};
  // Counts pixels clearly bluer than the grey floor. Only every second row and column is read, so
  // a count of 20 stands for roughly 80 pixels.
  auto blueShare = [](const Frame& frame) {
    int blue = 0;
    for (int y = 0; y < frame.Size().y; y += 2)
      for (int x = 0; x < frame.Size().x; x += 2) {
        const Rgb c = frame.At({x, y});
        if (c.b > c.r + 0.25f) ++blue;
      }
    return blue;
  };
  for (int i = 0; i < 6; ++i) world_.Step();  // a tenth of a second in: the burst is spreading
  EXPECT_GT(blueShare(grabber_->Grab(world_)), 20);
  // Makes 76 steps in all, about 1.27 seconds, which is past the duration of one second.
  for (int i = 0; i < 70; ++i) world_.Step();
  EXPECT_EQ(blueShare(grabber_->Grab(world_)), 0);
}

TEST_F(RendererTest, ATrailStreaksBehindAMovingObjectOnly) {
  SceneObject& flyer = world_.CreateObject("flyer");
  flyer.SetPosition({-5.0f, 2.0f, 0.0f});
  flyer.AddComponent<TrailRenderer>().color = {0.1f, 0.2f, 1.0f, 0.9f};
  auto blueAt = [&](const Frame& frame, glm::vec3 point) {
    const Rgb c = frame.Around(At(point), 1);
    return c.b > c.r + 0.2f;
  };
  for (int i = 0; i < 3; ++i) Grab();
  EXPECT_FALSE(blueAt(Grab(), {-5.0f, 2.0f, 0.0f})) << "a standing object leaves no streak";
  Frame frame = Grab();
  // Flies one unit a step from x -4 to 3. The point at 1.5 is passed on the seventh step, one
  // before the last, while -4.5 is passed on the first, so only the former should still be
  // streaked.
  for (int i = 1; i <= 8; ++i) {
    flyer.SetPosition({-5.0f + static_cast<float>(i), 2.0f, 0.0f});
    frame = Grab();
  }
  EXPECT_TRUE(blueAt(frame, {1.5f, 2.0f, 0.0f})) << "the streak follows the path just flown";
  EXPECT_FALSE(blueAt(frame, {-4.5f, 2.0f, 0.0f})) << "the start of a long flight has faded";
  // Twenty steps standing still are a third of a second.
  for (int i = 0; i < 20; ++i) frame = Grab();
  EXPECT_FALSE(blueAt(frame, {1.5f, 2.0f, 0.0f})) << "the streak fades once the object stops";
}

TEST_F(RendererTest, AClipsPoseMovesItsObjectWhilePlaying) {
  SceneObject& lever = world_.CreateObject("lever");
  lever.SetPosition({0.0f, 2.0f, 0.0f});
  auto& swing = lever.AddComponent<Animation>();
  swing.clip = "swing";
  swing.length = 0.6f;
  // Up and back about the lever's far end, the highest a third of the way in.
  swing.pose = [](float share) {
    // The angle is zero at both ends of the clip and largest, 40 degrees, at a share of one half.
    // Holding the share at 1 keeps the object at rest if the pose is asked for past the end.
    const float angle = glm::radians(-40.0f * std::sin(std::min(share, 1.0f) * 3.1415927f));
    const glm::vec3 pivot(-1.4f, 0.0f, 0.0f);
    // Read from right to left: the pivot is moved to the origin, the turn is made, and the pivot
    // is moved back, so the pivot itself stays where it is.
    return glm::translate(glm::mat4(1.0f), pivot) * glm::rotate(glm::mat4(1.0f), angle, glm::vec3(0.0f, 0.0f, 1.0f)) *
           glm::translate(glm::mat4(1.0f), -pivot);
  };
  // Off for now, so that the resting picture can be checked before the clip plays.
  swing.SetEnabled(false);
  SceneObject& head = world_.CreateObject("head", &lever);
  head.SetLocalPosition({1.05f, 0.0f, 0.0f});
  head.SetLocalScale(glm::vec3(0.7f));
  Renderer(head, "cube", {0.9f, 0.1f, 0.1f, 1.0f}).castShadows = false;
  // The middle of the head's top face: its centre is at x 1.05, and half of its size of 0.7 is
  // 0.35.
  const glm::vec3 resting = lever.TransformPoint({1.05f, 0.35f, 0.0f});
  auto redAt = [&](const Frame& frame, glm::vec3 point) {
    const Rgb c = frame.Around(At(point), 1);
    return c.r > 2.0f * c.b;
  };
  EXPECT_TRUE(redAt(Grab(), resting));
  swing.SetEnabled(true);
  for (int i = 0; i < 18; ++i) world_.Step();  // half way: the head is raised
  // The head is 2.45 units from the pivot, so a turn of 40 degrees brings its centre from x 1.05
  // to about 0.48. Its turned right edge then ends near 0.97, which leaves bare floor at the
  // resting point.
  EXPECT_FALSE(redAt(grabber_->Grab(world_), resting)) << "the head has left its resting place";
  for (int i = 0; i < 40; ++i) world_.Step();  // the clip is over
  EXPECT_TRUE(redAt(grabber_->Grab(world_), resting));
}

TEST_F(RendererTest, TheCamerasVignetteDarkensTheCornersOnly) {
  // Grabbed before the volume is added, so the two frames differ by the vignette alone.
  const Frame plain = Grab();
  auto& volume = camera_->Object().AddComponent<PostProcessVolume>();
  volume.profile.vignette = std::make_unique<PostProcessVolume::Vignette>();
  volume.profile.vignette->SetIntensity(0.6f);
  const Frame vignetted = Grab();
  const glm::ivec2 corner(2, 2), centre = plain.Size() / 2;
  EXPECT_LT(vignetted.At(corner).Brightness(), plain.At(corner).Brightness() - 0.15f);
  EXPECT_NEAR(vignetted.At(centre).Brightness(), plain.At(centre).Brightness(), 0.01f);
}

TEST_F(RendererTest, AShadowsEdgeFadesOverSeveralPixels) {
  // The floor along a line that leaves the shadow of a raised block by its right-hand edge, in a
  // frame large enough that a texel of the light's map covers more than a pixel: read at one
  // point, the edge would fall from shadow to light within a pixel or two.
  SceneObject& caster = Block("caster", {-1.0f, 3.0f, 2.0f}, {0.9f, 0.9f, 0.2f, 1.0f});
  FrameGrabber large(glm::ivec2(1080, 1920), kFontsDir);
  world_.Step();
  const Frame frame = large.Grab(world_);
  std::vector<float> row;
  // The block reaches 1 unit from its centre, so a start at 1.5 is on the floor beside it. Both
  // ends have the same z and so share a pixel row. At 120 pixels a unit, the 2 units between them
  // give about 240 samples.
  const glm::ivec2 from = large.Project(world_, caster.Position() + glm::vec3(1.5f, -3.0f, -1.5f));
  const glm::ivec2 to = large.Project(world_, caster.Position() + glm::vec3(3.5f, -3.0f, -1.5f));
  for (int x = from.x; x <= to.x; ++x) row.push_back(frame.At({x, from.y}).Brightness());
  const auto [dark, light] = std::minmax_element(row.begin(), row.end());
  // Must hold before the count: if the line missed the shadow, the range would be close to nothing
  // and the limits below would mean little.
  ASSERT_LT(*dark, *light * 0.85f) << "the line starts in the shadow";
  const float range = *light - *dark;
  // Counts pixels in the middle 80 percent of the range. With 0.4 in shadow and 0.8 in light,
  // those would be the values between 0.44 and 0.76.
  const auto between = std::count_if(row.begin(), row.end(), [&](float b) {
    return b > *dark + 0.1f * range && b < *light - 0.1f * range;
  });
  EXPECT_GE(between, 4) << "pixels between shadow and light";
}

TEST_F(RendererTest, ASoftwareRendererSmoothsTheSceneOnlyWhenAskedTo) {
  const std::string renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const bool software = renderer.find("llvmpipe") != std::string::npos ||
                        renderer.find("SwiftShader") != std::string::npos;
  // The fixture's default options give one sample on a software renderer, recognised by the
  // driver's name, and four elsewhere.
  EXPECT_EQ(grabber_->Renderer().SceneSamples(), software ? 1 : 4) << renderer;
  // A tiny frame will do, since only the sample count is read from it.
  FrameGrabber asked(glm::ivec2(8, 8), kFontsDir, RendererOptions{.msaaOnSoftwareRenderer = true});
  EXPECT_EQ(asked.Renderer().SceneSamples(), 4);
}

/// The scene drawn with one sample a pixel and with four.
class SamplesTest : public RendererTest, public ::testing::WithParamInterface<int> {
 protected:
  RendererOptions Options() const override {
    // Software smoothing is allowed so that the run with four samples really gets four on any
    // driver.
    return RendererOptions{.msaaSamples = GetParam(), .msaaOnSoftwareRenderer = true};
  }
};

INSTANTIATE_TEST_SUITE_P(OneAndFour, SamplesTest, ::testing::Values(1, 4),
                         [](const auto& info) { return std::to_string(info.param) + "Samples"; });

TEST_P(SamplesTest, EdgesAreSmoothedOnlyWithSeveralSamples) {
  // A flat red tile turned on the floor: one colour inside, the floor's outside, and between
  // them only where the samples of a pixel fall on both.
  SceneObject& tile = world_.CreateObject("tile");
  tile.SetPosition({0.0f, 0.5f, 0.0f});
  tile.SetLocalScale({0.4f, 1.0f, 0.4f});
  // Turned so that its edges cross the pixel grid at a slant; edges along the grid could fall
  // between pixels and leave none to blend.
  tile.SetEulerAngles({0.0f, 30.0f, 0.0f});
  // No shadow, because its soft edge would give greens between tile and floor even with one
  // sample.
  Renderer(tile, "plane", {0.9f, 0.1f, 0.1f, 1.0f}).castShadows = false;
  const Frame frame = Grab();
  EXPECT_EQ(grabber_->Renderer().SceneSamples(), GetParam());
  const float inside = frame.At(At(tile.Position())).g, outside = frame.At(At({0.0f, 0.0f, 5.0f})).g;
  ASSERT_GT(outside - inside, 0.4f);
  int between = 0;
  for (int y = 0; y < frame.Size().y; ++y)
    for (int x = 0; x < frame.Size().x; ++x) {
      const float g = frame.At({x, y}).g;
      // Adds 1 for each pixel whose green lies clearly between the tile's and the floor's. With
      // one sample a pixel is either tile or floor, so the count must be exactly zero.
      between += g > inside + 0.1f && g < outside - 0.1f;
    }
  if (GetParam() == 1) EXPECT_EQ(between, 0);
  else EXPECT_GT(between, 100);
}

TEST_P(SamplesTest, AStillPictureIsCopiedUntilSomethingInItMoves) {
  SceneObject& block = Block("block", {-2.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  const Frame drawn = Grab();
  EXPECT_FALSE(grabber_->Renderer().Stats().reusedImage);
  Grab();  // the same picture twice in a row: kept from here on
  const Frame copied = Grab();
  EXPECT_TRUE(grabber_->Renderer().Stats().reusedImage);
  EXPECT_EQ(copied.Pixels(), drawn.Pixels());

  block.SetPosition({2.0f, 1.0f, 0.0f});
  const Frame moved = Grab();
  EXPECT_FALSE(grabber_->Renderer().Stats().reusedImage);
  EXPECT_GT(moved.Around(At({2.0f, 2.0f, 0.0f}), 2).r, 2.0f * moved.Around(At({2.0f, 2.0f, 0.0f}), 2).b);
  // The place the block has left must show grey floor again, not a remainder of the kept picture.
  EXPECT_NEAR(moved.Around(At({-2.0f, 2.0f, 0.0f}), 2).r, moved.Around(At({-2.0f, 2.0f, 0.0f}), 2).b, 0.08f);

  // A playing burst changes every frame, even where nothing else moves.
  SceneObject& burst = world_.CreateObject("burst");
  auto& effect = burst.AddComponent<ParticleEffect>();
  effect.effect = "spark";
  effect.duration = 1.0f;
  for (int frame = 0; frame < 3; ++frame) {
    Grab();
    EXPECT_FALSE(grabber_->Renderer().Stats().reusedImage) << "frame " << frame;
  }
}

TEST_P(SamplesTest, AWideFrameLetterboxesTheScreen) {
  FrameGrabber wide(glm::ivec2(480, 270), kFontsDir, Options());
  Block("block", {0.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  // Stepped once, before the loop, so that the three grabs show an unchanged world.
  world_.Step();
  // Drawn, then drawn again and kept, then copied from the kept picture: the same each time.
  for (int frame = 0; frame < 3; ++frame) {
    SCOPED_TRACE(frame);
    const Frame grabbed = wide.Grab(world_);
    // The 9:16 screen sits in the middle; the bars beside it are darker than the floor.
    EXPECT_LT(grabbed.At({5, 135}).Brightness(), 0.2f);
    // The screen is about 152 pixels wide and centred in 480, so it runs from about x 164 to 316.
    // The pixel at 180 is just inside it, and the one at 5 is well within the left bar.
    EXPECT_GT(grabbed.At({180, 135}).Brightness(), 0.5f);
    const Rgb block = grabbed.Around(wide.Project(world_, {0.0f, 2.0f, 0.0f}), 1);
    EXPECT_GT(block.r, 2.0f * block.b);
    const Letterbox& box = wide.Renderer().LastLetterbox();
    EXPECT_NEAR(box.FrameSize().x, 270.0f * 9.0f / 16.0f, 1.0f);
  }
  EXPECT_TRUE(wide.Renderer().Stats().reusedImage);
}

/// A full-screen canvas over the scene, and a sprite to draw on it.
class InterfaceTest : public RendererTest {
 protected:
  void SetUp() override {
    RendererTest::SetUp();
    // The base's skip returns from its own SetUp only, so this one has to stop by itself.
    if (IsSkipped()) return;
    SpriteLayer pill;
    pill.radius = 0.35f;
    // Registers the sprite under the path that the button tests give to their images.
    world_.GetResources().RegisterSpriteRecipe("ui/button", SpriteRecipe{{pill}});
    SceneObject& canvasObject = world_.CreateObject("canvas");
    canvasObject.AddComponent<Canvas>();
    // Centred on the canvas and as large as it, so elements under it are placed by their offset
    // from the canvas point (540, 960).
    panel_ = &Element("panel", canvasObject, {540.0f, 960.0f}, {1080.0f, 1920.0f});
    group_ = &panel_->AddComponent<CanvasGroup>();
  }

  SceneObject& Element(const std::string& name, SceneObject& parent, glm::vec2 position, glm::vec2 size) {
    SceneObject& object = world_.CreateObject(name, &parent);
    auto& rect = object.AddComponent<RectTransform>();
    rect.sizeDelta = size;
    object.SetLocalPosition({position, 0.0f});
    return object;
  }

  /// The frame pixel of a canvas point (canvas origin bottom-left, 1080 x 1920).
  glm::ivec2 CanvasPoint(glm::vec2 p) const { return glm::ivec2(p.x / 4.0f, (1920.0f - p.y) / 4.0f); }

  SceneObject* panel_ = nullptr;
  CanvasGroup* group_ = nullptr;
};

TEST_F(InterfaceTest, ImagesCoverTheBoardByTheirGroupsAlpha) {
  SceneObject& shade = Element("shade", *panel_, {0.0f, 0.0f}, {1080.0f, 1920.0f});
  shade.AddComponent<Image>().color = {0.0f, 0.0f, 0.0f, 1.0f};
  group_->alpha = 0.0f;
  EXPECT_GT(Grab().At(CanvasPoint({540, 960})).Brightness(), 0.5f);
  group_->alpha = 0.5f;
  // Black at half alpha lets half of the floor's brightness through.
  EXPECT_NEAR(Grab().At(CanvasPoint({540, 960})).Brightness(), 0.4f, 0.1f);
  group_->alpha = 1.0f;
  EXPECT_LT(Grab().At(CanvasPoint({540, 960})).Brightness(), 0.02f);
}

// A window shows its last picture until the frame would look different: the board moving or
// changing colour, the interface changing, the frame changing size.
TEST_F(InterfaceTest, AFrameIsDrawnOnlyWhenItWouldLookDifferent) {
  SceneObject& block = Block("block", {-2.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  SceneObject& label = Element("label", *panel_, {0.0f, 600.0f}, {800.0f, 200.0f});
  auto& text = label.AddComponent<Text>();
  text.text = "LEVEL 1";
  OffscreenTarget target(270, 480);
  OffscreenTarget wide(480, 270);
  // The grabber's own renderer, so what it last drew is remembered across both targets and the
  // final grab.
  GlRenderer& renderer = grabber_->Renderer();
  // Steps the world and tells whether the renderer drew. The target is bound first because the
  // renderer draws into whatever is bound.
  const auto drawsNext = [&](OffscreenTarget& into, glm::ivec2 size) {
    world_.Step();
    into.Bind();
    return renderer.RenderIfChanged(world_, size);
  };
  EXPECT_TRUE(drawsNext(target, {270, 480}));
  EXPECT_FALSE(drawsNext(target, {270, 480}));
  EXPECT_FALSE(drawsNext(target, {270, 480}));
  block.SetPosition({2.0f, 1.0f, 0.0f});
  EXPECT_TRUE(drawsNext(target, {270, 480}));
  EXPECT_FALSE(drawsNext(target, {270, 480}));
  block.GetComponent<MeshRenderer>()->MaterialAt(0).color = {0.1f, 0.9f, 0.1f, 1.0f};
  EXPECT_TRUE(drawsNext(target, {270, 480}));
  text.text = "LEVEL 2";
  EXPECT_TRUE(drawsNext(target, {270, 480}));
  EXPECT_FALSE(drawsNext(target, {270, 480}));
  // Nothing in the world has changed here; the new size alone calls for a drawing. Going back to
  // the first size below does so again.
  EXPECT_TRUE(drawsNext(wide, {480, 270}));
  EXPECT_FALSE(drawsNext(wide, {480, 270}));
  // What it drew is the frame itself.
  target.Bind();
  EXPECT_TRUE(renderer.RenderIfChanged(world_, {270, 480}));
  const std::vector<std::uint8_t> shown = target.ReadPixels();
  EXPECT_EQ(grabber_->Grab(world_).Pixels(), shown);
}

// The interface is drawn into the scene's picture: a frame draws again only where it or the
// board changed, and shows what drawing the whole frame shows.
TEST_F(InterfaceTest, AnInterfaceChangedInPartIsTheWholeFrame) {
  SceneObject& block = Block("block", {-2.0f, 1.0f, 0.0f}, {0.9f, 0.1f, 0.1f, 1.0f});
  SceneObject& label = Element("label", *panel_, {0.0f, 600.0f}, {800.0f, 200.0f});
  auto& text = label.AddComponent<Text>();
  text.text = "COINS 10";
  SceneObject& badge = Element("badge", *panel_, {-300.0f, -700.0f}, {200.0f, 200.0f});
  auto& image = badge.AddComponent<Image>();
  image.color = {0.2f, 0.4f, 0.9f, 0.8f};
  // The last entry changes nothing, so that the picture can be reused at the end.
  const std::vector<std::function<void()>> changes = {
      [] {},
      [&] { text.text = "COINS 11"; },
      [&] { badge.SetLocalPosition({-200.0f, -700.0f, 0.0f}); },
      [&] { block.SetPosition({-1.0f, 1.0f, 0.0f}); },
      [&] { image.color.a = 0.3f; },
      [&] { label.SetActive(false); },
      [] {},
  };
  // A window whose swaps keep its frame gets only what changed drawn into it.
  GlRenderer keptRenderer(std::string(TAPWRIGHT_SOURCE_DIR) + "/assets/fonts");
  OffscreenTarget kept(270, 480);
  for (std::size_t i = 0; i < changes.size(); ++i) {
    changes[i]();
    const Frame drawn = Grab();
    kept.Bind();
    keptRenderer.RenderIfChanged(world_, {270, 480}, true);
    ASSERT_EQ(kept.ReadPixels(), drawn.Pixels()) << "kept frame, change " << i;
    if (i == 1) {
      EXPECT_GT(grabber_->Renderer().Stats().redrawnShare, 0.0f);
      // The label covers 800 by 200 of the canvas's 1080 by 1920, about 8 percent, so a changed
      // digit has to stay well under a fifth of the frame.
      EXPECT_LT(grabber_->Renderer().Stats().redrawnShare, 0.2f);
    }
    testsupport::FrameGrabber fresh(glm::ivec2(270, 480), std::string(TAPWRIGHT_SOURCE_DIR) + "/assets/fonts");
    ASSERT_EQ(drawn.Pixels(), fresh.Grab(world_).Pixels()) << "change " << i;
  }
  EXPECT_TRUE(grabber_->Renderer().Stats().reusedImage);
}

TEST_F(InterfaceTest, SpritesTextAndTurnedElementsDrawWhereTheyArePlaced) {
  SceneObject& button = Element("button", *panel_, {-270.0f, 480.0f}, {400.0f, 200.0f});
  auto& image = button.AddComponent<Image>();
  image.sprite = std::make_shared<Sprite>(Sprite{"ui/button", {}});
  image.color = {0.1f, 0.8f, 0.2f, 1.0f};
  SceneObject& label = Element("label", *panel_, {0.0f, -480.0f}, {800.0f, 300.0f});
  auto& text = label.AddComponent<Text>();
  text.text = "WWWWWW";
  text.fontSize = 200.0f;
  text.color = {0.0f, 0.0f, 0.0f, 1.0f};
  // A long bar turned upright stands where a flat one would not reach.
  SceneObject& bar = Element("bar", *panel_, {270.0f, 480.0f}, {600.0f, 40.0f});
  bar.AddComponent<Image>().color = {0.9f, 0.1f, 0.1f, 1.0f};
  bar.SetLocalEulerAngles({0.0f, 0.0f, 90.0f});
  const Frame frame = Grab();
  // The button's offset of (-270, 480) from the panel's centre puts it at canvas point (270,
  // 1440), which is frame pixel (67, 120).
  const Rgb green = frame.Around(CanvasPoint({270.0f, 1440.0f}), 2);
  EXPECT_GT(green.g, 2.0f * green.r);
  int ink = 0;
  // Walks one row through the middle of the text in 93 samples and counts the dark ones. Only the
  // letters' strokes are black, so a small part of the samples is enough.
  for (int x = 140; x < 880; x += 8)
    if (frame.At(CanvasPoint({static_cast<float>(x), 480.0f})).Brightness() < 0.2f) ++ink;
  EXPECT_GT(ink, 10);
  // The bar's centre is at (810, 1440). Upright it spans y 1140 to 1740 and covers this point;
  // lying flat it would span x 510 to 1110 and cover the next one instead.
  const Rgb upright = frame.Around(CanvasPoint({810.0f, 1680.0f}), 1);
  EXPECT_GT(upright.r, 2.0f * upright.g);
  const Rgb flatReach = frame.Around(CanvasPoint({1030.0f, 1440.0f}), 1);
  EXPECT_LT(flatReach.r, 2.0f * flatReach.g);
}

// The gap between the strongest and weakest channel: 0 for a grey, and 0.63 for the button's
// colour of 0.23, 0.48, 0.86.
float Chroma(const Rgb& c) { return std::max({c.r, c.g, c.b}) - std::min({c.r, c.g, c.b}); }

// An off button, with the icon on it, must read as off at a glance; the panel beside it keeps
// its colour, and the button its own once it is on again (the interface layer is drawn anew).
TEST_F(InterfaceTest, AButtonThatTakesNoPressIsGreyerAndDarkerUntilItIsOnAgain) {
  struct Case {
    const char* how;
    void (*turn)(Button& button, CanvasGroup& group, bool on);
  };
  // Each case is switched on again before the next begins, so both start from a live button.
  const Case cases[] = {
      {"the button itself", [](Button& button, CanvasGroup&, bool on) { button.interactable = on; }},
      {"a canvas group above it", [](Button&, CanvasGroup& group, bool on) { group.interactable = on; }},
  };
  SceneObject& face = Element("button", *panel_, {-270.0f, 480.0f}, {400.0f, 200.0f});
  auto& image = face.AddComponent<Image>();
  image.sprite = std::make_shared<Sprite>(Sprite{"ui/button", {}});
  image.color = {0.23f, 0.48f, 0.86f, 1.0f};
  auto& button = face.AddComponent<Button>();
  Element("icon", face, {-120.0f, 0.0f}, {80.0f, 80.0f}).AddComponent<Image>().color = {0.9f, 0.1f, 0.1f, 1.0f};
  Element("beside", *panel_, {270.0f, 480.0f}, {200.0f, 200.0f}).AddComponent<Image>().color = {0.1f, 0.8f, 0.2f, 1.0f};
  // The first point is on the bare face, the second on the icon, whose offset of -120 from the
  // button's centre puts it at x 150. The icon has an image of its own and must grey along with
  // the button.
  const std::array<glm::ivec2, 2> onButton = {CanvasPoint({390.0f, 1400.0f}), CanvasPoint({150.0f, 1440.0f})};
  const glm::ivec2 beside = CanvasPoint({810.0f, 1440.0f});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.how);
    const Frame on = Grab();
    c.turn(button, *group_, false);
    const Frame off = Grab();
    c.turn(button, *group_, true);
    const Frame onAgain = Grab();
    for (const glm::ivec2 p : onButton) {
      const Rgb live = on.Around(p, 2), greyed = off.Around(p, 2), restored = onAgain.Around(p, 2);
      EXPECT_LT(Chroma(greyed), 0.5f * Chroma(live));
      EXPECT_LT(greyed.Brightness(), 0.85f * live.Brightness());
      EXPECT_NEAR(restored.r, live.r, 0.01f);
      EXPECT_NEAR(restored.g, live.g, 0.01f);
      EXPECT_NEAR(restored.b, live.b, 0.01f);
    }
    // This panel is under the same canvas group but belongs to no button, so it must keep its
    // colour even when the group is what turns the button off.
    EXPECT_NEAR(off.Around(beside, 2).g, on.Around(beside, 2).g, 0.01f);
  }
}

// Needs no renderer or GL context, so it stands outside the fixture and runs where the drawing
// tests are skipped.
TEST(PrimitiveMeshes, EveryWorldHasThemWithTrianglesInEverySlot) {
  World world;
  const std::vector<std::string> names = world.GetResources().MeshPaths();
  // Compares the whole list in order, so adding, removing or renaming a built-in mesh means
  // changing it here too.
  EXPECT_EQ(names, (std::vector<std::string>{"cube", "cylinder", "plane", "quad", "rounded-cube", "sphere"}));
  for (const std::string& name : names) ExpectDrawable(*world.GetResources().FindMesh(name), name);
}

}  // namespace
}  // namespace platform
