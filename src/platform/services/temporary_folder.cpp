/*
 * Makes a uniquely named folder on construction and removes it with its contents on destruction. A
 * failure is logged and leaves path_ empty, which tells the destructor to remove nothing.
 */
#include "platform/services/temporary_folder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <system_error>

#include "platform/core/log.h"

namespace platform {

TemporaryFolder::TemporaryFolder(std::string_view prefix) {
  std::error_code error;
  const std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) {
    LogError("temporary_folder", "no temporary folder: " + error.message());
    return;
  }
  std::string pattern = (base / (std::string(prefix) + "-XXXXXX")).string();
  // mkdtemp replaces the six X's in place, so pattern then holds the real name.
  if (mkdtemp(pattern.data()) == nullptr) {
    LogError("temporary_folder", "cannot make " + pattern + ": " + std::strerror(errno));
    return;
  }
  path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  std::error_code ignored;
  if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

}  // namespace platform
