#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace reliability {

/// One change asked of the files of a folder, or the moment a command was answered.
struct FileChange {
  enum class Kind {
    Create,      ///< a new, empty file under `name`
    Write,       ///< `bytes` at `offset` of the file under `name`
    Truncate,    ///< the file under `name` cut (or grown) to `offset` bytes
    Sync,        ///< what the file under `name` holds reaches the disk
    Delete,      ///< the name `name` removed from the folder
    SyncFolder,  ///< the folder's names as they stand reach the disk
    Answer,      ///< a command was answered: every save it made must survive what comes after
  };
  Kind kind;
  std::string name;
  std::int64_t offset = 0;
  std::string bytes;
};

/// While it lives, every SQLite database the process opens goes through a file system that hands
/// everything on to SQLite's own and writes down, in order, each change asked of a file in
/// `folder`: creation, write, truncation, sync, deletion, and each sync of the folder (seen where
/// SQLite's file system opens a folder to sync it). The index file (-shm) is mapped into memory,
/// never written through the file system, and is not in the trace. Only one lives at a time.
class WriteTrace {
 public:
  struct Options {
    /// False leaves the syncs of write-ahead logs out of the trace (they still happen): a disk
    /// that keeps none of them, which must lose answered saves.
    bool keepWalSyncs = true;
  };

  WriteTrace(const std::filesystem::path& folder, Options options);
  ~WriteTrace();
  WriteTrace(const WriteTrace&) = delete;
  WriteTrace& operator=(const WriteTrace&) = delete;

  /// Marks the moment a command was answered.
  void Answer();
  const std::vector<FileChange>& Changes() const { return changes_; }

  /// Where SQLite's own file system calls in (they know only the trace that lives).
  const std::string* NameIn(const char* path);
  void Record(FileChange::Kind kind, const std::string& name, std::int64_t offset = 0, std::string bytes = {}) {
    changes_.push_back({kind, name, offset, std::move(bytes)});
  }
  bool KeepsWalSyncs() const { return options_.keepWalSyncs; }

 private:
  std::string folder_;
  Options options_;
  std::set<std::string> names_;
  std::vector<FileChange> changes_;
};

}  // namespace reliability
