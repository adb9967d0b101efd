#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace platform {

/// The right of one process to write a store file. Two processes that both write one store each
/// write their own copy over the other's saves, so only the process holding the lock writes.
/// The lock is an exclusive flock on "<store file>.lock" beside the store (the file stays there;
/// the lock goes with the process, however it ends). Every store of one process on the same file
/// shares the one lock, which lasts while any of them holds it. The holder writes its process id
/// into the file, so that the process refused can say which one has it.
class StoreLock {
 public:
  enum class Outcome {
    Held,         ///< this process holds the lock (`lock` keeps it)
    InUse,        ///< another process holds it (`detail` names the process)
    Unavailable,  ///< no lock can be taken at all (`detail` says why), so the file is not to be written
  };
  struct Taken {
    Outcome outcome = Outcome::Unavailable;
    std::unique_ptr<StoreLock> lock;
    std::string detail;
  };

  /// Takes the lock of `storeFile` without waiting.
  static Taken Take(const std::filesystem::path& storeFile);
  /// "<storeFile>.lock".
  static std::filesystem::path LockFileOf(const std::filesystem::path& storeFile);

  ~StoreLock();
  StoreLock(const StoreLock&) = delete;
  StoreLock& operator=(const StoreLock&) = delete;

  struct FileId {
    unsigned long long device;
    unsigned long long inode;
    auto operator<=>(const FileId&) const = default;
  };

 private:
  explicit StoreLock(FileId id) : id_(id) {}

  FileId id_;
};

}  // namespace platform
