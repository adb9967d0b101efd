#include "platform/store/store_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>

namespace platform {
namespace {

/// The lock files this process holds: one descriptor each (an flock belongs to the descriptor,
/// so a second one on the same file would be refused by the first), and how many stores share it.
struct Held {
  int fd;
  int holders;
  pid_t owner;  ///< a child made by fork inherits the table, but the lock stays its parent's
};

std::mutex& RegistryMutex() {
  static std::mutex mutex;
  return mutex;
}

std::map<StoreLock::FileId, Held>& Registry() {
  static std::map<StoreLock::FileId, Held> registry;
  return registry;
}

/// The lock file, for writing the holder's id into it; read-only where the folder or the file
/// cannot be written (an flock needs no write access, and such a store is only read anyway).
int OpenLockFile(const std::filesystem::path& file) {
  const int fd = open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOCTTY, 0644);
  if (fd >= 0 || (errno != EACCES && errno != EROFS && errno != EPERM)) return fd;
  return open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
}

void WriteHolder(int fd) {
  const std::string text = std::to_string(getpid()) + "\n";
  if (ftruncate(fd, 0) != 0) return;
  // Only a courtesy for the message of a process refused: the lock holds without it.
  [[maybe_unused]] const ssize_t written = pwrite(fd, text.data(), text.size(), 0);
}

std::string Holder(int fd) {
  char text[32] = {};
  const ssize_t n = pread(fd, text, sizeof text - 1, 0);
  std::string holder(text, n > 0 ? static_cast<std::size_t>(n) : 0);
  while (!holder.empty() && (holder.back() == '\n' || holder.back() == ' ')) holder.pop_back();
  const bool isNumber = !holder.empty() && holder.find_first_not_of("0123456789") == std::string::npos;
  return isNumber ? "process " + holder : "another process";
}

}  // namespace

std::filesystem::path StoreLock::LockFileOf(const std::filesystem::path& storeFile) {
  return std::filesystem::path(storeFile.string() + ".lock");
}

StoreLock::Taken StoreLock::Take(const std::filesystem::path& storeFile) {
  const std::filesystem::path file = LockFileOf(storeFile);
  const std::lock_guard<std::mutex> guard(RegistryMutex());
  const int fd = OpenLockFile(file);
  if (fd < 0) return {Outcome::Unavailable, nullptr, "its lock file " + file.string() + " cannot be opened (" + std::strerror(errno) + ")"};
  struct stat status {};
  if (fstat(fd, &status) != 0) {
    const std::string reason = std::strerror(errno);
    close(fd);
    return {Outcome::Unavailable, nullptr, "its lock file " + file.string() + " cannot be read (" + reason + ")"};
  }
  const FileId id{static_cast<unsigned long long>(status.st_dev), static_cast<unsigned long long>(status.st_ino)};
  if (auto held = Registry().find(id); held != Registry().end()) {
    if (held->second.owner == getpid()) {
      close(fd);  // a descriptor without the flock: closing it leaves the held one's lock alone
      ++held->second.holders;
      return {Outcome::Held, std::unique_ptr<StoreLock>(new StoreLock(id)), {}};
    }
    // The parent's descriptor, inherited: the parent holds the lock, and the child lets go of
    // its copy so as not to keep the lock alive after the parent has released it.
    close(held->second.fd);
    Registry().erase(held);
  }
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int error = errno;
    std::string detail = error == EWOULDBLOCK ? Holder(fd)
                                              : "its lock file " + file.string() + " cannot be locked (" + std::strerror(error) + ")";
    close(fd);
    return {error == EWOULDBLOCK ? Outcome::InUse : Outcome::Unavailable, nullptr, std::move(detail)};
  }
  WriteHolder(fd);
  Registry().emplace(id, Held{fd, 1, getpid()});
  return {Outcome::Held, std::unique_ptr<StoreLock>(new StoreLock(id)), {}};
}

StoreLock::~StoreLock() {
  const std::lock_guard<std::mutex> guard(RegistryMutex());
  auto held = Registry().find(id_);
  if (held == Registry().end() || held->second.owner != getpid() || --held->second.holders > 0) return;
  close(held->second.fd);  // releases the flock
  Registry().erase(held);
}

}  // namespace platform
