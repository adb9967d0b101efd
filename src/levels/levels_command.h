#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace tapwright {

/// Exit codes of tapwright-levels, for scripts.
enum LevelsExit : int {
  kLevelsOk = 0,           ///< every level is sound and proven winnable with five waiting slots
  kLevelsRefused = 1,      ///< a level breaks a loader rule or is proven not winnable (or nothing could be generated)
  kLevelsUsage = 2,        ///< the command line is wrong
  kLevelsUnreadable = 3,   ///< a file or folder could not be read or written
  kLevelsGaveUp = 4,       ///< the search gave up on a level (too many positions); nothing else went wrong
};

/// Runs `tapwright-levels` with its arguments (without the program name); results go to `out`,
/// problems to `err`. Returns the exit code.
int RunLevelsCommand(const std::vector<std::string>& arguments, std::ostream& out, std::ostream& err);

/// The usage text.
std::string LevelsUsage();

}  // namespace tapwright
