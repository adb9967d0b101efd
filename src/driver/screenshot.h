#pragma once

#include <filesystem>
#include <iosfwd>

#include <glm/glm.hpp>

#include "bootstrap/game_app.h"

namespace tapwright {

/// What `tapwright --screenshot` is asked to take.
struct ScreenshotRequest {
  std::filesystem::path output;      ///< the PNG file to write
  double afterSeconds = 0.0;         ///< game seconds played after the script, at 1/60 s a frame
  std::filesystem::path script;      ///< headless-protocol commands, one JSON object a line; empty for none
  glm::ivec2 size{540, 960};         ///< pixels of the picture
};

/// Plays the game as the headless driver does (the script's commands first, answers on `out`,
/// then `afterSeconds`), renders that frame offscreen with OpenGL ES 3.0 and writes the PNG.
/// Returns the process exit code: 0 when the picture was written; 1 with a message on `err`
/// when the script cannot be read, no GL context can be made or the file cannot be written.
int TakeScreenshot(const GameOptions& options, const ScreenshotRequest& request, std::ostream& out, std::ostream& err);

/// Renders the game's icon (bootstrap/icon_scene.h) at 256 x 256 and writes it as a PNG.
/// Returns 0, or 1 with a message on `err`.
int RenderIcon(const std::filesystem::path& output, std::ostream& err);

}  // namespace tapwright
