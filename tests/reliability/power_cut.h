#pragma once

#include <map>
#include <string>
#include <vector>

#include "reliability/write_trace.h"
#include "support/seeded_random.h"

namespace reliability {

/// The files of a folder: name -> content.
using Files = std::map<std::string, std::string>;

/// The disk under a folder, changed by a trace one change at a time, and what a power cut at that
/// moment may leave of it. What a file holds reaches the disk only with its sync, and a name made
/// or removed only with the folder's; until then a cut may keep any part of it: each later write
/// lands or not sector by sector (512 bytes), each truncation lands or not, and each name changed
/// since the folder's last sync points at its old file or at its new one.
class Disk {
 public:
  /// One more change happens (an Answer changes nothing).
  void Apply(const FileChange& change);

  /// Everything asked so far: what a crash of the program, not of the machine, leaves.
  Files Live() const;
  /// Only what was synced: the file each name had at the folder's last sync, as its last sync left it.
  Files Synced() const;
  /// What was synced and a random part of what came after it.
  Files AfterCut(testsupport::Random& random) const;

 private:
  struct Inode {
    std::string synced;                ///< what its last sync put on the disk
    std::vector<FileChange> sinceSync; ///< the writes and truncations after it
    std::string live;                  ///< what it holds now
  };
  static constexpr int kNone = -1;

  Inode& LiveInode(const std::string& name);
  std::string PartAfterCut(const Inode& inode, testsupport::Random& random) const;

  std::vector<Inode> inodes_;
  std::map<std::string, int> liveNames_;    ///< name -> inode now
  std::map<std::string, int> syncedNames_;  ///< name -> inode at the folder's last sync
};

}  // namespace reliability
