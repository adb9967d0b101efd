/*
 * Compares rendered pixels of the running game with what its objects say should be there, and
 * checks the command that writes one frame to a PNG. In the fixture, JSON commands bring the game
 * to a state, the grabber draws that same world, and scene or canvas positions are converted to
 * frame pixels whose colours are then judged. A level has to be stored before the relaunch that
 * loads it, and a frame must be grabbed before canvas positions can be mapped through its
 * letterbox. The command tests call TakeScreenshot directly and look at its return code, its
 * messages and the files.
 */
#include "driver/screenshot.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>

#include "board/level_container.h"
#include "bootstrap/game_palette.h"
#include "driver/headless_driver.h"
#include "frame/utilities.h"
#include "hammers/hammer_group.h"
#include "hammers/hook.h"
#include "platform/render/camera.h"
#include "platform/ui/ui_canvas.h"
#include "support/gl_frame.h"
#include "support/temp_dir.h"
#include "ui/end_panel.h"
#include "ui/game_panel.h"
#include "ui/ui_manager.h"

namespace tapwright {
namespace {

using testsupport::Frame;
using testsupport::FrameGrabber;
using testsupport::Rgb;

/// Hue and saturation only: the colour with its brightness divided out.
Rgb Chroma(const Rgb& c) {
  // The small addend keeps black from dividing by zero. (0.8, 0.4, 0) and its half-bright (0.4,
  // 0.2, 0) both come out near (0.67, 0.33, 0), so shading hardly matters.
  const float sum = c.r + c.g + c.b + 1e-4f;
  return {c.r / sum, c.g / sum, c.b / sum};
}

// Straight-line distance over the three channels. On Chroma results it compares hue and
// saturation; on plain colours a change of brightness counts as well.
float Distance(const Rgb& a, const Rgb& b) { return std::hypot(a.r - b.r, a.g - b.g, a.b - b.b); }

// The index must lie inside kPaletteCodes: nothing checks it, and a negative one would turn into a
// huge offset in the cast.
Rgb PaletteColour(int index) {
  const platform::Color c = MaterialUtils::GetColor(kPaletteCodes[static_cast<std::size_t>(index)]);
  return {c.r, c.g, c.b};
}

/// The shipped game, driven as the headless driver drives it, looked at through the renderer
/// that `tapwright --screenshot` uses.
class GameScreenshotTest : public ::testing::Test {
 protected:
  // Driver and grabber are built here and not in a constructor, so that REQUIRE_GL comes before
  // either of them.
  void SetUp() override {
    REQUIRE_GL();
    GameOptions options;
    options.storePath = (dir_.Path() / "progress.db").string();
    driver_ = std::make_unique<HeadlessDriver>(options);
    grabber_.emplace(glm::ivec2(540, 960), (AssetsDir() / "fonts").string());
  }

  // A failed ASSERT returns from this helper only; the calling test goes on with its next line.
  void Send(const std::string& line) {
    const std::string answer = driver_->Handle(line);
    ASSERT_EQ(answer.find("\"error\""), std::string::npos) << line << " -> " << answer;
  }
  // The level goes into the store first because the relaunch starts the game from what is stored.
  // The wait leaves time for the board to be built, yet callers still check
  // LevelContainer::instance before using it.
  void StartLevel(int level) {
    Send(R"({"cmd":"store_set","key":"level","value":)" + std::to_string(level) + "}");
    Send(R"({"cmd":"relaunch"})");
    Send(R"({"cmd":"wait","seconds":1.2})");
  }
  platform::World& World() { return driver_->GetWorld(); }
  Frame Grab() { return grabber_->Grab(World()); }
  // Projects through the world as it is now, so the pixel fits an earlier frame only while the
  // camera has not moved since.
  glm::ivec2 At(glm::vec3 point) { return grabber_->Project(World(), point); }

  /// Hammers still on their pins, with their groups.
  std::vector<std::pair<Hook*, hammergroup*>> HammersOnPins() {
    // Dead references, hammers without a parent and hammers whose parent has no hammergroup are
    // left out. Callers dereference the Hook unchecked, so a hammer on a pin must carry one.
    std::vector<std::pair<Hook*, hammergroup*>> found;
    for (const ObjectRef& ref : LevelContainer::instance->AllHammers)
      if (platform::SceneObject* hammer = ref.Get(); hammer != nullptr && hammer->Parent() != nullptr)
        if (auto* group = hammer->Parent()->GetComponent<hammergroup>())
          found.emplace_back(hammer->GetComponent<Hook>(), group);
    return found;
  }

  /// Points along a hammer's handle that the camera sees of this hammer itself (nothing lies
  /// over them), in frame pixels.
  std::vector<glm::ivec2> VisibleHandlePoints(const Hook& hook) {
    std::vector<glm::ivec2> points;
    const platform::Camera* camera = platform::Camera::Main(World());
    // The offsets are in the hammer's own space, so the points follow its rotation and scale. At
    // most seven are tried; rounding in the repeated addition may drop the one at 0.6.
    for (float x = -0.6f; x <= 0.6f; x += 0.2f) {
      const glm::vec3 point = hook.Object().TransformPoint({x, 0.0f, 0.0f});
      const platform::RaycastHit hit =
          World().GetPhysics().Raycast(camera->ScreenPointToRay(camera->WorldToScreenPoint(point)));
      // The collider that counts sits on the hammer's parent, not on the hammer. A point under
      // another hammer hits that one's collider first and is dropped.
      if (hit && &hit.collider->Object() == hook.Object().Parent()) points.push_back(At(point));
    }
    return points;
  }

  /// The mean colour of the visible handle of a hammer, if any of it shows.
  std::optional<Rgb> HandleColour(const Frame& frame, const Hook& hook) {
    const std::vector<glm::ivec2> points = VisibleHandlePoints(hook);
    // An empty result keeps "nothing visible" apart from black, and avoids dividing by zero points
    // below.
    if (points.empty()) return std::nullopt;
    Rgb sum;
    for (const glm::ivec2& p : points) {
      const Rgb c = frame.Around(p, 1);
      sum = {sum.r + c.r, sum.g + c.g, sum.b + c.b};
    }
    const float n = static_cast<float>(points.size());
    return Rgb{sum.r / n, sum.g / n, sum.b / n};
  }

  // Members are destroyed in reverse order: the grabber goes first, then the driver, and the
  // folder with the store last.
  testsupport::TempDir dir_;
  std::unique_ptr<HeadlessDriver> driver_;
  std::optional<FrameGrabber> grabber_;
};

TEST_F(GameScreenshotTest, EveryFreeHammerShowsItsOwnColourWhereItLies) {
  for (int level : {1, 4, 8}) {
    StartLevel(level);
    ASSERT_TRUE(LevelContainer::instance) << "level " << level << " was not built";
    const Frame frame = Grab();
    std::set<int> colours;
    // Locked hammers add their colours too, so a free hammer's colour has to win against
    // everything on the board, not just against the other free ones.
    for (auto [hook, group] : HammersOnPins()) colours.insert(hook->hammersColorIndex);
    int checked = 0;
    for (auto [hook, group] : HammersOnPins()) {
      if (group->locked || hook->enable != 1) continue;
      const std::optional<Rgb> seen = HandleColour(frame, *hook);
      if (!seen) continue;
      // Of the level's colours, the hammer's own is the nearest in hue.
      int nearest = -1;
      // Larger than any possible distance, so the first colour is always accepted. On a tie the
      // lower index stays, since the set is sorted and the test is strict.
      float best = 1e9f;
      for (int colour : colours) {
        const float d = Distance(Chroma(*seen), Chroma(PaletteColour(colour)));
        if (d < best) {
          best = d;
          nearest = colour;
        }
      }
      EXPECT_EQ(nearest, hook->hammersColorIndex) << "level " << level << ", hammer on " << hook->Object().Parent()->Name();
      ++checked;
    }
    // Without this, a level where every hammer was skipped would pass unchecked.
    EXPECT_GT(checked, 0) << "level " << level << " shows no free hammer";
  }
}

TEST_F(GameScreenshotTest, ACoveredHammerIsDarkerThanAFreeOneOfItsColour) {
  int pairs = 0;
  // The search ends after the first level that yields a pair, but every pair on that level is
  // compared.
  for (int level = 1; level <= 10 && pairs == 0; ++level) {
    StartLevel(level);
    if (!LevelContainer::instance) continue;
    const Frame frame = Grab();
    for (auto [covered, coveredGroup] : HammersOnPins()) {
      if (!coveredGroup->locked) continue;
      for (auto [free, freeGroup] : HammersOnPins()) {
        // Equal colour indices leave the shading as the difference to measure.
        if (freeGroup->locked || free->enable != 1 || free->hammersColorIndex != covered->hammersColorIndex) continue;
        const std::optional<Rgb> dark = HandleColour(frame, *covered);
        const std::optional<Rgb> light = HandleColour(frame, *free);
        if (!dark || !light) continue;
        // Plain brightness is compared, as Chroma would divide out the very effect under test. A
        // free hammer at 0.5 needs its covered twin below 0.4.
        EXPECT_LT(dark->Brightness(), light->Brightness() * 0.8f) << "level " << level;
        ++pairs;
      }
    }
  }
  EXPECT_GT(pairs, 0) << "no shipped level shows a covered and a free hammer of one colour";
}

TEST_F(GameScreenshotTest, TheEndPanelCoversTheBoardAfterAWin) {
  StartLevel(1);
  const std::vector<std::pair<Hook*, hammergroup*>> hammers = HammersOnPins();
  ASSERT_FALSE(hammers.empty());
  // Copied as a value before the win, so the same spot can be sampled later whatever has become of
  // the hammer.
  const glm::vec3 spot = hammers.front().first->Object().Position();
  const Frame before = Grab();
  const float board = before.Around(At(spot), 2).Brightness();
  Send(R"({"cmd":"key","key":"H"})");
  Send(R"({"cmd":"wait","seconds":3})");
  const Frame after = Grab();
  // A board spot at brightness 0.5 has to fall below 0.3.
  EXPECT_LT(after.Around(At(spot), 2).Brightness(), board * 0.6f);
  // The continue button stands out, green, over the shaded board.
  platform::SceneObject* button = nullptr;
  for (platform::Button* b : UIManager::instance->endPanel->Object().GetComponentsInChildren<platform::Button>())
    if (b->Object().Name() == "continue") button = &b->Object();
  ASSERT_NE(button, nullptr) << "no continue button on the end panel";
  const auto [low, high] = button->GetComponent<platform::RectTransform>()->CanvasRect();
  // Samples above the centre, towards high.y, at 80% of the button's height: for y from 100 to 200
  // that is 150 + 30 = 180.
  const glm::vec2 screen = World().Ui().CanvasToScreen((low + high) * 0.5f + glm::vec2(0.0f, (high.y - low.y) * 0.3f),
                                                       *button->GetComponentInParent<platform::Canvas>());
  // The letterbox belongs to the last frame drawn, so this conversion has to follow the grab of
  // the frame it reads.
  const Rgb green = after.Around(glm::ivec2(grabber_->Renderer().LastLetterbox().ScreenToFrame(screen)), 2);
  // Demanding a lead over red rules out grey and white, however bright.
  EXPECT_GT(green.g, green.r + 0.2f);
}

TEST_F(GameScreenshotTest, EveryWindowTheStateCallsOpenIsSeenInItsColour) {
  // Stored before StartLevel, whose relaunch then starts the game with it.
  Send(R"({"cmd":"store_set","key":"lockslot","value":1})");
  StartLevel(6);
  auto windowCentre = [&](const ObjectRef& window) {
    platform::SceneObject* box = window->FindChild("window");
    const auto [low, high] = box->GetComponent<platform::RectTransform>()->CanvasRect();
    const glm::vec2 screen = World().Ui().CanvasToScreen((low + high) * 0.5f, *box->GetComponentInParent<platform::Canvas>());
    return glm::ivec2(grabber_->Renderer().LastLetterbox().ScreenToFrame(screen));
  };
  GamePanel& panel = *UIManager::instance->gamePanel;
  // Grabbed before windowCentre is called, which needs a drawn frame's letterbox. The centre is
  // worked out while the market is still closed, so both frames are sampled at one pixel.
  const Frame closed = Grab();
  const glm::ivec2 centre = windowCentre(panel.market);
  const Rgb boardThere = closed.Around(centre, 3);
  Send(R"({"cmd":"press","control":"addslot"})");
  Send(R"({"cmd":"wait","seconds":1})");
  ASSERT_TRUE(panel.market->ActiveInHierarchy()) << "the market did not open";
  const Rgb open = Grab().Around(centre, 3);
  const platform::Color face = panel.market->FindChild("window")->GetComponent<platform::Image>()->color;
  EXPECT_LT(Distance(open, {face.r, face.g, face.b}), 0.2f);
  // Together with the check above this shows that opening the window brought its colour there, and
  // that the board did not already look like it.
  EXPECT_GT(Distance(open, boardThere), 0.2f);
}

TEST(ScreenshotCommand, WritesAPngOfTheRequestedSize) {
  REQUIRE_GL();
  testsupport::TempDir dir;
  const std::filesystem::path script = dir.Path() / "script.jsonl";
  testsupport::WriteFile(script, "{\"cmd\":\"wait\",\"seconds\":0.5}\n{\"cmd\":\"state\"}\n");
  GameOptions options;
  options.storePath = ":memory:";
  ScreenshotRequest request;
  request.output = dir.Path() / "shot.png";
  request.script = script;
  request.afterSeconds = 0.5;
  request.size = {180, 320};
  std::ostringstream out, err;
  ASSERT_EQ(TakeScreenshot(options, request, out, err), 0) << err.str();
  EXPECT_NE(out.str().find("\"board\""), std::string::npos) << "the script's answers go to the output";
  const std::string png = testsupport::ReadFile(request.output);
  // Covers the 8-byte signature, the 8 bytes of the first chunk's length and type, and 4 each for
  // width and height. The reads below rely on it to stay in range.
  ASSERT_GT(png.size(), 24u);
  // The signature's first byte is not a letter, so the comparison starts at the second.
  EXPECT_EQ(png.substr(1, 3), "PNG");
  auto bigEndian = [&](std::size_t at) {
    // Going through unsigned char stops bytes above 127 from being sign-extended over the others.
    // For 320 the bytes are 0, 0, 1, 64, giving 256 + 64.
    return (static_cast<unsigned char>(png[at]) << 24) | (static_cast<unsigned char>(png[at + 1]) << 16) |
           (static_cast<unsigned char>(png[at + 2]) << 8) | static_cast<unsigned char>(png[at + 3]);
  };
  EXPECT_EQ(bigEndian(16), 180u);
  EXPECT_EQ(bigEndian(20), 320u);
}

TEST(ScreenshotCommand, AMissingScriptOrUnwritableFileIsReportedAndFails) {
  testsupport::TempDir dir;
  GameOptions options;
  options.storePath = ":memory:";
  ScreenshotRequest missingScript;
  missingScript.output = dir.Path() / "shot.png";
  missingScript.script = dir.Path() / "no-such-script";
  std::ostringstream out, err;
  EXPECT_EQ(TakeScreenshot(options, missingScript, out, err), 1);
  EXPECT_NE(err.str().find("cannot be read"), std::string::npos) << err.str();
  EXPECT_FALSE(std::filesystem::exists(missingScript.output));

  // Placed after the first case because a missing script has to be reported without any drawing.
  REQUIRE_GL();
  ScreenshotRequest unwritable;
  unwritable.output = dir.Path() / "no-such-folder" / "shot.png";
  // Empties the buffer, so an earlier message cannot satisfy the next search.
  err.str("");
  EXPECT_EQ(TakeScreenshot(options, unwritable, out, err), 1);
  EXPECT_NE(err.str().find("cannot be written"), std::string::npos) << err.str();

  // A full disk: the picture is cut short, which is a failure too.
  ScreenshotRequest full;
  // On Linux this device opens normally and fails on writing, so it reaches a later error than the
  // missing folder above.
  full.output = "/dev/full";
  err.str("");
  EXPECT_EQ(TakeScreenshot(options, full, out, err), 1);
  EXPECT_NE(err.str().find("could not be written whole (No space left on device)"), std::string::npos) << err.str();
}

TEST(ScreenshotCommand, APictureNamingTheProgressStoreIsRefusedAndTheStoreKept) {
  testsupport::TempDir dir;
  GameOptions options;
  options.storePath = (dir.Path() / "progress.db").string();
  {
    // Scoped so that the store is saved and closed before TakeScreenshot is given the same path.
    HeadlessDriver driver(options);
    driver.GetWorld().Store().SetInt("level", 7);
    ASSERT_TRUE(driver.GetWorld().Store().Save());
  }
  std::filesystem::create_symlink(dir.Path() / "progress.db", dir.Path() / "shot.png");
  // Two other spellings of the store's path, one through a symlink and one through "."; comparing
  // the path text would miss both.
  for (const std::filesystem::path& output :
       {dir.Path() / "shot.png", dir.Path() / "." / "progress.db"}) {
    ScreenshotRequest request;
    request.output = output;
    std::ostringstream out, err;
    EXPECT_EQ(TakeScreenshot(options, request, out, err), 1) << output;
    EXPECT_NE(err.str().find("is the progress store"), std::string::npos) << err.str();
  }
  HeadlessDriver driver(options);
  // Reading the level back from a new driver proves that neither refused attempt wrote over the
  // database.
  EXPECT_EQ(driver.GetWorld().Store().GetInt("level"), 7);
}

}  // namespace
}  // namespace tapwright
