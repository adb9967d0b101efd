#pragma once

#include <map>
#include <string>
#include <utility>

namespace platform {

/// The persistent store of integers that the game keeps its progress in. Writes are
/// visible at once; they reach the disk only with the next Save.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;

  virtual bool HasKey(const std::string& key) const = 0;
  /// The value under key, or defaultValue when the key was never written.
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  /// Visible at once to GetInt; persisted by the next Save.
  virtual void SetInt(const std::string& key, int value) = 0;
  /// Persists every write so far, all or nothing; false on failure (counted, see
  /// FailedSaves), in which case the writes stay pending for the next Save.
  virtual bool Save() = 0;
  /// Every key with its value as now visible.
  virtual std::map<std::string, int> Values() const = 0;
  /// Empty while saves can reach permanent storage; otherwise why none can (the file could
  /// only be read, or no file could be used at all).
  virtual std::string CannotSaveReason() const { return {}; }
  /// Another process holds this progress (another copy of the game on the same file): the store
  /// holds what that process had saved, writes nothing, and CannotSaveReason names the holder.
  virtual bool HeldElsewhere() const { return false; }

  /// Saves that have failed so far, and why the last one did: whoever drives the game
  /// reports them (the headless driver answers with an error, the window shows a notice).
  int FailedSaves() const { return failedSaves_; }
  const std::string& LastSaveFailure() const { return lastSaveFailure_; }
  /// The most recent save failed (a later one that succeeds carries its writes along).
  bool LastSaveFailed() const { return lastSaveFailed_; }

 protected:
  /// Every backend calls this for each save that fails...
  void CountFailedSave(std::string reason) {
    ++failedSaves_;
    lastSaveFailure_ = std::move(reason);
    lastSaveFailed_ = true;
  }
  /// ...and this for each that succeeds.
  void CountSuccessfulSave() { lastSaveFailed_ = false; }

 private:
  int failedSaves_ = 0;
  std::string lastSaveFailure_;
  bool lastSaveFailed_ = false;
};

/// A store that lives only as long as the process: used by tests, and when no file can
/// be used for the progress.
class MemoryStore final : public KeyValueStore {
 public:
  MemoryStore() = default;
  /// Holds `values` (what could still be read) and fails every save for `cannotSaveReason`:
  /// the stand-in for a progress file that cannot be written, or that another process holds.
  MemoryStore(std::map<std::string, int> values, std::string cannotSaveReason, bool heldElsewhere = false);

  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  bool Save() override;
  std::map<std::string, int> Values() const override;
  std::string CannotSaveReason() const override { return cannotSaveReason_; }
  bool HeldElsewhere() const override { return heldElsewhere_; }

 private:
  std::map<std::string, int> values_;
  std::string cannotSaveReason_;
  bool heldElsewhere_ = false;
};

/// What a store's unreadable data is kept under, after its own name: ".corrupt-<UTC time>",
/// e.g. ".corrupt-20250101T120000Z".
std::string CorruptCopySuffix();

}  // namespace platform
