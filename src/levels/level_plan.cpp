/*
 * Turns the JSON text of a level plan into PlannedLevel records, or into one error message.
 * ReadPlanFile loads the bytes and hands them to ReadPlanText, which checks the outer object and
 * passes each entry to ReadEntry; that one fills the generator's Target through WholeAt and
 * ReadBand. A failed check leaves through Fail, and the LevelProblem caught in ReadPlanText
 * becomes the message, so reading ends at the first problem.
 */
#include "levels/level_plan.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "board/level_problem.h"

namespace tapwright::level_plan {

namespace {

using json = nlohmann::json;

// ReadEntry rejects a key that is not listed here, so a new setting needs its name in this list as
// well as a line that reads it. "comment" is accepted but not read.
const std::vector<std::string> kKeys = {"level", "seed", "boxes", "colours", "layers", "ice", "hidden", "piggy", "grass",
                                        "breakables", "rows", "score", "band", "camera", "note", "comment"};

// A fallback below `least` marks the key as required: "boxes" passes -1 with a least of 1, so
// leaving it out fails, while "ice" passes 0 with a least of 0 and simply becomes 0.
long long WholeAt(const json& entry, const std::string& path, const char* key, long long fallback, long long least, long long most) {
  if (!entry.contains(key)) {
    if (fallback < least) Fail(Key(path, key), "missing");
    return fallback;
  }
  const json& value = entry.at(key);
  // The type test has to come first, since get() throws an exception of the JSON library's own on
  // a string, which the handler for LevelProblem would not catch. 3.0 is refused too, as it parses
  // as a floating-point number.
  if (!value.is_number_integer() || value.get<long long>() < least || value.get<long long>() > most)
    Fail(Key(path, key), "must be a whole number from " + std::to_string(least) + " to " + std::to_string(most));
  return value.get<long long>();
}

void ReadBand(const json& entry, const std::string& path, level_generator::Target& target) {
  // The two presence flags are equal both when neither key is given and when both are, so one test
  // covers the two mistakes.
  if (entry.contains("score") == entry.contains("band")) Fail(path, "give the band as \"score\": [lowest, highest] or \"band\": a name, once");
  if (entry.contains("band")) {
    const json& band = entry.at("band");
    const std::optional<level_generator::Band> found = band.is_string() ? level_generator::FindBand(band.get<std::string>()) : std::nullopt;
    if (!found) Fail(Key(path, "band"), "must be one of " + level_generator::BandNames());
    target.minScore = found->minScore;
    target.maxScore = found->maxScore;
    return;
  }
  const json& score = entry.at("score");
  // The upper end of a band is exclusive, so a highest value above 100 is needed to take in a
  // score of exactly 100: [90, 101] holds it, [90, 100] does not.
  if (!score.is_array() || score.size() != 2 || !score[0].is_number() || !score[1].is_number() || score[0].get<double>() < 0.0 ||
      score[1].get<double>() > 101.0 || score[0].get<double>() >= score[1].get<double>())
    Fail(Key(path, "score"), "must be [lowest, highest] with 0 <= lowest < highest <= 101");
  target.minScore = score[0].get<double>();
  target.maxScore = score[1].get<double>();
}

PlannedLevel ReadEntry(const json& entry, const std::string& path) {
  if (!entry.is_object()) Fail(path, "must be an object");
  // Without this, a misspelt optional key such as "hiden" would quietly read as 0 hidden hammers.
  for (const auto& [key, value] : entry.items())
    if (std::find(kKeys.begin(), kKeys.end(), key) == kKeys.end()) Fail(Key(path, key), "unknown key");
  PlannedLevel planned;
  planned.level = static_cast<int>(WholeAt(entry, path, "level", -1, 1, 100'000));
  // Seeds stop at the largest long long, so the cast to unsigned keeps the value as written in the
  // plan.
  planned.seed = static_cast<std::uint64_t>(WholeAt(entry, path, "seed", -1, 0, std::numeric_limits<long long>::max()));
  level_generator::Target& target = planned.target;
  target.boxes = static_cast<int>(WholeAt(entry, path, "boxes", -1, 1, 40));
  target.colours = static_cast<int>(WholeAt(entry, path, "colours", -1, 1, 9));
  target.layers = static_cast<int>(WholeAt(entry, path, "layers", -1, 1, 9));
  target.ice = static_cast<int>(WholeAt(entry, path, "ice", 0, 0, 100));
  target.hidden = static_cast<int>(WholeAt(entry, path, "hidden", 0, 0, 100));
  target.piggy = static_cast<int>(WholeAt(entry, path, "piggy", 0, 0, 40));
  target.grass = static_cast<int>(WholeAt(entry, path, "grass", 0, 0, 20));
  target.breakables = static_cast<int>(WholeAt(entry, path, "breakables", 0, 0, 20));
  target.rows = static_cast<int>(WholeAt(entry, path, "rows", 0, 0, 5));
  target.cameraSize = static_cast<float>(WholeAt(entry, path, "camera", 0, 0, 20));
  ReadBand(entry, path, target);
  if (entry.contains("note")) {
    if (!entry.at("note").is_string()) Fail(Key(path, "note"), "must be a string");
    planned.note = entry.at("note").get<std::string>();
  }
  // WholeAt looks at one key at a time; limits that tie keys together, such as colours against
  // boxes, need the whole target and so come last.
  if (const std::string problem = level_generator::CheckTarget(target); !problem.empty()) Fail(path, problem);
  return planned;
}

}  // namespace

// The pointer leads into `levels` and dies with the plan or when that vector reallocates. Null
// means the number is not planned.
const PlannedLevel* Plan::Find(int level) const {
  const auto it = std::find_if(levels.begin(), levels.end(), [level](const PlannedLevel& planned) { return planned.level == level; });
  return it != levels.end() ? &*it : nullptr;
}

PlanRead ReadPlanText(std::string_view text, const std::string& fileName) {
  PlanRead read;
  // With exceptions switched off, a syntax error gives a discarded value, which is tested below
  // and reported like other problems.
  const json root = json::parse(text, nullptr, false);
  try {
    if (root.is_discarded()) Fail("", "not JSON");
    if (!root.is_object() || !root.contains("levels") || !root.at("levels").is_array()) Fail("levels", "must be a list of planned levels");
    for (const auto& [key, value] : root.items())
      if (key != "levels" && key != "comment") Fail(key, "unknown key");
    Plan plan;
    std::set<int> numbers;
    const json& levels = root.at("levels");
    for (std::size_t i = 0; i < levels.size(); ++i) {
      plan.levels.push_back(ReadEntry(levels[i], Element("levels", i)));
      // insert() reports false for a number already seen. Each number names one level file, and
      // Find would reach only the first of two entries.
      if (!numbers.insert(plan.levels.back().level).second)
        Fail(Key(Element("levels", i), "level"), "level " + std::to_string(plan.levels.back().level) + " is planned twice");
    }
    // Handed over only after the last entry has passed, so a result with an error never carries
    // half a plan.
    read.plan = std::move(plan);
  } catch (const LevelProblem& problem) {
    read.error = fileName + ": " + Describe(problem);
  }
  return read;
}

PlanRead ReadPlanFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return {std::nullopt, file.string() + ": cannot be read"};
  std::ostringstream text;
  text << in.rdbuf();
  return ReadPlanText(text.str(), file.filename().string());
}

// A note "First ice" for level 7 gives "First ice. Made by ... --level 7."; an empty note leaves
// just the second sentence, without a leading space.
std::string CommentFor(const PlannedLevel& planned, const std::string& planFile) {
  std::string comment = planned.note;
  if (!comment.empty() && comment.back() != '.') comment += '.';
  if (!comment.empty()) comment += ' ';
  return comment + "Made by tapwright-levels generate --plan " + planFile + " --level " + std::to_string(planned.level) + ".";
}

}  // namespace tapwright::level_plan
