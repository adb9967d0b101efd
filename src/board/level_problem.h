#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tapwright {

/// The first problem found in a level file, with the entry it is found at. Reading and checking
/// stop at it: a designer fixes one thing at a time, and a half-read level is never built.
struct LevelProblem {
  std::string entry;    ///< JSON path, e.g. "pins[3].colors[0].color"; empty for the whole file
  std::string problem;  ///< what is wrong there, in a designer's words
};

/// Throws the problem; caught where a file's reading or checking ends.
[[noreturn]] void Fail(std::string entry, std::string problem);

/// "path.key" (or "key" at the top), "path[index]": entries as a designer finds them in the file.
std::string Key(const std::string& path, std::string_view key);
std::string Element(const std::string& path, std::size_t index);
/// A number as short as it reads in the file (0.5, not 0.500000).
std::string Number(double value);

/// "entry: problem" (or just the problem for the whole file).
std::string Describe(const LevelProblem& problem);

}  // namespace tapwright
