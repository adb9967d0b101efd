#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>

#include "platform/store/key_value_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace platform {

class StoreLock;

/// The progress store on disk: one SQLite file holding one table of integers.
/// Every value is read into memory when the file is opened; SetInt changes the
/// memory copy and marks the key, and Save writes all marked keys in a single
/// transaction, so a crash during a save leaves the values of the previous save.
/// A save waits at most 25 ms for another program's write lock: one that finds the store
/// busy fails and its writes go with the next save, or with the store's close, which waits
/// up to 2 s for them. Repeated failures for one reason are logged once. Other writes that
/// were never saved are lost when the store is destroyed.
class SqliteStore final : public KeyValueStore {
 public:
  /// Opens (or creates) the store file. Never fails: a file that is not a usable
  /// store is moved aside to "<file>.corrupt-<UTC time>" (with the -wal and -shm
  /// files it had; none that opening it made) and a fresh store starts in its place.
  /// A file that can be read but not written (a read-only file or folder) gives a
  /// MemoryStore holding its values; when no file can be used at all, an empty one.
  /// Such a MemoryStore fails every save (CannotSaveReason says why). So does the one given
  /// while another process holds the file's lock (StoreLock): it holds what that process has
  /// saved and says HeldElsewhere. Each of these cases is logged once (module "store").
  static std::unique_ptr<KeyValueStore> Open(const std::filesystem::path& file);
  /// UserDataDir() / "progress.db".
  static std::filesystem::path DefaultPath();

  ~SqliteStore() override;
  SqliteStore(const SqliteStore&) = delete;
  SqliteStore& operator=(const SqliteStore&) = delete;

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  bool Save() override;
  std::map<std::string, int> Values() const override;

 private:
  SqliteStore(std::filesystem::path file, std::unique_ptr<StoreLock> lock, sqlite3* db, sqlite3_stmt* upsert,
              std::map<std::string, int> values);

  bool WriteDirtyKeys();

  std::filesystem::path file_;
  std::unique_ptr<StoreLock> lock_;  ///< released only after the file is closed
  sqlite3* db_;
  sqlite3_stmt* upsert_;
  std::map<std::string, int> values_;
  std::set<std::string> dirty_;
  bool lastSaveBusy_ = false;   ///< the last save failed only because another program held the lock
  std::string loggedFailure_;   ///< the failure last logged, until a save succeeds
};

}  // namespace platform
