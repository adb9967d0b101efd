#pragma once

#include <string_view>

namespace reliability {

/// What the fuzz targets of fuzz/ do with one input, shared with the suite, which plays the
/// inputs that once broke the game (tests/reliability/fuzz-regressions/) and the seeds again.
/// Each returns normally for every input; a crash, a sanitizer finding or a hang is the fault.

/// A level file: read and checked as the game reads a template; a file that passes is then built
/// as level 1 of a headless game, which plays a few frames and taps its first pins.
void PlayLevelFile(std::string_view bytes);

/// Lines of the headless protocol, each answered by a fresh game (after its start) as the driver
/// answers standard input. Waits are shortened to a second at most, so that an input cannot ask
/// for an hour of play.
void AnswerDriverLines(std::string_view bytes);

/// A file given to --replay, played as `tapwright --replay` plays it (on a store of its own).
/// Waits are shortened as for the protocol's lines, and a line's frame cut to ten seconds of play.
void ReplayRecording(std::string_view bytes);

/// Drops the game's log messages: a fuzzer runs thousands of inputs a second, and every refused
/// level or command would say so on stderr.
void DropLog();

}  // namespace reliability
