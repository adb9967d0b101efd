#pragma once

#include <map>
#include <string>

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
  /// Persists every write so far, all or nothing; false on failure (logged), in which
  /// case the writes stay pending for the next Save.
  virtual bool Save() = 0;
  /// Every key with its value as now visible.
  virtual std::map<std::string, int> Values() const = 0;
};

/// A store that lives only as long as the process: used by tests, and when no file can
/// be used for the progress.
class MemoryStore final : public KeyValueStore {
 public:
  bool HasKey(const std::string& key) const override;
  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  bool Save() override;
  std::map<std::string, int> Values() const override;

 private:
  std::map<std::string, int> values_;
};

}  // namespace platform
