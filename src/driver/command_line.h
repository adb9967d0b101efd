#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bootstrap/game_app.h"

namespace tapwright {

/// What the command line asks for.
struct CommandLine {
  enum class Mode { Headless, Help };
  Mode mode = Mode::Headless;
  GameOptions options;
};

/// The command line, or a message naming the argument that is wrong.
struct CommandLineRead {
  std::optional<CommandLine> value;
  std::string error;
};

CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments);

/// The usage text printed by --help and after a bad command line.
std::string Usage();

}  // namespace tapwright
