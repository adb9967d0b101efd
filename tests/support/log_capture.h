#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/log.h"

namespace testsupport {

/// Collects every log message while it lives, then puts the stderr sink back.
class LogCapture {
 public:
  struct Entry {
    platform::LogLevel level;
    std::string module;
    std::string message;
  };

  LogCapture() {
    platform::SetLogSink([this](platform::LogLevel level, std::string_view module, std::string_view message) {
      entries_.push_back({level, std::string(module), std::string(message)});
    });
  }
  ~LogCapture() { platform::SetLogSink({}); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Entry>& Entries() const { return entries_; }

  /// The messages of one module at one level.
  std::vector<std::string> Messages(platform::LogLevel level, std::string_view module) const {
    std::vector<std::string> found;
    for (const Entry& entry : entries_) {
      if (entry.level == level && entry.module == module) found.push_back(entry.message);
    }
    return found;
  }

 private:
  std::vector<Entry> entries_;
};

}  // namespace testsupport
