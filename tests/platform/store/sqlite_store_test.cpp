/*
 * Checks that the SQLite store keeps the player's values through crashes, failed saves, damaged
 * files, read-only places and a second running copy of the game. Set calls change values in
 * memory, and Save writes them to the file in one transaction. Opening always yields a usable
 * store: a damaged file is moved aside for a fresh one, while a place that can't be written gives
 * a store whose saves fail and say why. Most tests save through one store and open another on the
 * same path to see what really reached the file.
 */
#include "platform/store/sqlite_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <future>
#include <thread>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/unprivileged.h"

namespace {

using platform::KeyValueStore;
using platform::LogLevel;
using platform::MemoryStore;
using platform::SqliteStore;
using testing::HasSubstr;
using testing::SizeIs;
using testsupport::LogCapture;

/// Runs SQL on the file through a connection of its own, as another program would.
void RunSql(const std::filesystem::path& file, const std::string& sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  const int rc = sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error);
  // Copied before sqlite3_free releases the text. The connection is closed before the check below,
  // so a failing statement doesn't leave it open. The ASSERT only leaves this function; the
  // calling test goes on.
  const std::string message = error != nullptr ? error : "";
  sqlite3_free(error);
  sqlite3_close(db);
  ASSERT_EQ(rc, SQLITE_OK) << message;
}

class SqliteStoreTest : public testing::Test {
 protected:
  // Returns the base type because Open may hand back a MemoryStore instead of a SqliteStore.
  std::unique_ptr<KeyValueStore> OpenStore() { return SqliteStore::Open(file_); }

  /// The moved-aside copies of the store file (without their -wal / -shm companions).
  std::vector<std::filesystem::path> MovedAsideFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.Path())) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with("progress.db.corrupt-") && !name.ends_with("-wal") && !name.ends_with("-shm")) {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  // Declared before file_, whose initialiser uses it.
  testsupport::TempDir dir_;
  std::filesystem::path file_ = dir_.Path() / "progress.db";
  LogCapture log_;
};

TEST_F(SqliteStoreTest, WritesAreVisibleAtOnceAndPersistOnlyWithSave) {
  // Keys come from outside; quotes and SQL in them must be stored as plain text.
  const std::string oddKey = "it's \"odd\"; DROP TABLE key_values; --";
  {
    auto store = OpenStore();
    EXPECT_FALSE(store->HasKey("level"));
    EXPECT_EQ(store->GetInt("level", 1), 1);
    store->SetInt("level", 4);
    store->SetInt(oddKey, -7);
    EXPECT_TRUE(store->HasKey("level"));
    EXPECT_EQ(store->GetInt("level", 1), 4);
    EXPECT_EQ(store->Values(), (std::map<std::string, int>{{"level", 4}, {oddKey, -7}}));
  }
  // Closing the store does not save on its own: values set without a Save are dropped.
  EXPECT_TRUE(OpenStore()->Values().empty()) << "nothing was saved, so nothing may come back";

  {
    auto store = OpenStore();
    store->SetInt("level", 4);
    store->SetInt(oddKey, -7);
    ASSERT_TRUE(store->Save());
    store->SetInt("level", 5);  // after the save: lost with the store
  }
  {
    auto store = OpenStore();
    EXPECT_EQ(store->Values(), (std::map<std::string, int>{{"level", 4}, {oddKey, -7}}));
    store->SetInt("level", 9);  // overwrites a saved key
    ASSERT_TRUE(store->Save());
  }
  EXPECT_EQ(OpenStore()->GetInt("level"), 9);
  EXPECT_TRUE(log_.Entries().empty());
}

/// Crashes the process when the store's connection has written its second row, that
/// is in the middle of a save's transaction.
int CrashOnSecondRow(sqlite3* db, char**, const sqlite3_api_routines*) {
  // Static because the SQLite callback below is a plain function without an object. The count
  // starts at 0 in the process that crashes, as the hook is only installed there.
  static int rowsWritten = 0;
  sqlite3_update_hook(
      db,
      [](void*, int, const char*, const char*, sqlite3_int64) {
        // _exit skips destructors, so nothing rolls back or closes the connection, much as in a
        // real crash.
        if (++rowsWritten == 2) _exit(42);
      },
      nullptr);
  return SQLITE_OK;
}

// Saves three keys as 1, then lets a child process die after writing two of the three rows with 2.
// Afterwards the file must hold three 1s, with no mix of the two saves.
TEST_F(SqliteStoreTest, CrashDuringSaveLeavesThePreviousSave) {
  {
    auto store = OpenStore();
    for (const char* key : {"level", "money", "wood"}) store->SetInt(key, 1);
    ASSERT_TRUE(store->Save());
  }

  // The statement runs in a child process. The auto extension is called for connections opened
  // after it is registered, which is how the hook gets onto the store's own connection, and it
  // leaves the parent's connections alone.
  EXPECT_EXIT(
      {
        sqlite3_auto_extension(reinterpret_cast<void (*)()>(CrashOnSecondRow));
        auto store = OpenStore();
        for (const char* key : {"level", "money", "wood"}) store->SetInt(key, 2);
        store->Save();
        _exit(0);  // reached only if the save never wrote two rows
      },
      testing::ExitedWithCode(42), "");

  EXPECT_EQ(OpenStore()->Values(), (std::map<std::string, int>{{"level", 1}, {"money", 1}, {"wood", 1}}));
}

// A trigger refuses the key "money", so the transaction fails after "level" was accepted. The
// write of "level" must be rolled back with it.
TEST_F(SqliteStoreTest, FailedSaveKeepsThePreviousSaveAndRetriesLater) {
  auto store = OpenStore();
  store->SetInt("level", 1);
  ASSERT_TRUE(store->Save());
  // Another program makes the second of the two writes below fail.
  RunSql(file_,
         "CREATE TRIGGER refuse BEFORE INSERT ON key_values WHEN NEW.key = 'money' "
         "BEGIN SELECT RAISE(ABORT, 'refused by test'); END;");

  store->SetInt("level", 2);
  store->SetInt("money", 50);
  EXPECT_FALSE(store->Save());
  EXPECT_EQ(store->GetInt("level"), 2) << "the game keeps playing with its values";
  // The file still holds 1, not 2, although the first write of the failed save had gone through.
  EXPECT_EQ(OpenStore()->Values(), (std::map<std::string, int>{{"level", 1}}));
  const auto errors = log_.Messages(LogLevel::Error, "store");
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr(file_.string()));
  EXPECT_THAT(errors[0], HasSubstr("refused by test"));

  RunSql(file_, "DROP TRIGGER refuse;");
  EXPECT_TRUE(store->Save()) << "the failed writes stay pending for the next save";
  EXPECT_EQ(OpenStore()->Values(), (std::map<std::string, int>{{"level", 2}, {"money", 50}}));
}

/// Another program that takes the store's write lock (once made) and lets it go after `ms`.
class LockHolder {
 public:
  // BEGIN IMMEDIATE takes the write lock at once instead of at the first write. The constructor
  // returns only after the thread has signalled, so the caller can rely on the lock being held.
  LockHolder(const std::filesystem::path& file, int ms)
      : thread_([this, file, ms] {
          sqlite3* db = nullptr;
          sqlite3_open(file.c_str(), &db);
          sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
          locked_.set_value();
          std::this_thread::sleep_for(std::chrono::milliseconds(ms));
          sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
          sqlite3_close(db);
        }) {
    locked_.get_future().wait();
  }
  ~LockHolder() { LetGo(); }
  /// Waits until the lock is let go.
  void LetGo() {
    // The check lets a test call this before the destructor calls it again. It waits out the rest
    // of the sleep and does not cut it short. Destroying a thread that was not joined would end
    // the program.
    if (thread_.joinable()) thread_.join();
  }

 private:
  // Must stay declared before thread_: members are built in this order, and the thread uses the
  // promise as soon as it starts.
  std::promise<void> locked_;
  std::thread thread_;
};

TEST_F(SqliteStoreTest, ASaveWhileAnotherProgramHoldsTheWriteLockFailsAtOnceAndTheNextOneCarriesItsWrites) {
  auto store = OpenStore();
  store->SetInt("level", 1);
  ASSERT_TRUE(store->Save());
  // Half a second of lock: a save that waited for it as long as opening does would succeed.
  LockHolder holder(file_, 500);
  store->SetInt("level", 2);
  EXPECT_FALSE(store->Save());
  store->SetInt("money", 7);
  // Both failing saves have to run within the 500 ms of the lock. The second leaves "money"
  // pending beside "level", and the successful save below writes the two together.
  EXPECT_FALSE(store->Save());
  holder.LetGo();
  EXPECT_THAT(store->LastSaveFailure(), HasSubstr("another program holds its write lock"));
  EXPECT_THAT(log_.Messages(LogLevel::Error, "store"), SizeIs(1)) << "a busy store is told once";
  EXPECT_TRUE(store->Save());
  EXPECT_EQ(OpenStore()->Values(), (std::map<std::string, int>{{"level", 2}, {"money", 7}}));
}

// A failed Save leaves its writes pending, and closing the store tries them again, this time
// waiting for the lock. This differs from values that were set but never given to Save, which are
// dropped.
TEST_F(SqliteStoreTest, WritesLeftPendingByABusyStoreAreSavedAsItCloses) {
  auto store = OpenStore();
  LockHolder holder(file_, 300);
  store->SetInt("level", 3);
  EXPECT_FALSE(store->Save());
  store.reset();  // waits for the lock and saves
  holder.LetGo();
  EXPECT_EQ(OpenStore()->Values(), (std::map<std::string, int>{{"level", 3}}));
}

// Going past RLIMIT_FSIZE raises SIGXFSZ, which kills a process by default. The store must instead
// see a failed write and report it through Save.
TEST_F(SqliteStoreTest, AFileSizeLimitMakesASaveFailInsteadOfKillingTheGame) {
  {
    // A store larger than the -shm index (32 KiB), so that the limit hits a save, not the open.
    auto store = OpenStore();
    for (int i = 0; i < 3000; ++i) store->SetInt("key " + std::to_string(i), i);
    ASSERT_TRUE(store->Save());
  }
  const auto limit = static_cast<rlim_t>(std::filesystem::file_size(file_));
  // With a smaller limit the -shm file itself could not be made, and the test would no longer
  // reach a save.
  ASSERT_GT(limit, 32768u);
  // Must run only in the child process of EXPECT_EXIT, since it lowers the limit for the whole
  // process and then exits.
  const auto saveUntilPastTheLimit = [&] {
    const rlimit small{limit, limit};
    setrlimit(RLIMIT_FSIZE, &small);
    auto store = OpenStore();
    // Each save appends pages to the -wal file until one goes past the limit.
    bool failed = false;
    // The number of rounds is bounded, so a store that never fails ends the loop and exits with 1
    // instead of hanging.
    for (int i = 0; i < 200 && !failed; ++i) {
      store->SetInt("key " + std::to_string(i), -i);
      failed = !store->Save();
    }
    // The save must have failed while CannotSaveReason stays empty: a failed write is not the same
    // as a store that can't save at all. A death by signal would not match the expected exit code
    // 0 either.
    _exit(failed && store->LastSaveFailed() && store->CannotSaveReason().empty() ? 0 : 1);
  };
  EXPECT_EXIT(saveUntilPastTheLimit(), testing::ExitedWithCode(0), "");
}

struct DamagedFile {
  const char* name;
  // Creates the damaged file at the given path before the store is opened.
  std::function<void(const std::filesystem::path&)> make;
  bool withCompanions;  ///< also leave -wal and -shm files next to it
};

void PrintTo(const DamagedFile& file, std::ostream* out) { *out << file.name; }

std::string GarbageBytes() {
  std::string bytes;
  // Gives 11, 48, 85 and so on, the same bytes in each run. They do not begin with the header text
  // of an SQLite file.
  for (int i = 0; i < 5000; ++i) bytes.push_back(static_cast<char>((i * 37 + 11) % 256));
  return bytes;
}

class DamagedFileTest : public SqliteStoreTest, public testing::WithParamInterface<DamagedFile> {};

// Whatever the damage, opening must rename the file with its companions, log one error that names
// both paths, and start an empty store at the original path.
TEST_P(DamagedFileTest, IsMovedAsideIntactAndAFreshStoreStarts) {
  GetParam().make(file_);
  // Read before the store is opened, so that the moved copy can be compared byte for byte.
  const std::string original = testsupport::ReadFile(file_);
  if (GetParam().withCompanions) {
    testsupport::WriteFile(dir_.Path() / "progress.db-wal", "wal bytes");
    testsupport::WriteFile(dir_.Path() / "progress.db-shm", "shm bytes");
  }

  auto store = OpenStore();

  ASSERT_THAT(MovedAsideFiles(), SizeIs(1));
  const std::filesystem::path aside = MovedAsideFiles()[0];
  EXPECT_EQ(testsupport::ReadFile(aside), original) << "player data is never changed or deleted";
  if (GetParam().withCompanions) {
    EXPECT_EQ(testsupport::ReadFile(aside.string() + "-wal"), "wal bytes");
    // The -shm file is only SQLite's index of the -wal file and may be rewritten.
    EXPECT_TRUE(std::filesystem::exists(aside.string() + "-shm"));
  }
  const auto errors = log_.Messages(LogLevel::Error, "store");
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr("unreadable"));
  EXPECT_THAT(errors[0], HasSubstr(file_.string()));
  EXPECT_THAT(errors[0], HasSubstr(aside.string()));
  EXPECT_THAT(errors[0], HasSubstr("defaults"));

  EXPECT_TRUE(store->Values().empty());
  store->SetInt("level", 3);
  ASSERT_TRUE(store->Save());
  EXPECT_EQ(OpenStore()->GetInt("level"), 3) << "the fresh store lives at the original path";
}

// The rows go from files that are no database, through databases with foreign tables or columns,
// to the right table with unusable values or a broken page. An empty file with a -wal beside it
// counts as damaged too.
INSTANTIATE_TEST_SUITE_P(
    Kinds, DamagedFileTest,
    testing::Values(
        DamagedFile{"NotADatabase",
                    [](const std::filesystem::path& file) { testsupport::WriteFile(file, GarbageBytes()); }, true},
        DamagedFile{"EmptyButWithWal", [](const std::filesystem::path& file) { testsupport::WriteFile(file, ""); },
                    true},
        DamagedFile{"WrongColumns",
                    [](const std::filesystem::path& file) {
                      // A valid table with the right name, but its columns are k and v instead of
                      // key and value.
                      RunSql(file, "CREATE TABLE key_values (k TEXT, v TEXT); INSERT INTO key_values VALUES ('a','b');");
                    },
                    false},
        DamagedFile{"SomeoneElsesDatabase",
                    [](const std::filesystem::path& file) { RunSql(file, "CREATE TABLE photos (id INTEGER);"); },
                    false},
        DamagedFile{"TextValue",
                    [](const std::filesystem::path& file) {
                      // SQLite accepts this: a text that can't be turned into a number is stored
                      // as text even in an INTEGER column, so the store has to check the type as
                      // it reads.
                      RunSql(file,
                             "CREATE TABLE key_values (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                             "INSERT INTO key_values VALUES ('level', 'twelve');");
                    },
                    false},
        DamagedFile{"ValueBeyond32Bits",
                    [](const std::filesystem::path& file) {
                      // The value is 2 to the power of 40. SQLite holds it, but GetInt returns an
                      // int, so it would be cut off.
                      RunSql(file,
                             "CREATE TABLE key_values (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                             "INSERT INTO key_values VALUES ('money', 1099511627776);");
                    },
                    false},
        DamagedFile{"DamagedPage",
                    [](const std::filesystem::path& file) {
                      // The recursive query inserts 2000 rows, key-1 to key-2000, so that the
                      // table spreads over several pages.
                      RunSql(file,
                             "CREATE TABLE key_values (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
                             "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                             "INSERT INTO key_values SELECT 'key-' || i, i FROM n;");
                      std::string bytes = testsupport::ReadFile(file);
                      // The third page is overwritten below, so the file must be longer than three
                      // pages of 4096 bytes.
                      ASSERT_GT(bytes.size(), 3u * 4096u);
                      // Overwrites bytes 8200 to 8791, inside the third page. The first page with
                      // the file header stays intact, so the damage lies in the rows and not in
                      // the format.
                      for (size_t i = 2 * 4096 + 8; i < 2 * 4096 + 600; ++i) bytes[i] = '\x5a';
                      testsupport::WriteFile(file, bytes);
                    },
                    false}),
    [](const testing::TestParamInfo<DamagedFile>& info) { return info.param.name; });

struct UnusablePlace {
  const char* name;
  // Prepares the folder and returns the path on which the store is to be opened.
  std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
};

void PrintTo(const UnusablePlace& place, std::ostream* out) { *out << place.name; }

class UnusablePlaceTest : public SqliteStoreTest, public testing::WithParamInterface<UnusablePlace> {};

// When no file can be opened at the path, the game gets a store that works in memory. It counts
// and explains its failed saves, and the log gets one error although opening and saving both fail.
TEST_P(UnusablePlaceTest, GameRunsOnAMemoryStoreAndTouchesNothing) {
  const std::filesystem::path place = GetParam().make(dir_.Path());

  auto store = SqliteStore::Open(place);

  EXPECT_NE(dynamic_cast<MemoryStore*>(store.get()), nullptr);
  store->SetInt("level", 2);
  EXPECT_FALSE(store->Save()) << "nothing reaches a file, and whoever saves is told so";
  EXPECT_EQ(store->FailedSaves(), 1);
  EXPECT_THAT(store->CannotSaveReason(), HasSubstr(place.string()));
  EXPECT_EQ(store->GetInt("level"), 2);
  // Moving aside is meant for damaged files; what stands in the way here must keep its name.
  EXPECT_TRUE(MovedAsideFiles().empty());
  const auto errors = log_.Messages(LogLevel::Error, "store");
  ASSERT_THAT(errors, SizeIs(1));
  EXPECT_THAT(errors[0], HasSubstr(place.string()));
  EXPECT_THAT(errors[0], HasSubstr("not be saved"));
}

INSTANTIATE_TEST_SUITE_P(Kinds, UnusablePlaceTest,
                         testing::Values(UnusablePlace{"FolderInTheWay",
                                                       [](const std::filesystem::path& dir) {
                                                         // A folder carries the name of the store file.
                                                         std::filesystem::create_directory(dir / "progress.db");
                                                         return dir / "progress.db";
                                                       }},
                                         UnusablePlace{"ParentIsAFile",
                                                       [](const std::filesystem::path& dir) {
                                                         // The would-be parent is a regular file, so neither
                                                         // the store nor its folder can be created.
                                                         testsupport::WriteFile(dir / "data", "not a folder");
                                                         return dir / "data" / "progress.db";
                                                       }}),
                         [](const testing::TestParamInfo<UnusablePlace>& info) { return info.param.name; });

// ---- files that are only there to be read -----------------------------------------------------

/// The names in the store's folder other than the store file itself.
std::vector<std::string> OtherNames(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    if (entry.path().filename() != "progress.db") names.push_back(entry.path().filename().string());
  // A directory is listed in no fixed order, so sorting is needed before two listings can be
  // compared.
  std::sort(names.begin(), names.end());
  return names;
}

// Describes which permission is taken away before the store is opened, and whether the saved
// values are in the main file or still in the -wal file.
struct ReadOnlyPlace {
  const char* name;
  bool folderReadOnly;  ///< else only the file is
  bool walLeftByACrash; ///< the last save still sits in a -wal file beside the store
};

void PrintTo(const ReadOnlyPlace& place, std::ostream* out) { *out << place.name; }

class ReadOnlyPlaceTest : public SqliteStoreTest, public testing::WithParamInterface<ReadOnlyPlace> {
 protected:
  // Runs before the members are destroyed, so the permission is back by the time dir_ goes, even
  // if an ASSERT ended the test early.
  void TearDown() override {
    chmod(dir_.Path().c_str(), 0755);  // so that the folder can be removed
  }
};

// Saves as usual, takes the write permission away, and opens the store again. The values must be
// readable, saves must fail without further log messages, and the folder must look as it did
// before.
TEST_P(ReadOnlyPlaceTest, TheSavedProgressIsReadAndEverySaveFails) {
  const std::map<std::string, int> saved{{"level", 7}, {"money", 1234}};
  if (GetParam().walLeftByACrash) {
    EXPECT_EXIT(
        {
          auto store = OpenStore();
          for (const auto& [key, value] : saved) store->SetInt(key, value);
          store->Save();
          _exit(0);  // no close: the save stays in the -wal file
        },
        testing::ExitedWithCode(0), "");
    // Guards the setup: without a filled -wal file this case would test the same as the plain
    // read-only folder.
    ASSERT_GT(std::filesystem::file_size(file_.string() + "-wal"), 0u);
  } else {
    // Closed at the end of this block, before the permissions change.
    auto store = OpenStore();
    for (const auto& [key, value] : saved) store->SetInt(key, value);
    ASSERT_TRUE(store->Save());
  }
  const std::string original = testsupport::ReadFile(file_);
  // Taken before the store is opened again, so a -wal, -shm, lock or moved-aside file made by that
  // opening would show as a difference.
  const std::vector<std::string> namesBefore = OtherNames(dir_.Path());
  testsupport::OpenToUnprivileged(dir_.Path());
  chmod(file_.c_str(), 0444);
  if (GetParam().folderReadOnly) chmod(dir_.Path().c_str(), 0555);

  // Permission bits do not stop root, so without this step the file would still be writable when
  // the tests run as root.
  testsupport::RunUnprivileged([&] {
    auto store = OpenStore();
    EXPECT_EQ(store->Values(), saved) << "the progress on the file is shown";
    EXPECT_THAT(store->CannotSaveReason(), HasSubstr(file_.string()));
    store->SetInt("money", 1300);
    EXPECT_FALSE(store->Save());
    EXPECT_FALSE(store->Save());
    EXPECT_EQ(store->FailedSaves(), 2) << "every failed save is counted";
    const auto errors = log_.Messages(LogLevel::Error, "store");
    ASSERT_THAT(errors, SizeIs(1)) << "one message when the file is opened, none per save";
    EXPECT_THAT(errors[0], HasSubstr(file_.string()));
    EXPECT_THAT(errors[0], HasSubstr("cannot be written"));
    EXPECT_THAT(errors[0], HasSubstr("saved progress is read"));
  });
  EXPECT_EQ(testsupport::ReadFile(file_), original);
  EXPECT_EQ(OtherNames(dir_.Path()), namesBefore) << "nothing is moved aside, made or left beside the file";
}

INSTANTIATE_TEST_SUITE_P(Kinds, ReadOnlyPlaceTest,
                         testing::Values(ReadOnlyPlace{"ReadOnlyFile", false, false},
                                         ReadOnlyPlace{"ReadOnlyFolder", true, false},
                                         ReadOnlyPlace{"ReadOnlyFolderAfterACrash", true, true}),
                         [](const testing::TestParamInfo<ReadOnlyPlace>& info) { return info.param.name; });

// ---- one writer: the lock -------------------------------------------------------------------

/// Runs `check` in a process of its own (another copy of the game) and returns its exit code.
int InAnotherProcess(const std::function<int()>& check) {
  // Empties the output buffers before the fork; otherwise the child would get a copy of the
  // pending text, which could then be printed twice.
  std::fflush(nullptr);
  const pid_t child = fork();
  // _exit keeps the child from running the rest of the test program or the destructors of the
  // fixture it was copied with.
  if (child == 0) _exit(check());
  int status = 0;
  waitpid(child, &status, 0);
  // Gives -1 when the child was ended by a signal, which can't be mistaken for an exit code.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// While one process holds the store, a second one may read the saved values but not write. It must
// also be told which process is in the way.
TEST_F(SqliteStoreTest, AnotherProcessGetsTheHeldProgressToShowAndCanWriteNothing) {
  auto store = OpenStore();
  store->SetInt("level", 8);
  store->SetInt("money", 3000);
  ASSERT_TRUE(store->Save());

  // Each exit code names the first thing found wrong.
  const int verdict = InAnotherProcess([&] {
    LogCapture log;
    auto other = OpenStore();
    if (!other->HeldElsewhere()) return 1;
    if (other->Values() != std::map<std::string, int>{{"level", 8}, {"money", 3000}}) return 2;
    // The child's parent is this test process, which holds the store, so its process id must
    // appear in the reason.
    if (other->CannotSaveReason().find("in use by process " + std::to_string(getppid())) == std::string::npos) return 3;
    other->SetInt("money", 2000);
    if (other->Save()) return 4;
    const auto errors = log.Messages(LogLevel::Error, "store");
    if (errors.size() != 1 || errors[0].find("not be saved") == std::string::npos) return 5;
    return 0;
  });
  EXPECT_EQ(verdict, 0);
  // The child's 2000 must not have reached the file.
  EXPECT_EQ(OpenStore()->GetInt("money"), 3000);
  store->SetInt("money", 3500);
  EXPECT_TRUE(store->Save()) << "the holder saves on";
}

TEST_F(SqliteStoreTest, TheStoresOfOneProcessShareTheLockUntilTheLastCloses) {
  auto first = OpenStore();
  auto second = OpenStore();
  EXPECT_FALSE(second->HeldElsewhere()) << "a process never shuts itself out";
  // Opens the store in a child process and returns 1 if it finds the lock taken, 0 if it is free.
  const auto heldElsewhere = [&] { return InAnotherProcess([&] { return SqliteStore::Open(file_)->HeldElsewhere() ? 1 : 0; }); };
  // Closing one of two stores must not release the lock that the other still relies on.
  first.reset();
  EXPECT_EQ(heldElsewhere(), 1) << "the second store still holds the lock";
  second.reset();
  EXPECT_EQ(heldElsewhere(), 0) << "the last store to close lets the lock go";
  // The lock file itself stays behind, so its existence alone does not mean that the store is in
  // use.
  EXPECT_TRUE(std::filesystem::exists(file_.string() + ".lock"));
}

TEST_F(SqliteStoreTest, AMovedAsideStoreTakesNoEmptyCompanionsAlong) {
  // A store of ours (write-ahead logged) whose value is not an integer: reading it makes an
  // empty -wal and an index file, which must not be left beside the moved-aside copy.
  RunSql(file_,
         "PRAGMA journal_mode=WAL;"
         "CREATE TABLE key_values (key TEXT PRIMARY KEY NOT NULL, value INTEGER NOT NULL);"
         "INSERT INTO key_values VALUES ('level', 'twelve');");
  // Closing the last connection to a write-ahead logged database removes its -wal and -shm files.
  // Starting without them proves that any found later came from opening the store.
  ASSERT_TRUE(OtherNames(dir_.Path()).empty());

  auto store = OpenStore();

  ASSERT_THAT(MovedAsideFiles(), SizeIs(1));
  const std::string aside = MovedAsideFiles()[0].filename().string();
  // Allowed are the moved copy itself and the companions and lock of the fresh store. A name such
  // as the copy's own with -wal added would fail.
  for (const std::string& name : OtherNames(dir_.Path()))
    EXPECT_TRUE(name == aside || name == "progress.db-wal" || name == "progress.db-shm" || name == "progress.db.lock")
        << name << " was left behind";
}

}  // namespace
