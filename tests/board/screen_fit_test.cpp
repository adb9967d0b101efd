// Where a level sits on screens of every portrait shape: the board's room, the top rows' place,
// and the real game following a screen that changes shape.

#include <gtest/gtest.h>

#include <string>

#include "board/level_container.h"
#include "board/level_layout.h"
#include "hammers/pin.h"
#include "platform/physics/physics.h"
#include "platform/render/camera.h"
#include "support/game_world.h"

namespace {

using namespace tapwright::level_layout;

constexpr float kNineBySixteen = 16.0f / 9.0f;
constexpr float kTallPhone = 844.0f / 390.0f;  // 19.5:9

/// Pixels from the screen's top edge of world z, as the fitted camera shows it.
float FromTop(const ScreenFit& fit, float aspect, float z) {
  return kScreenWidth * aspect / 2.0f - (z - fit.cameraZ) * fit.pixelsPerUnit;
}

TEST(ScreenFit, OnTheNineBySixteenScreenIsTheLevelsOwnCamera) {
  for (float size : {kMinCameraSize, 10.0f, 15.0f, kMaxCameraSize}) {
    const ScreenFit fit = FitScreen(size, kNineBySixteen);
    EXPECT_FLOAT_EQ(fit.cameraSize, size);
    EXPECT_NEAR(fit.cameraZ, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fit.frameScale, 1.0f);
    EXPECT_NEAR(fit.frameShiftZ, 0.0f, 1e-4f);
    EXPECT_FLOAT_EQ(fit.pixelsPerUnit, 1080.0f / (2.0f * kScreenAspect * size));
    EXPECT_EQ(FitScreen(size, 1.2f).cameraSize, fit.cameraSize) << "a squatter screen counts as 9:16";
  }
}

TEST(ScreenFit, OnTallerScreensTheBoardGrowsIntoTheHeightAndTheTopRowsKeepTheirPlace) {
  for (float aspect : {kNineBySixteen, 2.0f, kTallPhone, 22.0f / 9.0f})
    for (float size : {kMinCameraSize, 10.0f, 15.0f, kMaxCameraSize}) {
      SCOPED_TRACE("aspect " + std::to_string(aspect) + ", camera size " + std::to_string(size));
      const ScreenFit fit = FitScreen(size, aspect);
      const ScreenFit reference = FitScreen(size, kNineBySixteen);
      const float height = kScreenWidth * aspect;
      const BoardArea board = BoardAreaFor(size);
      // The board: never smaller than on 9:16, inside the side margins, between the top rows
      // and the booster band as they stand on 9:16.
      EXPECT_GE(fit.pixelsPerUnit, reference.pixelsPerUnit * 0.9999f);
      EXPECT_GE(kScreenWidth / 2.0f + board.minX * fit.pixelsPerUnit, kTallScreenSideMargin - 0.01f);
      EXPECT_GE(FromTop(fit, aspect, board.maxZ), FromTop(reference, kNineBySixteen, board.maxZ) - 0.01f);
      EXPECT_GE(height - FromTop(fit, aspect, board.minZ), 1920.0f - FromTop(reference, kNineBySixteen, board.minZ) - 0.01f);
      // The box row and the waiting bar: as many pixels from the top, as large.
      for (float z : {kBoxRowZ * size, kWaitingBarZ * size})
        EXPECT_NEAR(FromTop(fit, aspect, fit.frameShiftZ + z * fit.frameScale), FromTop(reference, kNineBySixteen, z), 0.01f);
      EXPECT_NEAR(fit.frameScale * fit.pixelsPerUnit, reference.pixelsPerUnit, 1e-3f);
    }
}

TEST(ScreenFit, TheTallPhoneGivesTheBoardTheScreensWholeWidthLessItsMargins) {
  const ScreenFit fit = FitScreen(15.0f, kTallPhone);
  EXPECT_NEAR(15.0f * fit.pixelsPerUnit, kScreenWidth - 2.0f * kTallScreenSideMargin, 0.01f);
  EXPECT_NEAR(fit.pixelsPerUnit / FitScreen(15.0f, kNineBySixteen).pixelsPerUnit, 1032.0f / 960.0f, 1e-4f);
}

TEST(ScreenFitInGame, AScreenThatChangesShapeRefitsTheCameraAndTheTopRowsAndTapsStillLand) {
  testsupport::GameWorld game(testsupport::GameSetup{.levels = {{1, testsupport::kTwoBoxLevel}}});
  game.Boot();
  tapwright::LevelContainer& board = *game.Board();
  platform::Camera& camera = *platform::Camera::Main(game.World());
  const glm::vec3 rowScale = board.boxes->LocalScale();
  EXPECT_FLOAT_EQ(camera.orthographicSize, 10.0f);

  game.World().SetScreenSize({1080.0f, 1080.0f * kTallPhone});
  game.Step();
  const ScreenFit fit = FitScreen(10.0f, kTallPhone);
  EXPECT_FLOAT_EQ(camera.orthographicSize, fit.cameraSize);
  EXPECT_FLOAT_EQ(board.cameraSize, 10.0f) << "the level's own size stays; the camera takes its fit";
  EXPECT_FLOAT_EQ(camera.Object().Position().z, fit.cameraZ);
  EXPECT_NEAR(board.boxes->LocalScale().x, rowScale.x * fit.frameScale, 1e-5f);

  // A tap where the screen shows pin 0's hammer takes it.
  tapwright::Pin& pin = *game.Pins()[0];
  const auto* collider = pin.pin->GetComponentInChildren<platform::BoxCollider>();
  const std::size_t before = board.AllHammers.size();
  game.World().QueueScreenTap(camera.WorldToScreenPoint(collider->Object().TransformPoint(collider->Center())));
  game.Wait(0.2);  // the tap, then the 0.04 s turn before it flies
  EXPECT_EQ(board.AllHammers.size(), before - 1);
}

}  // namespace
