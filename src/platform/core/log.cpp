/*
 * Passes every message through Log to one program-wide sink, or to stderr while no sink is set.
 * The three level helpers only fill in the level.
 */
#include "platform/core/log.h"

#include <iostream>
#include <string>
#include <utility>

namespace platform {
namespace {

// The static is built on first use, so logging also works while other globals are still being
// initialised.
LogSink& CurrentSink() {
  static LogSink sink;
  return sink;
}

void WriteToStderr(LogLevel level, std::string_view module, std::string_view message) {
  // One write per line, so that lines of concurrent writers never interleave.
  std::string line = "tapwright [";
  line.append(module).append("] ").append(LogLevelName(level)).append(": ").append(message).append("\n");
  std::cerr << line << std::flush;
}

}  // namespace

std::string_view LogLevelName(LogLevel level) {
  switch (level) {
    case LogLevel::Info:
      return "info";
    case LogLevel::Warning:
      return "warning";
    case LogLevel::Error:
      return "error";
  }
  // Reached only by a value outside the enum, which is then reported as an error.
  return "error";
}

void Log(LogLevel level, std::string_view module, std::string_view message) {
  const LogSink& sink = CurrentSink();
  // An empty std::function tests false, which is how SetLogSink with an empty sink brings stderr
  // back.
  if (sink) {
    sink(level, module, message);
  } else {
    WriteToStderr(level, module, message);
  }
}

void LogInfo(std::string_view module, std::string_view message) { Log(LogLevel::Info, module, message); }
void LogWarning(std::string_view module, std::string_view message) { Log(LogLevel::Warning, module, message); }
void LogError(std::string_view module, std::string_view message) { Log(LogLevel::Error, module, message); }

void SetLogSink(LogSink sink) { CurrentSink() = std::move(sink); }

}  // namespace platform
