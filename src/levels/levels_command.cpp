/*
 * Turns a command line into a check, a grading or a generation of levels, and folds what happens
 * into one exit code. RunLevelsCommand picks the command, Split sorts its words from its options,
 * and the readers turn option text into range-checked values. A reader that fails hands back
 * nothing and fills the caller's error string, so the command ends with kLevelsUsage before a
 * level is loaded or generated. Grading a folder and generating a whole plan spread the work over
 * threads that share an atomic index and write to separate result slots; reports and files wait
 * until the threads are joined, so output keeps list order.
 */
#include "levels/levels_command.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <ostream>
#include <thread>

#include "levels/curve_plot.h"
#include "levels/level_generator.h"
#include "levels/level_plan.h"
#include "levels/level_report.h"

namespace tapwright {

namespace {

using level_report::GradeRow;
using level_report::LoadedLevel;
using level_solver::Verdict;

struct Usage {
  std::string error;
};

// The whole text has to be the number: from_chars skips no leading blanks and takes no plus sign,
// and for "12x" it stops at the x, so `end` falls short and the text is refused. Empty text and a
// value too large for long long come back as an error code. Both limits are themselves allowed.
std::optional<long long> ParseCount(const std::string& text, long long least, long long most) {
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < least || value > most) return std::nullopt;
  return value;
}

// The options every command understands, and the words that are not options.
struct Arguments {
  // Kept in the order given; check reports its files in this order.
  std::vector<std::string> words;
  // Keyed by the name with its dashes. The values stay raw text until a reader parses them.
  std::map<std::string, std::string> options;
};

// The keys double as the list of commands: RunLevelsCommand refuses a word that is not a key here.
// A new option has to be added to its command's list, or Split rejects it before any reader sees
// it.
const std::map<std::string, std::vector<std::string>>& KnownOptions() {
  static const std::map<std::string, std::vector<std::string>> known = {
      {"check", {"--plays", "--seed", "--max-states"}},
      {"grade", {"--plays", "--seed", "--max-states", "--jobs", "--plot", "--solutions"}},
      {"generate", {"--seed", "--boxes", "--colours", "--layers", "--ice", "--hidden", "--piggy", "--grass", "--breakables",
                    "--rows", "--band", "--score", "--camera", "--comment", "--out", "--max-attempts", "--max-states", "--plays",
                    "--plan", "--level", "--all", "--jobs"}},
  };
  return known;
}

// The command must be a key of KnownOptions, since at() throws otherwise; RunLevelsCommand tests
// that first. A single dash does not make an option, so "-5" on its own counts as a word.
std::optional<Arguments> Split(const std::string& command, const std::vector<std::string>& arguments, std::string& error) {
  Arguments result;
  const std::vector<std::string>& known = KnownOptions().at(command);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    const std::string& arg = arguments[i];
    if (!arg.starts_with("--")) {
      result.words.push_back(arg);
      continue;
    }
    if (std::find(known.begin(), known.end(), arg) == known.end()) {
      error = command + ": unknown option " + arg;
      return std::nullopt;
    }
    if (arg == "--all") {  // the one option without a value
      // The value stays empty because presence in the map is what counts; GenerateLevel looks for
      // the key alone.
      result.options[arg] = "";
      continue;
    }
    if (i + 1 >= arguments.size()) {
      error = command + ": " + arg + " needs a value";
      return std::nullopt;
    }
    // The next argument is taken as the value whatever it looks like, and the increment keeps the
    // loop from reading it again as a word. Assigning through the map means that the last of a
    // repeated option wins: "--seed 1 --seed 2" leaves 2.
    result.options[arg] = arguments[++i];
  }
  return result;
}

// An option that was not given yields the fallback, which is not held against the limits. `error`
// is written only on failure, so callers can read an empty string as "no option was wrong so far".
std::optional<long long> CountOption(const Arguments& args, const std::string& name, long long fallback, long long least,
                                     long long most, std::string& error) {
  const auto it = args.options.find(name);
  if (it == args.options.end()) return fallback;
  const std::optional<long long> value = ParseCount(it->second, least, most);
  if (!value)
    error = name + ": \"" + it->second + "\" is not a whole number from " + std::to_string(least) + " to " + std::to_string(most);
  return value;
}

// The defaults come from GradeOptions itself and from the fallback seed 1. All three options are
// read before the test, so with two bad ones the message of the later one remains. The upper
// limits keep the narrowing casts exact: 10,000,000 fits an int and 1,000,000,000 fits a 32-bit
// long.
std::optional<level_solver::GradeOptions> ReadGradeOptions(const Arguments& args, std::string& error) {
  level_solver::GradeOptions options;
  const auto plays = CountOption(args, "--plays", options.player.plays, 0, 10'000'000, error);
  const auto seed = CountOption(args, "--seed", 1, 0, std::numeric_limits<long long>::max(), error);
  const auto states = CountOption(args, "--max-states", options.maxStates, 1, 1'000'000'000, error);
  if (!plays || !seed || !states) return std::nullopt;
  options.player.plays = static_cast<int>(*plays);
  options.player.seed = static_cast<std::uint64_t>(*seed);
  options.maxStates = static_cast<long>(*states);
  return options;
}

// The exit code that says the most about a set of levels: rule breaks and unwinnable levels
// first, then files that could not be read, then levels the search gave up on.
class Verdicts {
 public:
  void Refused() { refused_ = true; }
  void Unreadable() { unreadable_ = true; }
  // Flags are set and not cleared, so the order of the levels has no effect on the exit code. With
  // one file unreadable, one search given up and the rest winnable, Exit returns
  // kLevelsUnreadable.
  void Add(Verdict verdict) {
    if (verdict == Verdict::Unwinnable) refused_ = true;
    if (verdict == Verdict::GaveUp) gaveUp_ = true;
  }
  int Exit() const {
    if (refused_) return kLevelsRefused;
    if (unreadable_) return kLevelsUnreadable;
    if (gaveUp_) return kLevelsGaveUp;
    return kLevelsOk;
  }

 private:
  bool refused_ = false;
  bool unreadable_ = false;
  bool gaveUp_ = false;
};

// Options are read before the file list is looked at, so a bad option is reported even when no
// file was named. After that, a file that fails does not stop the run: its result goes into the
// verdicts and the next file is taken.
int Check(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto options = ReadGradeOptions(args, error);
  if (!options) {
    err << "tapwright-levels: check: " << error << '\n';
    return kLevelsUsage;
  }
  if (args.words.empty()) {
    err << "tapwright-levels: check needs at least one level file\n" << LevelsUsage();
    return kLevelsUsage;
  }
  Verdicts verdicts;
  for (const std::string& file : args.words) {
    const LoadedLevel loaded = level_report::LoadLevel(file);
    if (!loaded.level) {
      err << loaded.error << '\n';
      if (loaded.unreadable) {
        verdicts.Unreadable();
      } else {
        // A refusal is a result of the check, so it also goes to `out` among the other results; a
        // file that could not be read appears on `err` alone.
        out << file << ": refused by the loader: " << loaded.error << '\n';
        verdicts.Refused();
      }
      continue;
    }
    const level_solver::LevelFigures figures = level_solver::Grade(*loaded.level, *options);
    const level_sight::LevelSight sight = level_sight::Survey(*loaded.level);
    out << file << ": the loader's rules hold\n"
        << level_report::DescribeFigures(*loaded.level, figures) << level_report::DescribeSight(*loaded.level, sight);
    verdicts.Add(figures.proof.verdict);
    // A level can be proven winnable and still end in kLevelsRefused, because a problem found by
    // the survey counts as a refusal.
    if (!sight.Problems().empty()) verdicts.Refused();
  }
  return verdicts.Exit();
}

// Binary mode keeps line ends as they are in the text on every platform, and an existing file is
// replaced. A failed open sets the stream's fail bit and the insertion then does nothing, so the
// test of good() covers the open as well.
bool WriteFile(const std::string& path, const std::string& text, std::ostream& err) {
  std::ofstream file(path, std::ios::binary);
  file << text;
  if (file.good()) return true;
  err << "tapwright-levels: cannot write " << path << '\n';
  return false;
}

// Grades the levels on `jobs` threads; each level is graded on its own, so the order of work
// does not change a result.
std::vector<level_solver::LevelFigures> GradeAll(const std::vector<std::shared_ptr<const LevelData>>& levels,
                                                 const level_solver::GradeOptions& options, int jobs) {
  // Sized before the threads start: each index is handed to one worker, which writes that slot
  // alone, so the vector needs no lock and must not grow meanwhile.
  std::vector<level_solver::LevelFigures> figures(levels.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    // The atomic increment hands out every index once, and a worker that finishes early simply
    // takes the next. With 3 levels and 2 jobs, the indexes 0, 1 and 2 are graded, and the values
    // 3 and 4 end the two workers.
    for (std::size_t i = next++; i < levels.size(); i = next++) figures[i] = level_solver::Grade(*levels[i], options);
  };
  std::vector<std::thread> threads;
  // Counting starts at 1 because the calling thread works too: 4 jobs start 3 threads, and 1 job
  // starts none.
  for (int t = 1; t < jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  return figures;
}

// Works in three passes: load the files one after another, grade the loaded levels in parallel,
// then survey and report on the calling thread. Files that fail to load get no row in the table
// but still count towards the exit code.
int GradeFolder(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto options = ReadGradeOptions(args, error);
  // hardware_concurrency may return 0 when the number is not known, hence the floor of 1.
  const auto jobs = CountOption(args, "--jobs", std::max(1u, std::thread::hardware_concurrency()), 1, 256, error);
  if (!options || !jobs) {
    err << "tapwright-levels: grade: " << error << '\n';
    return kLevelsUsage;
  }
  if (args.words.size() != 1) {
    err << "tapwright-levels: grade needs one folder of level files\n" << LevelsUsage();
    return kLevelsUsage;
  }
  const level_report::LevelFolder folder = level_report::ListLevels(args.words[0]);
  if (!folder.error.empty()) {
    err << "tapwright-levels: " << folder.error << '\n';
    return kLevelsUnreadable;
  }
  if (folder.files.empty()) {
    err << "tapwright-levels: " << args.words[0] << ": no level-N.json files\n";
    return kLevelsUnreadable;
  }
  Verdicts verdicts;
  std::vector<GradeRow> rows;
  std::vector<std::shared_ptr<const LevelData>> levels;
  for (const auto& [number, file] : folder.files) {
    const LoadedLevel loaded = level_report::LoadLevel(file);
    if (!loaded.level) {
      err << loaded.error << '\n';
      loaded.unreadable ? verdicts.Unreadable() : verdicts.Refused();
      continue;
    }
    // Rows and levels grow together, so index i means the same level in both and in the figures
    // GradeAll returns. Skipping a failed file has to skip both.
    rows.push_back({number, loaded.level, {}, {}});
    levels.push_back(loaded.level);
  }
  const std::vector<level_solver::LevelFigures> figures = GradeAll(levels, *options, static_cast<int>(*jobs));
  for (std::size_t i = 0; i < rows.size(); ++i) {
    rows[i].figures = figures[i];
    rows[i].sight = level_sight::Survey(*rows[i].level);
    verdicts.Add(figures[i].proof.verdict);
    if (!rows[i].sight.Problems().empty()) verdicts.Refused();
  }
  out << level_report::GradeTable(rows);
  // The table is already out when the extra files are written. A failed write returns
  // kLevelsUnreadable at once, even if a level was refused, and after a failure here no plot is
  // drawn.
  if (const auto file = args.options.find("--solutions"); file != args.options.end()) {
    if (!WriteFile(file->second, level_report::SolutionsText(rows), err)) return kLevelsUnreadable;
  }
  if (const auto file = args.options.find("--plot"); file != args.options.end()) {
    std::vector<curve_plot::Point> points;
    for (const GradeRow& row : rows) points.push_back({row.number, row.figures.difficulty, row.level->hardLevel});
    std::string problem;
    if (!curve_plot::WriteCurvePlot(points, level_solver::kHardLevelScore, file->second, problem)) {
      err << "tapwright-levels: " << file->second << ": " << problem << '\n';
      return kLevelsUnreadable;
    }
  }
  return verdicts.Exit();
}

// Starts from the default Target and overwrites what the options name. The function gives back
// either a complete target or nothing with `error` set.
std::optional<level_generator::Target> ReadTarget(const Arguments& args, std::string& error) {
  level_generator::Target target;
  // The field's present value serves as the fallback, so an option left out changes nothing. The
  // calls below are joined by ||, so reading stops at the first bad option and the message names
  // that one.
  const auto count = [&](const char* name, int& field, int most) {
    const auto value = CountOption(args, name, field, 0, most, error);
    if (value) field = static_cast<int>(*value);
    return value.has_value();
  };
  if (!count("--boxes", target.boxes, 40) || !count("--colours", target.colours, 9) || !count("--layers", target.layers, 9) ||
      !count("--ice", target.ice, 100) || !count("--hidden", target.hidden, 100) || !count("--piggy", target.piggy, 40) ||
      !count("--grass", target.grass, 20) || !count("--breakables", target.breakables, 20) || !count("--rows", target.rows, 5))
    return std::nullopt;
  if (const auto band = args.options.find("--band"); band != args.options.end()) {
    const std::optional<level_generator::Band> found = level_generator::FindBand(band->second);
    if (!found) {
      error = "--band: \"" + band->second + "\" is none of " + level_generator::BandNames();
      return std::nullopt;
    }
    target.minScore = found->minScore;
    target.maxScore = found->maxScore;
  }
  // Read after --band, so when both are given the scores set here replace those of the named band.
  if (const auto score = args.options.find("--score"); score != args.options.end()) {
    const std::size_t dash = score->second.find('-');
    // For "30-50" the dash is at position 2, which gives "30" and "50". Without a dash the first
    // part is the whole text and the second is missing, so "30" alone is refused; "-50" is refused
    // too, as its first part is empty. The lower end may be 0 to 100, the upper 1 to 101.
    const auto low = ParseCount(score->second.substr(0, dash), 0, 100);
    const auto high = dash == std::string::npos ? std::nullopt : ParseCount(score->second.substr(dash + 1), 1, 101);
    if (!low || !high) {
      error = "--score: \"" + score->second + "\" is not a band of scores such as 30-50";
      return std::nullopt;
    }
    target.minScore = static_cast<double>(*low);
    target.maxScore = static_cast<double>(*high);
  }
  if (const auto camera = args.options.find("--camera"); camera != args.options.end()) {
    const auto value = ParseCount(camera->second, 6, 20);
    if (!value) {
      error = "--camera: \"" + camera->second + "\" is not a whole camera size from 6 to 20";
      return std::nullopt;
    }
    target.cameraSize = static_cast<float>(*value);
  }
  // Runs last because it judges the finished target, with defaults and options together; an empty
  // string means that it has no objection.
  if (const std::string problem = level_generator::CheckTarget(target); !problem.empty()) {
    error = problem;
    return std::nullopt;
  }
  return target;
}

// The seed is not among these options: it is passed to Generate separately, since with a plan each
// level brings its own. These limits apply in both cases.
std::optional<level_generator::Options> ReadGeneratorOptions(const Arguments& args, std::string& error) {
  level_generator::Options options;
  const auto attempts = CountOption(args, "--max-attempts", options.maxAttempts, 1, 100'000, error);
  const auto states = CountOption(args, "--max-states", options.maxStates, 1, 1'000'000'000, error);
  const auto plays = CountOption(args, "--plays", options.player.plays, 0, 10'000'000, error);
  if (!attempts || !states || !plays) return std::nullopt;
  options.maxAttempts = static_cast<int>(*attempts);
  options.maxStates = static_cast<long>(*states);
  options.player.plays = static_cast<int>(*plays);
  return options;
}

// Needs a generated level, as it dereferences the pointer; both callers deal with a missing level
// first.
std::string Summary(const level_generator::Generated& generated) {
  return "generated after " + std::to_string(generated.attempts) + " colourings\n" +
         level_report::DescribeFigures(*generated.level, generated.figures);
}

// One level to a file, or to standard output with the summary on standard error.
int WriteGenerated(const level_generator::Generated& generated, const Arguments& args, std::ostream& out, std::ostream& err) {
  if (!generated.level) {
    err << "tapwright-levels: generate: " << generated.error << '\n';
    return kLevelsRefused;
  }
  const auto file = args.options.find("--out");
  if (file == args.options.end()) {
    out << generated.text;
    err << Summary(generated);
    return kLevelsOk;
  }
  if (!WriteFile(file->second, generated.text, err)) return kLevelsUnreadable;
  out << file->second << ": " << Summary(generated);
  return kLevelsOk;
}

// Every level of the plan into the folder given by --out, on --jobs threads.
int GeneratePlan(const level_plan::Plan& plan, const std::string& planFile, const level_generator::Options& options,
                 const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto jobs = CountOption(args, "--jobs", std::max(1u, std::thread::hardware_concurrency()), 1, 256, error);
  const auto folder = args.options.find("--out");
  if (!jobs || folder == args.options.end()) {
    // When both are wrong, the message about --jobs is shown, since `error` is empty if the count
    // was fine.
    err << "tapwright-levels: generate --all: " << (jobs ? "--out DIR is needed" : error) << '\n';
    return kLevelsUsage;
  }
  // One slot per planned level, filled by the workers in whatever order they finish. Reading it
  // back by index after the joins gives files and messages in plan order.
  std::vector<level_generator::Generated> made(plan.levels.size());
  std::atomic<std::size_t> next{0};
  const auto work = [&] {
    for (std::size_t i = next++; i < plan.levels.size(); i = next++) {
      const level_plan::PlannedLevel& planned = plan.levels[i];
      made[i] = level_generator::Generate(planned.target, planned.seed, level_plan::CommentFor(planned, planFile), options);
    }
  };
  std::vector<std::thread> threads;
  for (long long t = 1; t < *jobs; ++t) threads.emplace_back(work);
  work();
  for (std::thread& thread : threads) thread.join();
  int exit = kLevelsOk;
  for (std::size_t i = 0; i < made.size(); ++i) {
    const std::string name = "level-" + std::to_string(plan.levels[i].level) + ".json";
    if (!made[i].level) {
      err << "tapwright-levels: generate: " << name << ": " << made[i].error << '\n';
      // A level that could not be made does not stop the others: the rest are still written, and
      // the exit code keeps the failure.
      exit = kLevelsRefused;
      continue;
    }
    // A failed write ends the loop at once; the files written before it stay, and the levels after
    // it are neither written nor reported.
    if (!WriteFile((std::filesystem::path(folder->second) / name).string(), made[i].text, err)) return kLevelsUnreadable;
    out << name << ": " << Summary(made[i]);
  }
  return exit;
}

// Two ways lead on from here: without --plan the target comes from the options, with it the
// target, seed and comment come from the plan. The generator options are shared by both and are
// therefore read first.
int GenerateLevel(const Arguments& args, std::ostream& out, std::ostream& err) {
  std::string error;
  const auto options = ReadGeneratorOptions(args, error);
  if (!options || !args.words.empty()) {
    // An empty `error` means the options were read, so the cause must be a stray word and front()
    // has an element to give.
    err << "tapwright-levels: generate: " << (error.empty() ? "unexpected argument " + args.words.front() : error) << '\n';
    return kLevelsUsage;
  }
  const auto planFile = args.options.find("--plan");
  if (planFile == args.options.end()) {
    const auto target = ReadTarget(args, error);
    const auto seed = CountOption(args, "--seed", 1, 0, std::numeric_limits<long long>::max(), error);
    // If `error` is still empty here, target and seed were both read and the trouble is --level or
    // --all.
    if (!target || !seed || args.options.contains("--level") || args.options.contains("--all")) {
      err << "tapwright-levels: generate: " << (error.empty() ? "--level and --all go with --plan" : error) << '\n';
      return kLevelsUsage;
    }
    const auto comment = args.options.find("--comment");
    return WriteGenerated(level_generator::Generate(*target, static_cast<std::uint64_t>(*seed),
                                                    comment != args.options.end() ? comment->second : std::string(), *options),
                          args, out, err);
  }
  // Options that would compete with the plan's own values are refused by name instead of being
  // passed over silently. An option added to ReadTarget belongs in this list too.
  for (const char* own : {"--seed", "--boxes", "--colours", "--layers", "--ice", "--hidden", "--piggy", "--grass", "--breakables",
                          "--rows", "--band", "--score", "--camera", "--comment"}) {
    if (args.options.contains(own)) {
      err << "tapwright-levels: generate: " << own << " comes from the plan; it cannot be given with --plan\n";
      return kLevelsUsage;
    }
  }
  const level_plan::PlanRead read = level_plan::ReadPlanFile(planFile->second);
  if (!read.plan) {
    err << "tapwright-levels: " << read.error << '\n';
    // Tells a plan file that exists but was not accepted from a path that is no regular file, such
    // as a missing file or a folder.
    return std::filesystem::is_regular_file(planFile->second) ? kLevelsRefused : kLevelsUnreadable;
  }
  const auto all = args.options.find("--all");
  const auto level = args.options.find("--level");
  // True when both are missing or both are given, so exactly one of them passes.
  if ((all == args.options.end()) == (level == args.options.end())) {
    err << "tapwright-levels: generate --plan: give --level N or --all\n";
    return kLevelsUsage;
  }
  if (all != args.options.end()) return GeneratePlan(*read.plan, planFile->second, *options, args, out, err);
  const auto number = ParseCount(level->second, 1, 100'000);
  // Text that is not a number from 1 to 100,000 skips the lookup and ends in the same message as a
  // number the plan does not hold.
  const level_plan::PlannedLevel* planned = number ? read.plan->Find(static_cast<int>(*number)) : nullptr;
  if (planned == nullptr) {
    err << "tapwright-levels: generate: " << planFile->second << " plans no level " << level->second << '\n';
    return kLevelsUsage;
  }
  return WriteGenerated(level_generator::Generate(planned->target, planned->seed, level_plan::CommentFor(*planned, planFile->second), *options),
                        args, out, err);
}

}  // namespace

// The defaults quoted here are plain text, not taken from GradeOptions or the generator's Options,
// so they have to be changed together with those. The same goes for option names and KnownOptions.
std::string LevelsUsage() {
  return "usage: tapwright-levels check FILE... [--plays N] [--seed N] [--max-states N]\n"
         "       tapwright-levels grade DIR [--solutions FILE] [--plot FILE] [--jobs N] [--plays N] [--seed N] [--max-states N]\n"
         "       tapwright-levels generate [--seed N] [--boxes N] [--colours N] [--layers N] [--ice N] [--hidden N]\n"
         "                [--piggy N] [--grass N] [--breakables N] [--rows N] [--band NAME | --score MIN-MAX] [--camera S]\n"
         "                [--comment TEXT] [--out FILE] [--max-attempts N] [--max-states N] [--plays N]\n"
         "       tapwright-levels generate --plan FILE (--level N [--out FILE] | --all --out DIR [--jobs N])\n"
         "  check     the loader's verdict on each level file, then the solver's: winnable or not with 5 waiting\n"
         "            slots, a winning line that parks the fewest hammers at once, and the level's figures; then\n"
         "            what a player sees and touches on a 390x844 phone: the smallest tap target and hammer in\n"
         "            sight against their floors, and every cover that is not drawn (pin, coverer, by how much)\n"
         "  grade     the table of every level-N.json of DIR (Markdown), in level order\n"
         "  generate  a level for a target from a seed, proven winnable with its score in the band (easy, medium,\n"
         "            hard, expert, or MIN-MAX); the same seed and target give the same file. With --plan, the\n"
         "            level N of a plan (design/level-plan.json), or all of them into DIR\n"
         "  --solutions FILE  also writes the winning lines of the levels to FILE (tests/levels/solutions.json)\n"
         "  --plot FILE       also draws the difficulty of the levels as a PNG\n"
         "  --plays N       plays of the random player (default 10000)\n"
         "  --seed N        its seed for check and grade (default 1); the generator's for generate\n"
         "  --max-states N  positions a search may store before it gives up (default 20000000; 1200000 to generate)\n"
         "  --max-attempts N  colourings the generator tries (default 400)\n"
         "  --jobs N        levels graded or generated at once (default: one per processor)\n"
         "exit codes: 0 every level sound, fair and winnable (or made); 1 a level refused by the loader, not\n"
         "            winnable, with a cover not drawn or a hammer under a floor (or none could be made); 2 a wrong\n"
         "            command line; 3 a file or folder that cannot be read or\n"
         "            written; 4 the search gave up\n";
}

int RunLevelsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err) {
  if (arguments.empty()) {
    err << "tapwright-levels: a command is needed\n" << LevelsUsage();
    return kLevelsUsage;
  }
  const std::string& command = arguments[0];
  if (command == "--help" || command == "-h" || command == "help") {
    out << LevelsUsage();
    return kLevelsOk;
  }
  if (!KnownOptions().contains(command)) {
    err << "tapwright-levels: unknown command \"" << command << "\"\n" << LevelsUsage();
    return kLevelsUsage;
  }
  std::string error;
  // The list was found not to be empty above, so begin() + 1 is valid; for a command with nothing
  // after it the range is empty.
  const std::optional<Arguments> args = Split(command, {arguments.begin() + 1, arguments.end()}, error);
  if (!args) {
    err << "tapwright-levels: " << error << '\n' << LevelsUsage();
    return kLevelsUsage;
  }
  if (command == "check") return Check(*args, out, err);
  if (command == "generate") return GenerateLevel(*args, out, err);
  // The keys of KnownOptions leave "grade" as the one command that gets this far.
  return GradeFolder(*args, out, err);
}

}  // namespace tapwright
