/*
 * Replays a trace of file changes into a list of inodes and two name tables, the live one and the
 * one from the last folder sync, and builds folders of files from them. Inodes are appended and
 * never removed, so an index in either table stays valid after its name is deleted or created
 * again. Changes must be applied in trace order; the functions that build folders alter nothing,
 * so they can be called repeatedly between two changes.
 */
#include "reliability/power_cut.h"

#include <algorithm>
#include <stdexcept>

namespace reliability {
namespace {

using Kind = FileChange::Kind;

constexpr std::int64_t kSector = 512;

// A write past the end fills the gap with zeros: 2 bytes at offset 5 of a 3-byte file make it 7
// long, with bytes 3 and 4 zero.
void WriteInto(std::string& content, std::int64_t offset, std::string_view bytes) {
  const auto end = static_cast<std::size_t>(offset) + bytes.size();
  if (content.size() < end) content.resize(end, '\0');
  content.replace(static_cast<std::size_t>(offset), bytes.size(), bytes);
}

// Takes any kind but Write as a truncation, so callers pass only those two.
void ApplyTo(std::string& content, const FileChange& change) {
  if (change.kind == Kind::Write) {
    WriteInto(content, change.offset, change.bytes);
  } else {
    content.resize(static_cast<std::size_t>(change.offset), '\0');
  }
}

}  // namespace

// The reference points into a vector, so it holds only until the next Create.
Disk::Inode& Disk::LiveInode(const std::string& name) {
  const auto found = liveNames_.find(name);
  if (found == liveNames_.end()) throw std::logic_error("the trace changes " + name + ", which is not there");
  return inodes_[static_cast<std::size_t>(found->second)];
}

void Disk::Apply(const FileChange& change) {
  switch (change.kind) {
    case Kind::Create:
      inodes_.emplace_back();
      liveNames_[change.name] = static_cast<int>(inodes_.size() - 1);
      break;
    case Kind::Write:
    case Kind::Truncate: {
      Inode& inode = LiveInode(change.name);
      ApplyTo(inode.live, change);
      inode.sinceSync.push_back(change);
      break;
    }
    case Kind::Sync: {
      Inode& inode = LiveInode(change.name);
      inode.synced = inode.live;
      inode.sinceSync.clear();
      break;
    }
    case Kind::Delete:
      // Only the name goes: the synced table may still lead to the inode.
      liveNames_.erase(change.name);
      break;
    case Kind::SyncFolder:
      syncedNames_ = liveNames_;
      break;
    case Kind::Answer:
      break;
  }
}

Files Disk::Live() const {
  Files files;
  for (const auto& [name, inode] : liveNames_) files[name] = inodes_[static_cast<std::size_t>(inode)].live;
  return files;
}

Files Disk::Synced() const {
  Files files;
  for (const auto& [name, inode] : syncedNames_) files[name] = inodes_[static_cast<std::size_t>(inode)].synced;
  return files;
}

/// Half the cuts keep each sector of the later writes by chance; the other half keep them in the
/// order they were asked up to a random point, as a disk that writes in order would.
std::string Disk::PartAfterCut(const Inode& inode, testsupport::Random& random) const {
  std::vector<FileChange> sectors;
  for (const FileChange& change : inode.sinceSync) {
    if (change.kind != Kind::Write) {
      sectors.push_back(change);
      continue;
    }
    for (std::int64_t at = change.offset; at < change.offset + static_cast<std::int64_t>(change.bytes.size());) {
      // Each piece ends at a sector boundary or at the write's end: 1000 bytes at offset 300
      // become 300-512, 512-1024 and 1024-1300.
      const std::int64_t end =
          std::min((at / kSector + 1) * kSector, change.offset + static_cast<std::int64_t>(change.bytes.size()));
      sectors.push_back({Kind::Write, {}, at, change.bytes.substr(static_cast<std::size_t>(at - change.offset),
                                                                   static_cast<std::size_t>(end - at))});
      at = end;
    }
  }
  std::string content = inode.synced;
  const bool inOrder = random.Chance(50);
  const int kept = random.Below(static_cast<int>(sectors.size()) + 1);
  for (std::size_t i = 0; i < sectors.size(); ++i) {
    if (inOrder ? static_cast<int>(i) < kept : random.Chance(50)) ApplyTo(content, sectors[i]);
  }
  return content;
}

Files Disk::AfterCut(testsupport::Random& random) const {
  std::map<std::string, std::pair<int, int>> names;  // name -> (inode at the folder's sync, inode now)
  // kNone marks a side on which the name does not exist.
  for (const auto& [name, inode] : syncedNames_) names[name] = {inode, kNone};
  for (const auto& [name, inode] : liveNames_) {
    const auto [entry, added] = names.try_emplace(name, kNone, inode);
    if (!added) entry->second.second = inode;
  }
  Files files;
  for (const auto& [name, inodes] : names) {
    // A name created since the folder's sync has kNone first, so half the time the file is
    // missing.
    const int inode = inodes.first == inodes.second || random.Chance(50) ? inodes.first : inodes.second;
    if (inode != kNone) files[name] = PartAfterCut(inodes_[static_cast<std::size_t>(inode)], random);
  }
  return files;
}

}  // namespace reliability
