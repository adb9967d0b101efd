#pragma once

#include <functional>
#include <string_view>

namespace platform {

enum class LogLevel { Info, Warning, Error };

/// Receives every message; module names the part of the program that reports it.
using LogSink = std::function<void(LogLevel, std::string_view module, std::string_view message)>;

/// Sends a message to the current sink. The default sink writes one line to stderr:
/// "tapwright [module] warning: message".
void Log(LogLevel level, std::string_view module, std::string_view message);
void LogInfo(std::string_view module, std::string_view message);
void LogWarning(std::string_view module, std::string_view message);
void LogError(std::string_view module, std::string_view message);

/// Replaces the sink (tests capture messages this way); an empty sink restores stderr.
void SetLogSink(LogSink sink);

/// "info", "warning" or "error".
std::string_view LogLevelName(LogLevel level);

}  // namespace platform
