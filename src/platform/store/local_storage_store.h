#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "platform/store/key_value_store.h"

namespace platform {

/// Named text values that are replaced whole by every write: the browser's localStorage
/// (BrowserLocalStorage) or, in tests, a map.
class TextStorage {
 public:
  /// What a read found.
  struct Read {
    bool available = true;            ///< false when the storage cannot be used at all (then `error` says why)
    std::optional<std::string> text;  ///< the value; empty when nothing is kept under the name
    std::string error;
  };

  virtual ~TextStorage() = default;
  virtual Read Get(const std::string& name) const = 0;
  /// Replaces the value under `name`, all or nothing; false with the reason in `error`.
  virtual bool Set(const std::string& name, const std::string& text, std::string& error) = 0;
};

/// The progress store of the browser build: the whole table of integers kept as one JSON object
/// under one name, rewritten by every Save. localStorage writes a value synchronously and whole,
/// so a save has happened once Save returns, and a tab closed or crashed right after it keeps it.
class LocalStorageStore final : public KeyValueStore {
 public:
  /// The store kept under `name`. Never fails: saved text that is not such a table is kept
  /// under "<name>.corrupt-<UTC time>" and the store starts empty; when that copy cannot be
  /// written, or the storage cannot be used at all, the result is a MemoryStore and the saved
  /// text stays untouched. Each of these cases is logged (module "store").
  static std::unique_ptr<KeyValueStore> Open(std::unique_ptr<TextStorage> storage, std::string name);

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  /// Writes the whole table; on failure (logged) the writes stay pending for the next Save.
  bool Save() override;
  std::map<std::string, int> Values() const override;

 private:
  LocalStorageStore(std::unique_ptr<TextStorage> storage, std::string name, std::map<std::string, int> values);

  std::unique_ptr<TextStorage> storage_;
  std::string name_;
  std::map<std::string, int> values_;
  bool pending_ = false;
};

}  // namespace platform
