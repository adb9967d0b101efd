/*
 * Wraps SQLite's default file system so that changes to files in one folder are noted before they
 * are passed on. SQLite calls Open, which gives the file the traced method table; those methods
 * record through gTrace and forward to the inner file stored behind the wrapper. Folder syncs come
 * in by another way, a replaced system call of the inner file system. The free functions reach the
 * trace only through the globals, so databases have to be opened and closed while it lives.
 */
#include "reliability/write_trace.h"

#include <sqlite3.h>

#include <stdexcept>
#include <system_error>

namespace reliability {
namespace {

using Kind = FileChange::Kind;

/// The trace that lives, the file system it wraps (SQLite's default), and the wrapper.
WriteTrace* gTrace = nullptr;
sqlite3_vfs* gInner = nullptr;
// Static because SQLite keeps a pointer to a registered file system rather than a copy.
sqlite3_vfs gTracing;
sqlite3_syscall_ptr gOpenFolder = nullptr;

struct TracedFile {
  // Must stay the first member: SQLite holds a pointer to it, which Traced casts back to the whole
  // struct.
  sqlite3_file base;
  sqlite3_file* inner;      ///< SQLite's own file, in the bytes right after this one
  const std::string* name;  ///< its name in the traced folder; null for a file elsewhere
  bool wal;
};

TracedFile* Traced(sqlite3_file* file) { return reinterpret_cast<TracedFile*>(file); }
sqlite3_file* Inner(sqlite3_file* file) { return Traced(file)->inner; }

// Files outside the folder have no name and leave no record, though their calls are still
// forwarded.
void RecordOf(sqlite3_file* file, Kind kind, std::int64_t offset = 0, std::string bytes = {}) {
  if (const std::string* name = Traced(file)->name) gTrace->Record(kind, *name, offset, std::move(bytes));
}

int Close(sqlite3_file* file) { return Inner(file)->pMethods->xClose(Inner(file)); }
int Read(sqlite3_file* file, void* out, int amount, sqlite3_int64 offset) {
  return Inner(file)->pMethods->xRead(Inner(file), out, amount, offset);
}
int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  RecordOf(file, Kind::Write, offset, std::string(static_cast<const char*>(data), static_cast<std::size_t>(amount)));
  return Inner(file)->pMethods->xWrite(Inner(file), data, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  RecordOf(file, Kind::Truncate, size);
  return Inner(file)->pMethods->xTruncate(Inner(file), size);
}
int Sync(sqlite3_file* file, int flags) {
  // Leaving out the record doesn't skip the sync itself, so SQLite behaves the same under either
  // option.
  if (!Traced(file)->wal || gTrace->KeepsWalSyncs()) RecordOf(file, Kind::Sync);
  return Inner(file)->pMethods->xSync(Inner(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) { return Inner(file)->pMethods->xFileSize(Inner(file), size); }
int Lock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xLock(Inner(file), level); }
int Unlock(sqlite3_file* file, int level) { return Inner(file)->pMethods->xUnlock(Inner(file), level); }
int CheckReservedLock(sqlite3_file* file, int* out) {
  return Inner(file)->pMethods->xCheckReservedLock(Inner(file), out);
}
int FileControl(sqlite3_file* file, int op, void* arg) {
  return Inner(file)->pMethods->xFileControl(Inner(file), op, arg);
}
int SectorSize(sqlite3_file* file) { return Inner(file)->pMethods->xSectorSize(Inner(file)); }
// The inner file's own answer is passed back because SQLite decides from it which syncs and writes
// it needs.
int DeviceCharacteristics(sqlite3_file* file) { return Inner(file)->pMethods->xDeviceCharacteristics(Inner(file)); }
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  return Inner(file)->pMethods->xShmMap(Inner(file), region, size, extend, out);
}
int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Inner(file)->pMethods->xShmLock(Inner(file), offset, n, flags);
}
void ShmBarrier(sqlite3_file* file) { Inner(file)->pMethods->xShmBarrier(Inner(file)); }
int ShmUnmap(sqlite3_file* file, int deleteFlag) { return Inner(file)->pMethods->xShmUnmap(Inner(file), deleteFlag); }

/// Version 2: no memory-mapped reads, so every page reaches the file through Write.
const sqlite3_io_methods kTracedMethods = {
    2,        Close,       Read,        Write,      Truncate,   Sync,  FileSize,
    Lock,     Unlock,      CheckReservedLock, FileControl, SectorSize, DeviceCharacteristics,
    ShmMap,   ShmLock,     ShmBarrier,  ShmUnmap,   nullptr,    nullptr};

int Open(sqlite3_vfs* /*vfs*/, const char* path, sqlite3_file* file, int flags, int* outFlags) {
  TracedFile* traced = Traced(file);
  traced->inner = reinterpret_cast<sqlite3_file*>(reinterpret_cast<char*>(file) + sizeof(TracedFile));
  traced->name = path != nullptr ? gTrace->NameIn(path) : nullptr;
  traced->wal = (flags & SQLITE_OPEN_WAL) != 0;
  std::error_code ignored;
  // Has to be checked before xOpen, which would itself create the file and hide that it was new.
  if (traced->name != nullptr && (flags & SQLITE_OPEN_CREATE) != 0 && !std::filesystem::exists(path, ignored))
    gTrace->Record(Kind::Create, *traced->name);
  const int rc = gInner->xOpen(gInner, path, traced->inner, flags, outFlags);
  if (rc != SQLITE_OK) {
    if (traced->inner->pMethods != nullptr) traced->inner->pMethods->xClose(traced->inner);
    // Null methods tell SQLite there is nothing to close, so the inner file is closed here if its
    // open got far enough to set its own.
    traced->base.pMethods = nullptr;
    return rc;
  }
  traced->base.pMethods = &kTracedMethods;
  return rc;
}

int Delete(sqlite3_vfs* /*vfs*/, const char* path, int syncFolder) {
  // Recorded before the inner call, so a folder sync done as part of the deletion comes after it
  // in the trace.
  if (const std::string* name = gTrace->NameIn(path)) gTrace->Record(Kind::Delete, *name);
  return gInner->xDelete(gInner, path, syncFolder);
}

/// SQLite's file system opens a file's folder only to sync it (after creating a journal or a
/// write-ahead log, and after deleting a file when asked to).
int OpenFolderToSync(const char* path, int* fd) {
  // The path is that of a file in the folder, so the record carries the file's name; Disk ignores
  // it and syncs the whole name table.
  if (const std::string* name = gTrace->NameIn(path)) gTrace->Record(Kind::SyncFolder, *name);
  return reinterpret_cast<int (*)(const char*, int*)>(gOpenFolder)(path, fd);
}

}  // namespace

// The folder must exist, and its links are resolved because NameIn compares parent paths as text.
// All the checks that throw come before SQLite is altered or gTrace is set.
WriteTrace::WriteTrace(const std::filesystem::path& folder, Options options)
    : folder_(std::filesystem::canonical(folder).string()), options_(options) {
  if (gTrace != nullptr) throw std::logic_error("only one write trace may live at a time");
  gInner = sqlite3_vfs_find(nullptr);
  // Version 3 is the first with the system call methods used below.
  if (gInner == nullptr || gInner->iVersion < 3) throw std::runtime_error("SQLite has no default file system to wrap");
  gOpenFolder = gInner->xGetSystemCall(gInner, "openDirectory");
  if (gOpenFolder == nullptr) throw std::runtime_error("SQLite's file system syncs folders in a way the trace can't see");
  // The calls that change no file go straight to SQLite's own: its functions take the file system
  // they belong to only for what they keep in it, which the copy keeps too.
  gTracing = *gInner;
  gTracing.zName = "tapwright-write-trace";
  gTracing.pNext = nullptr;
  // SQLite allocates this many bytes for each file, which makes room for the wrapper and the inner
  // file right after it.
  gTracing.szOsFile = static_cast<int>(sizeof(TracedFile)) + gInner->szOsFile;
  gTracing.xOpen = Open;
  gTracing.xDelete = Delete;
  // Set before the hooks go in, since each of them dereferences it.
  gTrace = this;
  gInner->xSetSystemCall(gInner, "openDirectory", reinterpret_cast<sqlite3_syscall_ptr>(&OpenFolderToSync));
  // The 1 makes the wrapper the default, so databases opened without naming a file system go
  // through it.
  sqlite3_vfs_register(&gTracing, 1);
}

// Undoes the constructor, making the inner file system the default again. gTrace is cleared last,
// once no hook that uses it is installed.
WriteTrace::~WriteTrace() {
  sqlite3_vfs_unregister(&gTracing);
  sqlite3_vfs_register(gInner, 1);
  gInner->xSetSystemCall(gInner, "openDirectory", gOpenFolder);
  gTrace = nullptr;
}

void WriteTrace::Answer() { Record(Kind::Answer, {}); }

// Only direct children count: with folder /tmp/a, /tmp/a/x.db gives x.db and /tmp/a/b/x.db gives
// null. Set elements don't move on insertion, so an open file can keep the pointer while the trace
// lives.
const std::string* WriteTrace::NameIn(const char* path) {
  const std::filesystem::path file(path);
  if (file.parent_path().string() != folder_) return nullptr;
  return &*names_.insert(file.filename().string()).first;
}

}  // namespace reliability
