/*
 * Loads a table of integers from one JSON text, serves reads and writes from memory, and puts the
 * whole table back on a save. Opening reads the text once and checks it; text that fails the check
 * is copied to another name before a store that could overwrite it is handed out. If the storage
 * cannot be read or the copy cannot be made, the caller gets a memory store whose saves fail with
 * the reason.
 */
#include "platform/store/local_storage_store.h"

#include <cstdint>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"

namespace platform {
namespace {

constexpr const char* kModule = "store";
constexpr const char* kNotSaved = "this session's progress is kept in memory only and will not be saved";

bool FitsInt(const nlohmann::json& value) {
  // The parser holds non-negative integers as unsigned, so these are tested first:
  // 18446744073709551615 converted to int64 would become -1 and pass the range check below.
  // Fractions and 3.0 are floating point and are refused.
  if (value.is_number_unsigned()) return value.get<std::uint64_t>() <= std::numeric_limits<int>::max();
  if (!value.is_number_integer()) return false;
  const std::int64_t number = value.get<std::int64_t>();
  return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

/// The table in `text`, or nothing with `problem` naming what is wrong with it.
std::optional<std::map<std::string, int>> ParseTable(const std::string& text, std::string& problem) {
  const nlohmann::json parsed = nlohmann::json::parse(text, nullptr, /*allow_exceptions=*/false);
  if (parsed.is_discarded()) {
    problem = "it is not JSON";
    return std::nullopt;
  }
  if (!parsed.is_object()) {
    problem = "it is not a JSON object";
    return std::nullopt;
  }
  std::map<std::string, int> values;
  for (const auto& [key, value] : parsed.items()) {
    // One bad value rejects the whole table, so progress is never loaded in part.
    if (!FitsInt(value)) {
      problem = "the value of \"" + key + "\" is not a 32-bit whole number";
      return std::nullopt;
    }
    values.emplace(key, value.get<int>());
  }
  return values;
}

/// Keeps unreadable saved text under an unused "<name>.corrupt-<time>" name; empty with `error`
/// set when it cannot be kept.
std::string KeepAside(TextStorage& storage, const std::string& name, const std::string& text, std::string& error) {
  const std::string base = name + CorruptCopySuffix();
  std::string aside = base;
  for (int attempt = 2;; ++attempt) {
    const TextStorage::Read taken = storage.Get(aside);
    if (!taken.available) {
      error = taken.error;
      return {};
    }
    if (!taken.text) break;
    // Names are tried in the order base, base-2, base-3, until one holds nothing, so an earlier
    // copy is not overwritten.
    aside = base + "-" + std::to_string(attempt);
  }
  if (!storage.Set(aside, text, error)) return {};
  return aside;
}

}  // namespace

std::unique_ptr<KeyValueStore> LocalStorageStore::Open(std::unique_ptr<TextStorage> storage, std::string name) {
  const TextStorage::Read saved = storage->Get(name);
  if (!saved.available) {
    const std::string reason = "the browser's storage cannot be used (" + saved.error + ")";
    LogError(kModule, reason + "; " + kNotSaved);
    return std::make_unique<MemoryStore>(std::map<std::string, int>{}, reason);
  }
  // Nothing saved yet is no error: the store starts empty, and the name is first written by a save
  // that follows a SetInt.
  if (!saved.text) return std::unique_ptr<KeyValueStore>(new LocalStorageStore(std::move(storage), std::move(name), {}));

  std::string problem;
  if (std::optional<std::map<std::string, int>> values = ParseTable(*saved.text, problem)) {
    return std::unique_ptr<KeyValueStore>(new LocalStorageStore(std::move(storage), std::move(name), std::move(*values)));
  }
  std::string error;
  // This must come before storage and name are moved into the new store.
  const std::string aside = KeepAside(*storage, name, *saved.text, error);
  if (aside.empty()) {
    const std::string reason =
        "the saved progress \"" + name + "\" cannot be read (" + problem + ") and cannot be kept aside (" + error + ")";
    LogError(kModule, reason + "; it is left as it is, and " + kNotSaved);
    return std::make_unique<MemoryStore>(std::map<std::string, int>{}, reason);
  }
  LogError(kModule, "the saved progress \"" + name + "\" cannot be read (" + problem + "); it is kept as \"" + aside +
                        "\" and the game starts from the beginning");
  // The new store has nothing pending, so the unreadable text also stays under its own name until
  // a save with a change replaces it.
  return std::unique_ptr<KeyValueStore>(new LocalStorageStore(std::move(storage), std::move(name), {}));
}

LocalStorageStore::LocalStorageStore(std::unique_ptr<TextStorage> storage, std::string name,
                                     std::map<std::string, int> values)
    : storage_(std::move(storage)), name_(std::move(name)), values_(std::move(values)) {}

bool LocalStorageStore::HasKey(const std::string& key) const { return values_.contains(key); }

int LocalStorageStore::GetInt(const std::string& key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void LocalStorageStore::SetInt(const std::string& key, int value) {
  auto [entry, added] = values_.try_emplace(key, value);
  // Setting a key to the value it already has causes no write; a new key does, even with value 0.
  if (!added && entry->second == value) return;
  entry->second = value;
  pending_ = true;
}

bool LocalStorageStore::Save() {
  std::string error;
  // With nothing pending the storage is not touched and the save counts as successful. After a
  // failed write pending_ stays true, so the next save writes the whole table again, with any
  // later changes.
  if (pending_ && !storage_->Set(name_, nlohmann::json(values_).dump(), error)) {
    LogError(kModule, "the progress could not be saved (" + error + "); it is tried again with the next save");
    CountFailedSave("the progress could not be saved (" + error + ")");
    return false;
  }
  pending_ = false;
  CountSuccessfulSave();
  return true;
}

std::map<std::string, int> LocalStorageStore::Values() const { return values_; }

}  // namespace platform
