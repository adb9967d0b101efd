#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "platform/services/temporary_folder.h"

namespace testsupport {

/// A fresh folder under the system's temporary folder, removed with its contents at the end; a
/// test that can't have one stops at once rather than writing somewhere else.
class TempDir {
 public:
  TempDir() : folder_("tapwright-test") {
    if (folder_.Path().empty()) throw std::runtime_error("no temporary folder for the test could be made");
  }

  const std::filesystem::path& Path() const { return folder_.Path(); }

 private:
  platform::TemporaryFolder folder_;
};

inline void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

inline std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testsupport
