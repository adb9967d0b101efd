#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "board/level_data.h"
#include "levels/level_grade.h"

namespace tapwright::level_generator {

/// What a generated level is to hold.
struct Target {
  int boxes = 5;          ///< boxes in the row; the board holds three hammers per box
  int colours = 3;        ///< distinct colours, 1 to 9 (and at most one per box)
  int layers = 3;         ///< layers in use, 1 to 6: every layer holds at least one hammer
  int ice = 0;            ///< iced pins
  int hidden = 0;         ///< hammers hidden while covered
  int piggy = 0;          ///< piggy-bank boxes
  int grass = 0;          ///< grass patches
  int breakables = 0;     ///< loose pieces
  int rows = 0;           ///< rows of posts (0 or 1)
  double minScore = 0.0;  ///< the difficulty band: the level's score lies from minScore ...
  double maxScore = 100.0;  ///< ... up to (not including) maxScore
  float cameraSize = 0.0f;  ///< 0: the smallest that gives the hammers room
};

/// Named bands of the difficulty score.
struct Band {
  const char* name;
  double minScore;
  double maxScore;
};
/// easy, medium, hard, expert (their scores are in level_generator.cpp and docs/levels.md).
std::optional<Band> FindBand(const std::string& name);
std::string BandNames();

/// A problem with the target itself (e.g. more colours than boxes), or empty.
std::string CheckTarget(const Target& target);

struct Options {
  int maxAttempts = 400;            ///< colourings tried before giving up
  long maxStates = 1'200'000;       ///< a level whose proof needs more positions is not kept (it would take over a second)
  level_solver::RandomPlayer player;  ///< the random player of the grade
};

struct Generated {
  std::optional<LevelData> level;   ///< the level, as read back from `text`
  std::string text;                 ///< the level file
  level_solver::LevelFigures figures;
  int attempts = 0;                 ///< colourings tried
  std::string error;                ///< why nothing was kept
};

/// A level for `target` from `seed`: hammers laid across one another, coloured so that a
/// line of play exists, kept only when the solver proves it winnable with five waiting slots
/// and its score lies in the band. The same seed and target give the same file, byte for byte.
/// The file's hardLevel follows the score; `comment` becomes the file's comment.
Generated Generate(const Target& target, std::uint64_t seed, const std::string& comment, const Options& options = {});

}  // namespace tapwright::level_generator
