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
  /// stdout; Screenshot: play, render one frame offscreen, write a PNG; Icon: render the game's
  /// icon to a PNG; Replay: play a recording headless and print its final state's hash; Help:
  /// the usage text; Version: the game's version.
  enum class Mode { Window, Headless, Screenshot, Icon, Replay, Help, Version };
  Mode mode = Mode::Window;
  GameOptions options;
  ScreenshotRequest screenshot;  ///< what to take in Screenshot mode
  std::filesystem::path icon;    ///< where Icon mode writes the icon
  std::filesystem::path record;  ///< where a played session's inputs are recorded; empty for nowhere
  std::filesystem::path replay;  ///< the recording Replay mode plays
  bool fullscreen = false;       ///< the window starts fullscreen
  long long windowFrames = 0;    ///< the window closes after this many frames; 0 for when the player closes it
};

/// The command line, or a message naming the argument that is wrong.
struct CommandLineRead {
  std::optional<CommandLine> value;
  std::string error;
};

CommandLineRead ReadCommandLine(const std::vector<std::string>& arguments);

/// The help text printed by --help: every option, under the modes that take it.
std::string Usage();

/// "tapwright X.Y.Z", as --version prints it.
std::string VersionText();

}  // namespace tapwright
