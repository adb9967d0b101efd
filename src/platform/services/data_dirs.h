#pragma once

#include <filesystem>

namespace platform {

/// The folder for the player's saved data: $XDG_DATA_HOME/tapwright, else
/// $HOME/.local/share/tapwright. Created when missing; a failure to create it is
/// logged (module "data_dirs") and the path is returned all the same, so that the
/// callers report their own failure to use it.
std::filesystem::path UserDataDir();

/// The folder for what the game can make again but keeps to start faster and lighter:
/// $XDG_CACHE_HOME/tapwright, else $HOME/.cache/tapwright; empty when neither names a folder. Not
/// created here: whoever writes into it creates it.
std::filesystem::path UserCacheDir();

/// The folder of the running executable, found through the operating system (not the working
/// directory nor argv[0]); empty where the system doesn't tell.
std::filesystem::path ExecutableDir();

}  // namespace platform
