#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include "board/level_container.h"
#include "bootstrap/game_app.h"
#include "driver/recording.h"
#include "driver/replay.h"
#include "driver/state_hash.h"
#include "frame/level_lifecycle.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "hammers/pin.h"
#include "platform/render/camera.h"
#include "platform/window/glfw_window.h"
#include "platform/render/gl_context.h"
#include "platform/render/gl_renderer.h"
#include "platform/ui/letterbox.h"
#include "platform/ui/ui_canvas.h"
#include "support/temp_dir.h"
#include "support/xvfb.h"
#include "ui/end_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {
namespace {

/// The shell's output of a command.
std::string Output(const std::string& command) {
  std::string out;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[256];
    while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
    pclose(pipe);
  }
  return out;
}

/// The real windowed game on a virtual display, clicked by xdotool as a player's mouse would.
class WindowedGameTest : public ::testing::Test {
 protected:
  /// How the window opens.
  virtual platform::WindowOptions Options() const { return {}; }

  void SetUp() override {
    ASSERT_TRUE(display_.Ok()) << "Xvfb did not start (scripts/setup.sh installs it)";
    platform::CapGlesVersionAtBaseline();
    std::string error;
    window_ = platform::GlfwWindow::Open(Options(), error);
    if (!window_) GTEST_SKIP() << "no window with OpenGL ES 3.0 on the virtual display: " << error;
    windowId_ = Output("xdotool search --name '^Tapwright$' | head -n 1");
    while (!windowId_.empty() && (windowId_.back() == '\n' || windowId_.back() == ' ')) windowId_.pop_back();
    ASSERT_FALSE(windowId_.empty()) << "xdotool does not find the window";
    options_.storePath = (dir_.Path() / "progress.db").string();
    world_ = CreateGameWorld(options_);
    renderer_ = std::make_unique<platform::GlRenderer>(AssetsDir() / "fonts");
  }

  // The window system stays connected to the virtual display until the process ends (it is
  // one test a process): letting go of it would unload the GL driver with its allocations.
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }

  /// Plays real frames until the condition holds or `seconds` of wall time have passed.
  bool PlayUntil(const std::function<bool()>& done, double seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) {
      if (done()) return true;
      window_->Frame(*world_, *renderer_);
    }
    return done();
  }
  void Play(double seconds) { PlayUntil([] { return false; }, seconds); }

  /// A left click at a point of the game's 1080 x 1920 screen, through the X server.
  void Click(glm::vec2 screenPoint) {
    const platform::Letterbox box = platform::Letterbox::Fit(world_->ScreenSize(), glm::vec2(540.0f, 960.0f));
    const glm::ivec2 point(box.ScreenToFrame(screenPoint));
    const std::string command = "xdotool mousemove --window " + windowId_ + " " + std::to_string(point.x) + " " +
                                std::to_string(point.y) + " click 1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
  }

  /// The screen point of a hammer a player would tap now: free, on a pin that is not iced,
  /// of the open box's colour when there is one.
  std::optional<glm::vec2> NextHammer() const {
    LevelContainer* board = LevelContainer::instance.Get();
    const platform::Camera* camera = platform::Camera::Main(*world_);
    if (board == nullptr || camera == nullptr) return std::nullopt;
    std::optional<glm::vec2> anyFree;
    for (const ObjectRef& ref : board->AllHammers) {
      platform::SceneObject* hammer = ref.Get();
      if (hammer == nullptr || hammer->Parent() == nullptr) continue;
      const Hook* hook = hammer->GetComponent<Hook>();
      const hammergroup* group = hammer->Parent()->GetComponent<hammergroup>();
      const Pin* pin = hammer->Parent()->GetComponentInParent<Pin>();
      if (hook == nullptr || group == nullptr || group->locked || hook->enable != 1 || (pin != nullptr && pin->ice)) continue;
      const glm::vec2 point = camera->WorldToScreenPoint(hammer->Position());
      if (hook->colorType == board->pipeColor) return point;
      if (!anyFree) anyFree = point;
    }
    return anyFree;
  }

  /// The screen point of the middle of a pressable control, or nothing.
  std::optional<glm::vec2> ControlPoint(const std::string& name) const {
    for (platform::SceneObject* root : world_->Roots())
      for (platform::Button* button : root->GetComponentsInChildren<platform::Button>()) {
        if (button->Object().Name() != name) continue;
        const auto* rect = button->Object().GetComponent<platform::RectTransform>();
        const auto* canvas = button->Object().GetComponentInParent<platform::Canvas>();
        const auto [low, high] = rect->CanvasRect();
        return world_->Ui().CanvasToScreen((low + high) * 0.5f, *canvas);
      }
    return std::nullopt;
  }

  bool EndPanelShows() const {
    UIManager* ui = UIManager::instance.Get();
    return ui != nullptr && ui->endPanel && ui->endPanel->Object().ActiveInHierarchy() && ControlPoint("continue");
  }

  testsupport::XvfbDisplay display_{"540x960x24"};
  testsupport::TempDir dir_;
  GameOptions options_;
  std::unique_ptr<platform::GlfwWindow> window_;
  std::string windowId_;
  std::unique_ptr<platform::World> world_;
  std::unique_ptr<platform::GlRenderer> renderer_;
};

TEST_F(WindowedGameTest, Level1PlayedWithClicksEndsOnTheEndPanelAndContinueBuildsLevel2) {
  ASSERT_TRUE(PlayUntil([] { return LevelContainer::instance && LevelContainer::instance->onStart; }, 10.0))
      << "level 1 never opened for taps";
  for (int taps = 0; taps < 40 && !EndPanelShows(); ++taps) {
    if (LevelContainer::instance && LevelContainer::instance->checkSuccess) break;
    const std::optional<glm::vec2> hammer = NextHammer();
    if (!hammer) {
      Play(0.3);  // hammers are flying or boxes changing: nothing to tap yet
      continue;
    }
    Click(*hammer);
    Play(0.7);
  }
  ASSERT_TRUE(PlayUntil([this] { return EndPanelShows(); }, 10.0)) << "no end panel after playing level 1";
  ASSERT_TRUE(LevelContainer::instance && LevelContainer::instance->checkSuccess) << "level 1 was not won";
  ASSERT_TRUE(PlayUntil([this] { return UIManager::instance && UIManager::instance->endPanel->Object().ActiveInHierarchy(); }, 2.0));
  Play(1.0);  // the panel's entrance
  Click(*ControlPoint("continue"));
  EXPECT_TRUE(PlayUntil(
      [] { return LevelManager::instance && LevelManager::instance->templateNumber == 2 && LevelContainer::instance; },
      10.0))
      << "continue did not build level 2";
}

/// A window that plays at the fixed step, as it does while a session is recorded.
class RecordedWindowTest : public WindowedGameTest {
 protected:
  platform::WindowOptions Options() const override {
    platform::WindowOptions options;
    options.fixedStep = true;
    return options;
  }
};

TEST_F(RecordedWindowTest, AClickedSessionReplaysHeadlessToTheSameState) {
  const std::filesystem::path file = dir_.Path() / "bug-report.jsonl";
  std::string error;
  std::unique_ptr<Recorder> recorder = Recorder::Create(file, options_, world_->Store(), error);
  ASSERT_TRUE(recorder) << error;
  window_->SetInputListener([&](const platform::HostInput& input) { recorder->Input(world_->Clock().Frame(), CommandOf(input)); });
  ASSERT_TRUE(PlayUntil([] { return LevelContainer::instance && LevelContainer::instance->onStart; }, 10.0));
  const std::size_t hammersAtStart = LevelContainer::instance->AllHammers.size();
  for (int taps = 0; taps < 3; ++taps) {
    const std::optional<glm::vec2> hammer = NextHammer();
    ASSERT_TRUE(hammer) << "no hammer to click";
    Click(*hammer);
    Play(0.7);
  }
  Click(*ControlPoint("settings"));
  Play(0.5);
  ASSERT_LT(LevelContainer::instance->AllHammers.size(), hammersAtStart) << "no click reached a hammer";
  recorder->End(world_->Clock().Frame(), StateHash(*world_));
  world_.reset();  // one game at a time: its components keep app-wide instances

  std::ostringstream out, err;
  EXPECT_EQ(Replay(file, out, err), 0) << err.str();
  EXPECT_THAT(out.str(), testing::HasSubstr("\"same\":true")) << out.str();
}

}  // namespace
}  // namespace tapwright
