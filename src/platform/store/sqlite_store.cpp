#include "platform/store/sqlite_store.h"

#include <sqlite3.h>

#include <cctype>
#include <csignal>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/services/data_dirs.h"
#include "platform/core/log.h"
#include "platform/store/store_lock.h"

namespace platform {
namespace {

constexpr const char* kModule = "store";
/// How long opening the store waits for another program to let go of it: at start-up a wait
/// costs no frame.
constexpr int kOpenWaitMs = 2000;
/// How long a save waits for another program's write lock: about a frame and a half. A save
/// that finds the store still busy fails (its writes go with the next save), so play never
/// stops for it; the store's close waits kOpenWaitMs once more for what is still pending.
constexpr int kSaveWaitMs = 25;

struct DbCloser {
  void operator()(sqlite3* db) const noexcept { sqlite3_close_v2(db); }
};
using Db = std::unique_ptr<sqlite3, DbCloser>;

struct StatementFinalizer {
  void operator()(sqlite3_stmt* statement) const noexcept { sqlite3_finalize(statement); }
};
using Statement = std::unique_ptr<sqlite3_stmt, StatementFinalizer>;

/// Why a file could not be opened as the store.
struct OpenFailure {
  /// True when the file itself is damaged or not ours (it is then moved aside);
  /// false when the file may well be fine but cannot be used now (busy, no rights,
  /// disk error), in which case it is left alone.
  bool fileUnusable = false;
  std::string reason;
};
using MaybeFailure = std::optional<OpenFailure>;

struct OpenedFile {
  Db db;
  Statement upsert;
  std::map<std::string, int> values;
  bool valuesRead = false;  ///< values holds all the file holds (possibly nothing)
};

MaybeFailure FailureFromSqlite(sqlite3* db, int resultCode, const std::string& step) {
  const int primary = resultCode & 0xff;
  const bool damaged = primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT || primary == SQLITE_FORMAT;
  return OpenFailure{damaged, step + ": " + (db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(resultCode))};
}

MaybeFailure UnusableFile(std::string reason) { return OpenFailure{true, std::move(reason)}; }

MaybeFailure Prepare(sqlite3* db, const char* sql, Statement& statement, const std::string& step) {
  sqlite3_stmt* raw = nullptr;
  const int rc = sqlite3_prepare_v2(db, sql, -1, &raw, nullptr);
  statement.reset(raw);
  if (rc != SQLITE_OK) return FailureFromSqlite(db, rc, step);
  return std::nullopt;
}

MaybeFailure Execute(sqlite3* db, const char* sql, const std::string& step) {
  const int rc = sqlite3_exec(db, sql, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return FailureFromSqlite(db, rc, step);
  return std::nullopt;
}

std::string ColumnText(sqlite3_stmt* statement, int column) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) return {};
  return std::string(reinterpret_cast<const char*>(text), static_cast<size_t>(sqlite3_column_bytes(statement, column)));
}

/// Runs a query row by row; onRow returns a failure to stop early.
template <typename OnRow>
MaybeFailure ForEachRow(sqlite3* db, const char* sql, const std::string& step, OnRow onRow) {
  Statement statement;
  if (MaybeFailure failure = Prepare(db, sql, statement, step)) return failure;
  int rc;
  while ((rc = sqlite3_step(statement.get())) == SQLITE_ROW) {
    if (MaybeFailure failure = onRow(statement.get())) return failure;
  }
  if (rc != SQLITE_DONE) return FailureFromSqlite(db, rc, step);
  return std::nullopt;
}

/// Accepts an empty database (a new file, hasTable false) or one whose table has our layout.
MaybeFailure CheckLayout(sqlite3* db, bool& hasTable) {
  hasTable = false;
  int objectCount = 0;
  if (MaybeFailure failure = ForEachRow(db, "SELECT count(*) FROM sqlite_schema", "reading its layout",
                                        [&](sqlite3_stmt* row) {
                                          objectCount = sqlite3_column_int(row, 0);
                                          return MaybeFailure{};
                                        })) {
    return failure;
  }
  if (objectCount == 0) return std::nullopt;

  std::map<std::string, std::string> columns;  // name -> "TYPE pk notnull"
  if (MaybeFailure failure = ForEachRow(
          db, "SELECT name, upper(type), pk, \"notnull\" FROM pragma_table_info('key_values')",
          "reading its layout", [&](sqlite3_stmt* row) {
            columns[ColumnText(row, 0)] = ColumnText(row, 1) + " " + std::to_string(sqlite3_column_int(row, 2)) +
                                          " " + std::to_string(sqlite3_column_int(row, 3));
            return MaybeFailure{};
          })) {
    return failure;
  }
  if (columns.empty()) return UnusableFile("it holds no progress table");
  const bool keyOk = columns.contains("key") && columns["key"].starts_with("TEXT 1");
  const bool valueOk = columns.contains("value") && columns["value"] == "INTEGER 0 1";
  if (columns.size() != 2 || !keyOk || !valueOk) return UnusableFile("its progress table has an unexpected layout");
  hasTable = true;
  return std::nullopt;
}

MaybeFailure CheckIntegrity(sqlite3* db) {
  std::string verdict;
  if (MaybeFailure failure =
          ForEachRow(db, "PRAGMA integrity_check", "checking its integrity", [&](sqlite3_stmt* row) {
            if (verdict.empty()) verdict = ColumnText(row, 0);
            return MaybeFailure{};
          })) {
    return failure;
  }
  if (verdict != "ok") return UnusableFile("its integrity check failed: " + verdict);
  return std::nullopt;
}

MaybeFailure ReadValues(sqlite3* db, std::map<std::string, int>& values) {
  return ForEachRow(
      db, "SELECT key, value, typeof(key), typeof(value) FROM key_values", "reading its values",
      [&](sqlite3_stmt* row) -> MaybeFailure {
        std::string key = ColumnText(row, 0);
        const sqlite3_int64 value = sqlite3_column_int64(row, 1);
        if (ColumnText(row, 2) != "text") return UnusableFile("it holds a key that is not text");
        if (ColumnText(row, 3) != "integer" || value < std::numeric_limits<int>::min() ||
            value > std::numeric_limits<int>::max()) {
          return UnusableFile("the value under \"" + key + "\" is not a 32-bit integer");
        }
        values[std::move(key)] = static_cast<int>(value);
        return std::nullopt;
      });
}

MaybeFailure Configure(sqlite3* db) {
  std::string journalMode;
  if (MaybeFailure failure = ForEachRow(db, "PRAGMA journal_mode=WAL", "switching to write-ahead logging",
                                        [&](sqlite3_stmt* row) {
                                          journalMode = ColumnText(row, 0);
                                          return MaybeFailure{};
                                        })) {
    return failure;
  }
  if (journalMode != "wal") return OpenFailure{false, "it cannot use write-ahead logging (mode " + journalMode + ")"};
  if (MaybeFailure failure = Execute(db, "PRAGMA synchronous=FULL", "setting synchronous writes")) return failure;
  return Execute(db,
                 "CREATE TABLE IF NOT EXISTS key_values ("
                 "key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL)",
                 "creating the progress table");
}

std::filesystem::path WithSuffix(const std::filesystem::path& file, const std::string& suffix) {
  return std::filesystem::path(file.string() + suffix);
}

/// SQLite drops the -wal file of an empty database file; when the -wal file holds
/// something, it is all that is left of the progress and must not be dropped.
bool EmptyFileWithWal(const std::filesystem::path& file) {
  std::error_code error;
  const auto fileSize = std::filesystem::file_size(file, error);
  if (error || fileSize != 0) return false;
  const auto walSize = std::filesystem::file_size(WithSuffix(file, "-wal"), error);
  return !error && walSize > 0;
}

/// Checks the layout and the integrity of an open store and reads its values.
MaybeFailure ReadStore(sqlite3* db, OpenedFile& opened) {
  bool hasTable = false;
  if (MaybeFailure failure = CheckLayout(db, hasTable)) return failure;
  if (MaybeFailure failure = CheckIntegrity(db)) return failure;
  if (hasTable) {
    if (MaybeFailure failure = ReadValues(db, opened.values)) return failure;
  }
  opened.valuesRead = true;
  return std::nullopt;
}

/// "file:" URI of a path, every byte that could be read as URI syntax percent-encoded.
std::string FileUri(const std::filesystem::path& file) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string uri = "file:";
  for (const unsigned char c : file.string()) {
    if (std::isalnum(c) != 0 || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      uri.push_back(static_cast<char>(c));
    } else {
      uri += {'%', kHex[c >> 4], kHex[c & 0xf]};
    }
  }
  return uri;
}

/// Reads the store's values without writing anything: for a file or folder that cannot be
/// written. A write-ahead-logged file needs its index file beside it, which a read-only
/// folder cannot take; without a -wal file the main file holds everything, and is read as
/// it stands.
OpenedFile ReadWithoutWriting(const std::filesystem::path& file) {
  OpenedFile opened;
  std::error_code error;
  if (!std::filesystem::is_regular_file(file, error)) return opened;
  const auto walSize = std::filesystem::file_size(WithSuffix(file, "-wal"), error);
  const bool walHoldsNothing = error || walSize == 0;
  for (const bool asItStands : {false, true}) {
    if (asItStands && !walHoldsNothing) break;
    const std::string name = asItStands ? FileUri(file) + "?immutable=1" : file.string();
    const int flags = SQLITE_OPEN_READONLY | (asItStands ? SQLITE_OPEN_URI : 0);
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    opened = OpenedFile{};
    opened.db.reset(raw);
    if (rc != SQLITE_OK) continue;
    sqlite3_busy_timeout(raw, kOpenWaitMs);
    if (!ReadStore(raw, opened)) return opened;
  }
  return OpenedFile{};
}

MaybeFailure OpenFile(const std::filesystem::path& file, OpenedFile& opened) {
  if (EmptyFileWithWal(file)) return UnusableFile("it is empty but its -wal file is not");
  sqlite3* raw = nullptr;
  const int rc = sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  opened.db.reset(raw);
  if (rc != SQLITE_OK) return FailureFromSqlite(raw, rc, "opening it");
  sqlite3_extended_result_codes(raw, 1);
  // Another program may hold the file for a moment; wait instead of failing.
  sqlite3_busy_timeout(raw, kOpenWaitMs);
  // Until the file has proved to be ours, closing it must not fold its -wal file into
  // it (and delete the -wal): a damaged file is kept exactly as it was found.
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);

  if (MaybeFailure failure = ReadStore(raw, opened)) return failure;
  // SQLite opens a file it may not write read-only without a word; every save would fail.
  if (sqlite3_db_readonly(raw, "main") == 1) return OpenFailure{false, "it is read-only"};
  if (MaybeFailure failure = Configure(raw)) return failure;
  sqlite3_db_config(raw, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return Prepare(raw,
                 "INSERT INTO key_values (key, value) VALUES (?1, ?2) "
                 "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                 opened.upsert, "preparing the save");
}

constexpr const char* kCompanionSuffixes[] = {"-wal", "-shm"};

/// Which of the file's -wal and -shm files exist now.
std::vector<bool> CompanionsPresent(const std::filesystem::path& file) {
  std::vector<bool> present;
  std::error_code ignored;
  for (const char* suffix : kCompanionSuffixes) present.push_back(std::filesystem::exists(WithSuffix(file, suffix), ignored));
  return present;
}

/// Reading a write-ahead-logged file makes an empty -wal file and an index (-shm) beside it;
/// once the connection is closed without keeping the file, those are removed again, and only
/// what was there before stays (and goes along when the file is moved aside).
void RemoveCompanionsMadeSince(const std::filesystem::path& file, const std::vector<bool>& before) {
  for (std::size_t i = 0; i < std::size(kCompanionSuffixes); ++i) {
    if (before[i]) continue;
    std::error_code ignored;
    std::filesystem::remove(WithSuffix(file, kCompanionSuffixes[i]), ignored);
  }
}

bool NameIsTaken(const std::filesystem::path& candidate) {
  std::error_code ignored;
  if (std::filesystem::exists(candidate, ignored)) return true;
  for (const char* suffix : kCompanionSuffixes) {
    if (std::filesystem::exists(WithSuffix(candidate, suffix), ignored)) return true;
  }
  return false;
}

/// Renames file (and its -wal and -shm files) to an unused "<file>.corrupt-<time>"
/// name. Returns the new name, or empty with error set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string& error) {
  const std::string base = file.string() + CorruptCopySuffix();
  std::filesystem::path aside = base;
  for (int attempt = 2; NameIsTaken(aside); ++attempt) aside = base + "-" + std::to_string(attempt);

  std::error_code rename;
  std::filesystem::rename(file, aside, rename);
  if (rename) {
    error = rename.message();
    return {};
  }
  for (const char* suffix : kCompanionSuffixes) {
    const std::filesystem::path companion = WithSuffix(file, suffix);
    std::error_code ignored;
    if (!std::filesystem::exists(companion, ignored)) continue;
    std::filesystem::rename(companion, WithSuffix(aside, suffix), rename);
    if (rename) {
      error = "moved the file to " + aside.string() + " but not its " + suffix + " file: " + rename.message();
      return {};
    }
  }
  return aside;
}

constexpr const char* kNotSaved = "this run's progress is kept in memory only and will not be saved";

/// The stand-in for a progress file that cannot be used: what could be read of it, and saves
/// that fail for `reason`.
std::unique_ptr<KeyValueStore> UnsavedStore(std::map<std::string, int> values, std::string reason) {
  return std::make_unique<MemoryStore>(std::move(values), std::move(reason));
}

/// The stand-in for a progress file that another process writes: what it has saved, read
/// without writing anything, and saves that fail (the other process's progress stays as it is).
std::unique_ptr<KeyValueStore> HeldElsewhereStore(const std::filesystem::path& file, const std::string& holder) {
  const std::string reason = "the progress file " + file.string() + " is in use by " + holder;
  OpenedFile opened = ReadWithoutWriting(file);
  if (opened.valuesRead) {
    LogError(kModule, reason + "; its saved progress is read, but " + kNotSaved + ", so as not to overwrite that process's saves");
  } else {
    LogError(kModule, reason + " and its saved progress cannot be read; " + kNotSaved + ", so as not to overwrite that process's saves");
  }
  return std::make_unique<MemoryStore>(std::move(opened.values), reason, /*heldElsewhere=*/true);
}

}  // namespace

SqliteStore::SqliteStore(std::filesystem::path file, std::unique_ptr<StoreLock> lock, sqlite3* db, sqlite3_stmt* upsert,
                         std::map<std::string, int> values)
    : file_(std::move(file)), lock_(std::move(lock)), db_(db), upsert_(upsert), values_(std::move(values)) {}

SqliteStore::~SqliteStore() {
  // A save that only found the store busy is not given up: the close can afford to wait.
  if (lastSaveBusy_ && !dirty_.empty()) {
    sqlite3_busy_timeout(db_, kOpenWaitMs);
    if (!WriteDirtyKeys()) {
      sqlite3_reset(upsert_);
      LogError(kModule, "could not save progress to " + file_.string() + " as the game closed (" + sqlite3_errmsg(db_) +
                            "); the changes since the last save are lost");
    }
  }
  sqlite3_finalize(upsert_);
  sqlite3_close_v2(db_);
}

std::unique_ptr<KeyValueStore> SqliteStore::Open(const std::filesystem::path& file) {
  // Past a file-size limit (ulimit -f) the system would kill the game in the middle of a save;
  // ignored, the write fails with EFBIG and the save is an ordinary failed one.
  std::signal(SIGXFSZ, SIG_IGN);
  std::error_code folderError;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), folderError);
  if (folderError) {
    const std::string reason = "the folder of the progress file " + file.string() + " could not be created (" +
                               folderError.message() + ")";
    LogError(kModule, reason + "; " + kNotSaved);
    return UnsavedStore({}, reason);
  }

  // Nothing of the file is touched before this process may write it: another copy of the game
  // may be in the middle of a save.
  StoreLock::Taken lock = StoreLock::Take(file);
  if (lock.outcome == StoreLock::Outcome::InUse) return HeldElsewhereStore(file, lock.detail);
  const std::vector<bool> companionsBefore = CompanionsPresent(file);
  OpenedFile opened;
  MaybeFailure failure = lock.outcome == StoreLock::Outcome::Held ? OpenFile(file, opened) : OpenFailure{false, lock.detail};
  if (failure && !failure->fileUnusable) {
    if (!opened.valuesRead) {
      opened = OpenedFile{};
      opened = ReadWithoutWriting(file);
    }
    opened.upsert.reset();
    opened.db.reset();
    RemoveCompanionsMadeSince(file, companionsBefore);
    const std::string reason = "the progress file " + file.string() + " cannot be written (" + failure->reason + ")";
    if (opened.valuesRead) {
      LogError(kModule, reason + "; the saved progress is read, but " + kNotSaved);
    } else {
      LogError(kModule, "could not use the progress file " + file.string() + " (" + failure->reason + "); " + kNotSaved);
    }
    return UnsavedStore(std::move(opened.values), reason);
  }
  if (failure) {
    opened = OpenedFile{};  // closes the file before it is moved
    RemoveCompanionsMadeSince(file, companionsBefore);
    std::string moveError;
    const std::filesystem::path aside = MoveAside(file, moveError);
    if (aside.empty()) {
      const std::string reason = "the progress file " + file.string() + " was unreadable (" + failure->reason +
                                 ") and could not be moved aside (" + moveError + ")";
      LogError(kModule, reason + "; the game starts from defaults and " + kNotSaved);
      return UnsavedStore({}, reason);
    }
    LogError(kModule, "the progress file " + file.string() + " was unreadable (" + failure->reason +
                          "); it was moved to " + aside.string() + " and the game starts from defaults");
    if (MaybeFailure fresh = OpenFile(file, opened)) {
      const std::string reason = "a new progress file " + file.string() + " could not be created (" + fresh->reason + ")";
      LogError(kModule, reason + "; " + kNotSaved);
      return UnsavedStore({}, reason);
    }
  }
  return std::unique_ptr<KeyValueStore>(
      new SqliteStore(file, std::move(lock.lock), opened.db.release(), opened.upsert.release(), std::move(opened.values)));
}

std::filesystem::path SqliteStore::DefaultPath() { return UserDataDir() / "progress.db"; }

bool SqliteStore::HasKey(const std::string& key) const { return values_.contains(key); }

int SqliteStore::GetInt(const std::string& key, int defaultValue) const {
  auto found = values_.find(key);
  return found == values_.end() ? defaultValue : found->second;
}

void SqliteStore::SetInt(const std::string& key, int value) {
  values_[key] = value;
  dirty_.insert(key);
}

std::map<std::string, int> SqliteStore::Values() const { return values_; }

bool SqliteStore::Save() {
  if (dirty_.empty()) {
    CountSuccessfulSave();
    return true;
  }
  sqlite3_busy_timeout(db_, kSaveWaitMs);
  if (WriteDirtyKeys()) {
    dirty_.clear();
    lastSaveBusy_ = false;
    loggedFailure_.clear();
    CountSuccessfulSave();
    return true;
  }
  lastSaveBusy_ = (sqlite3_extended_errcode(db_) & 0xff) == SQLITE_BUSY;
  const std::string reason =
      lastSaveBusy_ ? "another program holds its write lock; the next save tries again" : sqlite3_errmsg(db_);
  sqlite3_reset(upsert_);
  if (sqlite3_get_autocommit(db_) == 0) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
  const std::string failure = "could not save progress to " + file_.string() + " (" + reason + ")";
  // Told once for a run of saves failing alike (a lock held for minutes fails every save).
  if (failure != loggedFailure_) LogError(kModule, failure + "; the changes are kept and go with the next save");
  loggedFailure_ = failure;
  CountFailedSave(failure);
  return false;
}

bool SqliteStore::WriteDirtyKeys() {
  if (sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) return false;
  for (const std::string& key : dirty_) {
    sqlite3_reset(upsert_);
    if (sqlite3_bind_text64(upsert_, 1, key.data(), key.size(), SQLITE_TRANSIENT, SQLITE_UTF8) != SQLITE_OK ||
        sqlite3_bind_int(upsert_, 2, values_.at(key)) != SQLITE_OK || sqlite3_step(upsert_) != SQLITE_DONE) {
      return false;
    }
  }
  sqlite3_reset(upsert_);
  return sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK;
}

}  // namespace platform
