// Loose pieces in the real game: dropped onto the board at the start of the level, they crumble
// away after landing and leave the hammers' covering and the player's taps as they were.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "board/level_layout.h"
#include "hammers/hammer_group.h"
#include "hammers/pin.h"
#include "obstacles/grass_control.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "support/game_world.h"

namespace {

using json = nlohmann::json;
using testsupport::GameSetup;
using testsupport::GameWorld;

// Pin 1 lies across pin 0 and covers it; the pieces lie close beside the hammers, one of them
// starting on the floor.
json Level() {
  return json::parse(R"({
    "cameraSize": 10,
    "boxes": [{"color": "Red"}, {"color": "Blue"}],
    "pins": [
      {"x": 0, "z": -2, "colors": [{"color": "Red"}]},
      {"x": 0, "z": -1.8, "layer": 1, "turn": 90, "colors": [{"color": "Blue"}]},
      {"x": -3, "z": -5, "colors": [{"color": "Red"}]},
      {"x": 3, "z": -5, "colors": [{"color": "Blue"}]},
      {"x": -3, "z": 0, "turn": 90, "colors": [{"color": "Red"}]},
      {"x": 3, "z": 0, "turn": 45, "colors": [{"color": "Blue"}]}
    ],
    "breakables": [
      {"x": 1.7, "z": -2, "size": 0.4, "height": 2},
      {"x": -1.8, "z": -2, "size": 0.5, "height": 0},
      {"x": 0, "z": -4, "size": 0.6, "height": 3}
    ]
  })");
}

json WithoutPieces() {
  json level = Level();
  level.erase("breakables");
  return level;
}

GameWorld Start(const json& level) {
  GameSetup setup;
  setup.levels = {{1, level.dump()}};
  return GameWorld(setup);
}

/// Counts how often its object is freed.
class FreeCounter final : public platform::Component {
 public:
  explicit FreeCounter(int& frees) : frees_(frees) {}
  void OnDestroy() override { ++frees_; }

 private:
  int& frees_;
};

/// What one piece went through, frame by frame.
struct PieceLog {
  platform::Ref<platform::SceneObject> piece;
  float size = 0.0f;
  float height = 0.0f;
  std::int64_t touched = -1;  ///< the frame it came free of its parent
  float bottomAtTouch = 0.0f;
  std::int64_t shrinking = -1;  ///< the first frame it was smaller than its size
  std::int64_t gone = -1;
  int frees = 0;
};

TEST(BreakablesInGame, EachPieceLandsThenBreaksOnceBetween1_3And1_8SecondsAfterItsFirstTouch) {
  const json level = Level();
  GameWorld game = Start(level);
  std::vector<tapwright::Fractures*> found;
  for (int frame = 0; frame < 10 && found.empty(); ++frame) {
    game.Step();
    found = game.FindAll<tapwright::Fractures>();
  }
  ASSERT_EQ(found.size(), 3u);
  // The frame that built the level may have run a physics step: a piece on the floor is free then.
  const std::int64_t start = game.World().Clock().Frame();
  std::vector<PieceLog> logs(found.size());
  for (tapwright::Fractures* fractures : found) {
    // Told apart by where they lie: a piece that is free already has left its spot.
    platform::SceneObject& piece = fractures->Object();
    std::size_t i = 0;
    while (i < logs.size() && std::abs(level["breakables"][i]["x"].get<float>() - piece.Position().x) > 1e-3f) ++i;
    ASSERT_LT(i, logs.size()) << piece.Name() << " at x " << piece.Position().x;
    PieceLog& log = logs[i];
    log.piece = &piece;
    log.size = level["breakables"][i]["size"].get<float>();
    log.height = level["breakables"][i]["height"].get<float>();
    log.piece->AddComponent<FreeCounter>(log.frees);
    if (log.piece->Parent() == nullptr) {
      log.touched = start;
      log.bottomAtTouch = log.piece->Position().y - log.piece->LossyScale().y / 2.0f;
    }
  }

  for (int frame = 0; frame < 6 * 60; ++frame) {
    game.Step();
    const std::int64_t now = game.World().Clock().Frame();
    for (PieceLog& log : logs) {
      if (!log.piece) {
        if (log.gone < 0) log.gone = now;
        continue;
      }
      if (log.touched < 0 && log.piece->Parent() == nullptr) {
        log.touched = now;
        log.bottomAtTouch = log.piece->Position().y - log.piece->LossyScale().y / 2.0f;
      }
      if (log.shrinking < 0 && log.piece->LossyScale().x < log.size - 1e-4f) log.shrinking = now;
    }
  }

  for (std::size_t i = 0; i < logs.size(); ++i) {
    const PieceLog& log = logs[i];
    const std::string what = "piece " + std::to_string(i);
    ASSERT_GE(log.touched, 0) << what << " never touched anything";
    // Its first touch is the landing: after the fall from its height, on the floor.
    const double fall = std::sqrt(2.0 * log.height / 9.81);
    EXPECT_NEAR(static_cast<double>(log.touched - start) / 60.0, fall, 0.1) << what;
    EXPECT_NEAR(log.bottomAtTouch, tapwright::level_layout::kFloorY, 0.01f) << what;
    // It waits at least 1.1 s before it shrinks, and is gone 1.3 to 1.8 s after the touch.
    ASSERT_GE(log.shrinking, 0) << what;
    EXPECT_GE(log.shrinking - log.touched, 66) << what;
    ASSERT_GE(log.gone, 0) << what << " was never removed";
    EXPECT_GE(log.gone - log.touched, 78) << what;
    EXPECT_LE(log.gone - log.touched, 108) << what;
    EXPECT_EQ(log.frees, 1) << what;
  }
  EXPECT_TRUE(game.FindAll<tapwright::Fractures>().empty());
}

/// Taps the screen where the camera sees a world point, as a player does.
void TapOnScreen(GameWorld& game, const glm::vec3& world) {
  const platform::Camera* camera = platform::Camera::Main(game.World());
  ASSERT_NE(camera, nullptr);
  game.World().QueueScreenTap(camera->WorldToScreenPoint(world));
  game.Step();
}

/// Every 0.1 s: which groups are locked and where each hammer is.
std::vector<std::string> PlayAndRecord(const json& level) {
  GameWorld game = Start(level);
  std::vector<std::string> trace;
  const auto record = [&] {
    std::string line;
    for (tapwright::Pin* pin : game.Pins()) {
      const platform::SceneObject* group = pin->pin.Get();
      const auto* state = group != nullptr ? group->GetComponent<tapwright::hammergroup>() : nullptr;
      const platform::SceneObject* hammer = pin->colorObjects[0].obj.Get();
      const platform::SceneObject* holder = hammer != nullptr ? hammer->Parent() : nullptr;
      line += std::string(state != nullptr && state->locked ? "L" : "-") + (holder != nullptr ? holder->Name() : "none") + " ";
    }
    trace.push_back(line);
  };
  const auto run = [&](double seconds) {
    for (int i = 0; i < static_cast<int>(std::lround(seconds * 10.0)); ++i) {
      game.Wait(0.1);
      record();
    }
  };
  run(0.5);
  // Beside the covered pair, where the first two pieces lie (or lay), and on the covered hammer.
  for (const glm::vec3 point : {glm::vec3(1.7f, 0.0f, -2.0f), glm::vec3(-1.8f, 0.0f, -2.0f), glm::vec3(-1.0f, 0.3f, -2.0f)}) {
    TapOnScreen(game, point);
    run(0.5);
  }
  // Then the winning play, each tap on screen over the hammer's group.
  for (const int pin : {1, 0, 2, 4, 3, 5}) {
    const std::vector<tapwright::Pin*> pins = game.Pins();
    const platform::SceneObject* group = pins[static_cast<std::size_t>(pin)]->pin.Get();
    if (group == nullptr) {
      ADD_FAILURE() << "pin " << pin << " has no group";
      break;
    }
    TapOnScreen(game, group->Position());
    run(2.0);
  }
  trace.push_back(game.Board() != nullptr && game.Board()->checkSuccess ? "won" : "not won");
  return trace;
}

TEST(BreakablesInGame, CoveringAndTapsAreTheSameWithPiecesOnTheBoard) {
  const std::vector<std::string> without = PlayAndRecord(WithoutPieces());
  const std::vector<std::string> with = PlayAndRecord(Level());
  ASSERT_EQ(without.back(), "won");
  EXPECT_EQ(with, without);
  // The covered hammer was locked by 0.5 s (the fifth record), before the refused taps.
  ASSERT_GE(with.size(), 5u);
  EXPECT_EQ(with[4].substr(0, 1), "L");
}

}  // namespace
