#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "board/level_data.h"
#include "levels/level_grade.h"
#include "levels/level_sight.h"

namespace tapwright::level_report {

/// A level file as the tool finds it: read and checked by the game's own loader, or why not.
struct LoadedLevel {
  std::filesystem::path file;
  std::shared_ptr<const LevelData> level;  ///< null when the file could not be used
  std::string error;                       ///< the loader's message, or why the file could not be read
  bool unreadable = false;                 ///< the file itself could not be read (missing, a folder, no access)
};
LoadedLevel LoadLevel(const std::filesystem::path& file);

/// The level files of a folder (level-N.json), ordered by N; an error when the folder cannot be read.
struct LevelFolder {
  std::vector<std::pair<int, std::filesystem::path>> files;  ///< (N, file)
  std::string error;
};
LevelFolder ListLevels(const std::filesystem::path& folder);

/// What the board holds, for the table.
struct BoardCounts {
  int hammers = 0;
  int boxes = 0;
  int colours = 0;
  int layers = 0;   ///< layers in use (the highest layer + 1)
  int ice = 0;
  int hidden = 0;
  int piggy = 0;
  int grass = 0;
  int breakables = 0;
  int rows = 0;
};
BoardCounts Count(const LevelData& level);
/// "ice 2, hidden 3, piggy 1": the obstacles and decorations present, or "-".
std::string ObstaclesText(const BoardCounts& counts);

/// The lines `check` prints for one graded level.
std::string DescribeFigures(const LevelData& level, const level_solver::LevelFigures& figures);

/// The lines `check` prints of what a player sees and touches on the phone, and every floor
/// broken or cover not drawn.
std::string DescribeSight(const LevelData& level, const level_sight::LevelSight& sight);

/// One row of the `grade` table.
struct GradeRow {
  int number = 0;
  std::shared_ptr<const LevelData> level;
  level_solver::LevelFigures figures;
  level_sight::LevelSight sight;
};
/// The table (Markdown) with a header.
std::string GradeTable(const std::vector<GradeRow>& rows);

/// The stored winning lines of the levels proven winnable (tests/levels/solutions.json): for
/// each level its line parking the fewest hammers at once, that number, and its score.
std::string SolutionsText(const std::vector<GradeRow>& rows);

/// "0.12%"-style text of a share.
std::string Percent(double share);

}  // namespace tapwright::level_report
