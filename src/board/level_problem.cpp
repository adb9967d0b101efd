/*
 * Throws and words the one problem that stops a level from loading, and builds the entry paths and
 * numbers used in its message.
 */
#include "board/level_problem.h"

#include <sstream>
#include <utility>

namespace tapwright {

void Fail(std::string entry, std::string problem) { throw LevelProblem{std::move(entry), std::move(problem)}; }

std::string Key(const std::string& path, std::string_view key) {
  return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string Element(const std::string& path, std::size_t index) { return path + "[" + std::to_string(index) + "]"; }

// Default stream precision keeps six significant digits, so 0.6f widened to double still prints as
// 0.6.
std::string Number(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

std::string Describe(const LevelProblem& problem) {
  return problem.entry.empty() ? problem.problem : problem.entry + ": " + problem.problem;
}

}  // namespace tapwright
