/*
 * Keeps integers in a map for as long as the process runs; saving writes nothing and only reports
 * whether a reason against saving was given. The timestamped suffix for set-aside data is also
 * built here.
 */
#include "platform/store/key_value_store.h"

#include <chrono>
#include <ctime>
#include <utility>

namespace platform {

bool MemoryStore::HasKey(const std::string& key) const { return values_.contains(key); }

int MemoryStore::GetInt(const std::string& key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void MemoryStore::SetInt(const std::string& key, int value) { values_[key] = value; }

MemoryStore::MemoryStore(std::map<std::string, int> values, std::string cannotSaveReason, bool heldElsewhere)
    : values_(std::move(values)), cannotSaveReason_(std::move(cannotSaveReason)), heldElsewhere_(heldElsewhere) {}

bool MemoryStore::Save() {
  // The reason is set only at construction, so either every save fails or none does, and a success
  // has no earlier failure to clear.
  if (cannotSaveReason_.empty()) return true;
  CountFailedSave(cannotSaveReason_);
  return false;
}

std::map<std::string, int> MemoryStore::Values() const { return values_; }

std::string CorruptCopySuffix() {
  const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  // The text takes 16 characters and its terminator. It resolves to one second, so two copies made
  // within the same second get the same suffix.
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return std::string(".corrupt-") + text;
}

}  // namespace platform
