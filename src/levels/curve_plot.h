#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace tapwright::curve_plot {

/// One level on the difficulty curve.
struct Point {
  int level = 0;       ///< the level number
  double score = 0.0;  ///< its difficulty score, 0 to 100
  bool hard = false;   ///< the file marks it as a hard level
};

/// Draws the scores of the levels as a curve (the hard levels marked, the hard-level score as a
/// line) and writes it as a PNG; false with the reason in `error`. The text uses the game's
/// font from its assets.
bool WriteCurvePlot(const std::vector<Point>& points, double hardScore, const std::filesystem::path& file, std::string& error);

}  // namespace tapwright::curve_plot
