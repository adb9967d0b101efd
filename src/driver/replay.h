#pragma once

#include <filesystem>
#include <iosfwd>

namespace tapwright {

/// Plays a recording headless, on a store of its own that starts as the recorded one did (the
/// player's files are never touched), and prints one JSON line: the final state's hash, the
/// frame, the recorded hash and whether the two are the same. Returns 0 when they are (or the
/// recording has none: a session cut short), 1 when they differ, 2 for a file that is not a
/// recording (the message names the line and what is wrong), 3 when the result cannot be
/// written.
int Replay(const std::filesystem::path& file, std::ostream& out, std::ostream& err);

}  // namespace tapwright
