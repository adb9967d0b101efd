#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "levels/level_generator.h"

namespace tapwright::level_plan {

/// One level of the plan the shipped levels are generated from (design/level-plan.json).
struct PlannedLevel {
  int level = 0;                   ///< the level number: the file is level-N.json
  std::uint64_t seed = 1;          ///< the generator's seed
  level_generator::Target target;  ///< what the level holds and its band of scores
  std::string note;                ///< what the level is for; it opens the file's comment
};

struct Plan {
  std::vector<PlannedLevel> levels;  ///< in the order of the file
  const PlannedLevel* Find(int level) const;
};

/// The plan, or one message naming the entry and the problem (e.g. "levels[3].boxes: ...").
struct PlanRead {
  std::optional<Plan> plan;
  std::string error;
};
PlanRead ReadPlanText(std::string_view text, const std::string& fileName);
PlanRead ReadPlanFile(const std::filesystem::path& file);

/// The comment of a generated level: its note, and how to make it again.
std::string CommentFor(const PlannedLevel& planned, const std::string& planFile);

}  // namespace tapwright::level_plan
