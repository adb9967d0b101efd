#pragma once

#include <memory>

#include "platform/store/local_storage_store.h"

namespace platform {

/// The page's window.localStorage (browser build only). Reading it where the browser forbids
/// storage (some private modes, storage switched off) reports it unavailable; a write that
/// does not fit (the quota) fails and says so.
std::unique_ptr<TextStorage> BrowserLocalStorage();

}  // namespace platform
