#include "board/level_problem.h"

#include <sstream>
#include <utility>

#include "platform/core/json_text.h"

namespace tapwright {

// A file of a megabyte can name a key of a megabyte: the message keeps its ends.
void Fail(std::string entry, std::string problem) {
  throw LevelProblem{platform::Abbreviated(entry), platform::Abbreviated(problem, 400)};
}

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
