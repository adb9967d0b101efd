#include "platform/window/pointer_router.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "platform/scene/component.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"

namespace platform {
namespace {

using Log = std::vector<std::string>;

/// Notes its taps and its updates with the frame they come in.
class TapNotes final : public Component {
 public:
  Log* log = nullptr;
  void OnTap() override { Note("tap"); }
  void Update(float) override { Note("update"); }

 private:
  void Note(const std::string& what) { log->push_back(what + " " + std::to_string(GetWorld().Clock().Frame())); }
};

/// How a host hands over a tap at a point of the world's screen.
struct Host {
  const char* name;
  std::function<void(World&, PointerRouter&, glm::vec2)> tap;
};

void PrintTo(const Host& host, std::ostream* out) { *out << host.name; }

class TapRouteTest : public testing::TestWithParam<Host> {
 protected:
  void SetUp() override {
    SceneObject& cameraObject = world_.CreateObject("camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.SetPosition({0.0f, 0.0f, -10.0f});
    cameraObject.AddComponent<Camera>();  // orthographic, looking along +z
    SceneObject& target = world_.CreateObject("target");
    target.SetLocalScale({40.0f, 20.0f, 1.0f});
    target.AddComponent<BoxCollider>();
    target.AddComponent<TapNotes>().log = &log_;
    // A button over the top half of the screen; the collider shows below it.
    SceneObject& canvas = world_.CreateObject("canvas");
    canvas.AddComponent<Canvas>();
    SceneObject& button = world_.CreateObject("button", &canvas);
    auto& rect = button.AddComponent<RectTransform>();
    rect.anchorMin = {0.0f, 0.5f};
    rect.anchorMax = {1.0f, 1.0f};
    rect.sizeDelta = {0.0f, 0.0f};
    rect.SetAnchoredPosition({0.0f, 0.0f});
    button.AddComponent<Image>();
    button.AddComponent<Button>().AddListener([this] { log_.push_back("click " + std::to_string(world_.Clock().Frame())); });
    world_.Step();
    log_.clear();
  }

  /// What a tap at `point`, handed over between two frames, does in the next one, in order; the
  /// frame it comes in is written N.
  Log TapAt(glm::vec2 point) {
    log_.clear();
    const std::string next = std::to_string(world_.Clock().Frame() + 1);
    GetParam().tap(world_, router_, point);
    EXPECT_EQ(log_, Log{}) << "nothing happens before the next frame";
    world_.Step();
    for (std::string& line : log_) line.replace(line.find(next), next.size(), "N");
    return log_;
  }

  World world_;
  PointerRouter router_;
  Log log_;
};

// Every host's tap takes one route at one moment: the tap phase of the next frame, before its
// updates, the interface first, else the camera's ray.
TEST_P(TapRouteTest, GoesToTheInterfaceOrTheColliderInTheNextFramesTapPhase) {
  const glm::vec2 screen = world_.ScreenSize();
  EXPECT_EQ(TapAt({screen.x * 0.5f, screen.y * 0.25f}), (Log{"click N", "update N"}));
  EXPECT_EQ(TapAt({screen.x * 0.5f, screen.y * 0.75f}), (Log{"tap N", "update N"}));
}

INSTANTIATE_TEST_SUITE_P(
    Hosts, TapRouteTest,
    testing::Values(Host{"WindowPressAndRelease",
                         [](World& world, PointerRouter& router, glm::vec2 point) {
                           router.Deliver(world, {HostInput::Kind::Press, point});
                           router.Deliver(world, {HostInput::Kind::Release, point});
                         }},
                    Host{"WindowFramePoints",
                         [](World& world, PointerRouter& router, glm::vec2 point) {
                           // A frame twice the screen's size, so its points are twice as far out.
                           router.Deliver(world, world.ScreenSize() * 2.0f, point * 2.0f, true);
                           router.Deliver(world, world.ScreenSize() * 2.0f, point * 2.0f, false);
                         }},
                    Host{"HeadlessTapAtAPoint",
                         [](World& world, PointerRouter&, glm::vec2 point) { world.QueueScreenTap(point); }}),
    [](const testing::TestParamInfo<Host>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace platform
