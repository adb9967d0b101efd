#pragma once

#include <filesystem>
#include <iosfwd>
#include <optional>

#include "bootstrap/game_app.h"

namespace tapwright {

/// Plays the game in a window until the player closes it; returns the exit code. Returns
/// nothing, with the reason on `err`, when no window can be opened (no display), so that the
/// caller can run headless instead.
/// `frames` above 0 closes the window after that many frames. A non-empty `record` writes the
/// session's inputs there (the window then plays at exactly 1/60 s of game time per frame).
std::optional<int> PlayInWindow(const GameOptions& options, bool fullscreen, long long frames,
                                const std::filesystem::path& record, std::ostream& err);

}  // namespace tapwright
