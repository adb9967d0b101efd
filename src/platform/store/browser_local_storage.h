#pragma once

#include <memory>

#include "platform/store/local_storage_store.h"

namespace platform {

/// The page's window.localStorage (browser build only). Reading it where the browser forbids
/// storage (some private modes, storage switched off) reports it unavailable; a write that
/// does not fit (the quota) fails and says so. The page may refuse writes (while another tab of
/// it holds the storage: Module.localStorageWriteRefused(name) returns why) and hears of each
/// write's outcome (Module.localStorageWritten(name, errorName), "" when it was written).
std::unique_ptr<TextStorage> BrowserLocalStorage();

}  // namespace platform
