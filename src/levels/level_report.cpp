/*
 * Reads level files from disk and turns levels, with the figures already measured for them, into
 * text for people and tools. LoadLevel and ListLevels do the disk work and hand problems back as
 * messages inside their results. The other functions only format: they take a LevelData,
 * LevelFigures or LevelSight and return a string, computing no grade themselves. The table and the
 * solutions text walk the same list of GradeRow, so the figures and sight in a row must belong to
 * its level. Nothing is kept between calls.
 */
#include "levels/level_report.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <set>
#include <sstream>
#include <system_error>

#include "board/level_reader.h"

namespace tapwright::level_report {

namespace {

using level_solver::Verdict;

// The number of decimals fills the star in the format, so Fixed(3.14159, 1) gives "3.1". A text
// longer than 31 characters would be cut, not overrun the buffer.
std::string Fixed(double value, int decimals) {
  char text[32];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

// Text that is still empty marks the first pin, so the separator goes only between numbers: pins
// 4, 0, 7 give "4 0 7", and an empty line gives an empty string.
std::string LineText(const std::vector<int>& line, const char* between = " ") {
  std::string text;
  for (const int pin : line) {
    if (!text.empty()) text += between;
    text += std::to_string(pin);
  }
  return text;
}

std::string SlotsText(int fewestSlots) {
  if (fewestSlots == 0) return "more than 7";
  return std::to_string(fewestSlots);
}

// The verdict comes from the score, not from the file. When the two disagree, the file's own flag
// is added, so a stale hardLevel shows up in the output. A score of exactly kHardLevelScore is
// hard.
std::string HardText(const LevelData& level, double score) {
  const bool hard = score >= level_solver::kHardLevelScore;
  std::string text = hard ? "hard" : "not hard";
  if (hard != level.hardLevel) text += std::string("; the file says hardLevel ") + (level.hardLevel ? "true" : "false");
  return text;
}

}  // namespace

// Two kinds of failure leave here: unreadable is set when the file itself could not be opened or
// read, while a file that was read but refused by the loader carries only the loader's message.
LoadedLevel LoadLevel(const std::filesystem::path& file) {
  LoadedLevel loaded;
  loaded.file = file;
  const std::string name = file.filename().string();
  std::error_code error;
  // The overloads taking an error code do not throw, so a missing path or a folder becomes a
  // message instead of an exception.
  if (!std::filesystem::is_regular_file(file, error)) {
    loaded.unreadable = true;
    loaded.error = name + ": " + (std::filesystem::exists(file, error) ? "not a file" : "no such file");
    return loaded;
  }
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  // A stream that failed to open has its fail bit set without the end-of-file bit, and this is
  // where that shows, since a regular file may still refuse to open.
  if (!in.good() && !in.eof()) {
    loaded.unreadable = true;
    loaded.error = name + ": cannot be read";
    return loaded;
  }
  const LevelRead read = ReadLevelText(text.str(), name);
  loaded.level = read.level;
  loaded.error = read.error;
  return loaded;
}

// Files whose names do not fit the pattern are passed over silently; an error is set only when the
// folder cannot be opened. A folder without level files gives an empty list and no error.
LevelFolder ListLevels(const std::filesystem::path& folder) {
  LevelFolder result;
  std::error_code error;
  std::filesystem::directory_iterator it(folder, error);
  if (error) {
    result.error = folder.string() + ": " + (std::filesystem::exists(folder) ? "cannot be read" : "no such folder");
    return result;
  }
  for (const std::filesystem::directory_entry& entry : it) {
    const std::string name = entry.path().filename().string();
    constexpr std::string_view kPrefix = "level-";
    constexpr std::string_view kSuffix = ".json";
    // The length test must come first: it guarantees at least one character between prefix and
    // suffix, which the subtraction and digits.front() below rely on. "level-.json" has 11
    // characters, exactly 6 + 5, and is skipped.
    if (name.size() <= kPrefix.size() + kSuffix.size() || !name.starts_with(kPrefix) || !name.ends_with(kSuffix)) continue;
    const std::string_view digits(name.data() + kPrefix.size(), name.size() - kPrefix.size() - kSuffix.size());
    int number = 0;
    const auto [end, parsed] = std::from_chars(digits.data(), digits.data() + digits.size(), number);
    // The whole middle part must be one positive number in its plain form. "level-12.json" gives
    // 12, while "level-12b.json" stops early, "level-07.json" starts with a zero, "level--3.json"
    // is below 1, and a number too large for int fails to parse. Two names can therefore not stand
    // for the same level.
    if (parsed != std::errc() || end != digits.data() + digits.size() || digits.front() == '0' || number < 1) continue;
    result.files.emplace_back(number, entry.path());
  }
  // Directory order is unspecified. The pairs sort by number first, so level 2 comes before level
  // 10, which sorting by name would reverse.
  std::sort(result.files.begin(), result.files.end());
  return result;
}

// Reads colors[0] of each pin directly, so every pin must have at least one colour entry. Empty
// places count towards nothing, not even the layers.
BoardCounts Count(const LevelData& level) {
  BoardCounts counts;
  std::set<ColorOptions> colours;
  for (const PinData& pin : level.pins) {
    if (pin.colors[0].color == ColorOptions::Empty) continue;
    ++counts.hammers;
    colours.insert(pin.colors[0].color);
    // Layers count from 0, so a highest hammer on layer 2 means 3 layers, even if a layer below it
    // holds none.
    counts.layers = std::max(counts.layers, pin.layer + 1);
    counts.ice += pin.ice ? 1 : 0;
    counts.hidden += pin.colors[0].hidden ? 1 : 0;
  }
  counts.boxes = static_cast<int>(level.boxes.size());
  counts.colours = static_cast<int>(colours.size());
  for (const BoxData& box : level.boxes) counts.piggy += box.piggy ? 1 : 0;
  counts.grass = static_cast<int>(level.grass.size());
  counts.breakables = static_cast<int>(level.breakables.size());
  counts.rows = static_cast<int>(level.pincreator.size());
  return counts;
}

std::string ObstaclesText(const BoardCounts& counts) {
  std::string text;
  // A count of zero adds nothing, and the comma is written only once something precedes it.
  const auto add = [&text](int count, const char* name) {
    if (count == 0) return;
    if (!text.empty()) text += ", ";
    text += name;
    text += ' ';
    text += std::to_string(count);
  };
  add(counts.ice, "ice");
  add(counts.hidden, "hidden");
  add(counts.piggy, "piggy");
  add(counts.grass, "grass");
  add(counts.breakables, "pieces");
  add(counts.rows, "rows");
  return text.empty() ? "-" : text;
}

// Small shares get more decimals so that rare wins stay visible: 0.25 gives "25%", 0.012 gives
// "1.2%" and 0.0004 gives "0.04%".
std::string Percent(double share) {
  if (share >= 0.1) return Fixed(100.0 * share, 0) + "%";
  if (share >= 0.001) return Fixed(100.0 * share, 1) + "%";
  return Fixed(100.0 * share, 2) + "%";
}

// Only a winnable level gets the full set of lines. The other verdicts return from inside the
// switch, because Grade does not run the random player for them and its figures would mean
// nothing.
std::string DescribeFigures(const LevelData& level, const level_solver::LevelFigures& figures) {
  const level_solver::Proof& proof = figures.proof;
  std::ostringstream out;
  switch (proof.verdict) {
    case Verdict::Winnable:
      out << "  winnable with 5 waiting slots, proven over " << proof.reachableStates << " reachable positions\n"
          << "  a winning line parking at most " << proof.peakWaiting << " at once: " << LineText(proof.line) << '\n';
      break;
    case Verdict::Unwinnable:
      out << "  NOT winnable with 5 waiting slots: every line of play loses (" << proof.reachableStates
          << " reachable positions)\n";
      // For an unwinnable level Grade tries only 6 and 7 slots, so a positive figure here is one
      // of those two.
      if (figures.fewestSlots > 0)
        out << "  it needs " << figures.fewestSlots << " waiting slots, which only the add-slot booster gives\n";
      else
        out << "  not even 7 waiting slots suffice\n";
      return out.str();
    case Verdict::GaveUp:
      out << "  NOT PROVEN: the search gave up after its limit of positions (--max-states)\n";
      return out.str();
  }
  out << "  fewest waiting slots: " << SlotsText(figures.fewestSlots) << '\n'
      << "  winning first moves: " << proof.winningFirstMoves << " of " << proof.firstMoves << '\n'
      << "  random player: " << figures.random.wins << " wins in " << figures.random.plays << " plays ("
      << Percent(figures.random.plays > 0 ? static_cast<double>(figures.random.wins) / figures.random.plays : 0.0)
      << "), lost " << Percent(figures.random.LossPerBox()) << " of its tries at a box\n"
      << "  difficulty: " << Fixed(figures.difficulty, 1) << " (" << HardText(level, figures.difficulty) << ")\n";
  return out.str();
}

std::string DescribeSight(const LevelData& level, const level_sight::LevelSight& sight) {
  std::ostringstream out;
  out << "  on a " << Fixed(sight.window.x, 0) << "x" << Fixed(sight.window.y, 0) << " phone at camera size " << Fixed(level.cameraSize, 1)
      << ": " << Fixed(sight.pixelsPerUnit, 1) << " px per unit, board area " << Fixed(sight.boardSize.x, 0) << "x"
      << Fixed(sight.boardSize.y, 0) << " px\n"
      << "  smallest: " << sight.Summary() << " (floors " << Fixed(level_sight::kTapTargetFloor, 0) << ", "
      << Fixed(level_sight::kFreeSightFloor, 0) << ", " << Fixed(level_sight::kCoveredSightFloor, 0) << " px)\n";
  // Problems() covers both the broken floors and the covers not drawn, so an empty list is what
  // allows the single all-clear line.
  const std::vector<std::string> problems = sight.Problems();
  if (problems.empty()) out << "  every cover is drawn and every hammer big enough to tap and to see\n";
  for (const std::string& problem : problems) out << "  UNFAIR: " << problem << '\n';
  return out.str();
}

// The heading, the alignment line and each row must keep the same 19 cells in the same order; a
// new column has to be added to all three.
std::string GradeTable(const std::vector<GradeRow>& rows) {
  std::ostringstream out;
  out << "| Level | Hammers | Boxes | Colours | Layers | Obstacles | Verdict | Fewest slots | Positions | Winning first moves | Random wins | "
         "Random losses per box | Score | Hard | Camera | Tap target | Free in sight | Covered in sight | Covers not drawn |\n"
      << "|---:|---:|---:|---:|---:|---|---|---:|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---:|\n";
  for (const GradeRow& row : rows) {
    const BoardCounts counts = Count(*row.level);
    const level_solver::Proof& proof = row.figures.proof;
    const char* verdict = proof.verdict == Verdict::Winnable ? "winnable" : proof.verdict == Verdict::Unwinnable ? "NOT winnable" : "not proven";
    // Levels not proven winnable have no random plays, so the guard avoids dividing zero by zero
    // and shows a rate of 0.
    const double rate = row.figures.random.plays > 0 ? static_cast<double>(row.figures.random.wins) / row.figures.random.plays : 0.0;
    const bool hard = row.figures.difficulty >= level_solver::kHardLevelScore;
    std::string hardText = row.level->hardLevel ? "yes" : "";
    // The cell starts with the file's flag, and the score is mentioned only where it contradicts
    // that flag.
    if (hard != row.level->hardLevel) hardText = hard ? "no (score says yes)" : "yes (score says no)";
    out << "| " << row.number << " | " << counts.hammers << " | " << counts.boxes << " | " << counts.colours << " | "
        << counts.layers << " | " << ObstaclesText(counts) << " | " << verdict << " | " << SlotsText(row.figures.fewestSlots)
        << " | " << proof.reachableStates << " | " << proof.winningFirstMoves << "/" << proof.firstMoves << " | "
        << Percent(rate) << " | " << Percent(row.figures.random.LossPerBox()) << " | " << Fixed(row.figures.difficulty, 1) << " | "
        << hardText << " | " << Fixed(row.level->cameraSize, 1) << " | " << Fixed(row.sight.tapTarget, 1) << " | "
        << Fixed(row.sight.freeSight, 1) << " | " << (row.sight.coveredSightPin < 0 ? std::string("-") : Fixed(row.sight.coveredSight, 1))
        << " | " << row.sight.unseenCovers.size() << " |\n";
  }
  return out.str();
}

// Builds the JSON by hand. This works without escaping because the values put in are all numbers.
std::string SolutionsText(const std::vector<GradeRow>& rows) {
  std::ostringstream out;
  out << "{\n"
      << "  \"comment\": \"A winning tap sequence (pin indices, file order) for every shipped level, with five waiting slots: "
         "the line of tapwright-levels grade that parks the fewest hammers at once (peakWaiting), and the level's difficulty score. "
         "Let the board settle after each "
         "tap (the flight, a box change and its waiting-area pass). Levels 5 and 15 open the unlock window at their start: close "
         "it (unlock_close) before the first tap.\",\n"
      << "  \"waitingSlots\": " << level_solver::kUsableWaitingSlots << ",\n"
      << "  \"levels\": {\n";
  bool first = true;
  for (const GradeRow& row : rows) {
    // A level without a proven win has no line to store, so it is left out instead of written with
    // an empty one.
    if (row.figures.proof.verdict != Verdict::Winnable) continue;
    // The comma is written before each entry but the first, which keeps one from trailing after
    // the last. A loop counter would not do, since rows may be skipped. With no winnable row the
    // levels object is empty but still valid.
    out << (first ? "" : ",\n") << "    \"" << row.number << "\": {\"taps\": [" << LineText(row.figures.proof.line, ", ")
        << "], \"peakWaiting\": " << row.figures.proof.peakWaiting << ", \"score\": " << Fixed(row.figures.difficulty, 1) << "}";
    first = false;
  }
  out << "\n  }\n}\n";
  return out.str();
}

}  // namespace tapwright::level_report
