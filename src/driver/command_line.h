#pragma once

#include <optional>
#include <string>
#include <vector>

#include "bootstrap/game_app.h"
#include "driver/screenshot.h"

namespace tapwright {

/// What the command line asks for.
struct CommandLine {
  /// Window: the game in a window (the default); Headless: the JSON protocol on stdin and
  /// stdout; Screenshot: play, render one frame offscreen, write a PNG; Help: the usage text.
  enum class Mode { Window, Headless, Screenshot, Help };
  Mode mode = Mode::Window;
  GameOptions options;
  ScreenshotRequest screenshot;  ///< what to take in Screenshot mode
  bool fullscreen = false;       ///< the window starts fullscreen
  long long windowFrames = 0;    ///< the window closes after this many frames; 0 for when the player closes it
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
