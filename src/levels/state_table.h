#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tapwright::level_solver {

/// A hash table from fixed-length keys (a few 64-bit words) to one small value, for the
/// millions of positions a search stores: each entry is its key words and a word holding the
/// value, side by side in one array, so that a look-up mostly touches one cache line and
/// nothing is allocated per position.
class StateTable {
 public:
  /// The largest value an entry can hold.
  static constexpr std::uint8_t kLargestValue = 254;

  explicit StateTable(std::size_t keyWords);

  /// Returned by Find when the key is not stored.
  static constexpr int kAbsent = -1;

  /// The hash of a key, to pass to the look-ups below (a key is hashed once).
  std::uint64_t Hash(const std::uint64_t* key) const;
  /// The value stored under `key`, or kAbsent.
  int Find(const std::uint64_t* key) const { return Find(key, Hash(key)); }
  int Find(const std::uint64_t* key, std::uint64_t hash) const;
  /// Asks the processor to fetch the place of a key ahead of its Find.
  void Prefetch(std::uint64_t hash) const;
  /// Stores `value` under `key` (a key that is not stored yet).
  void Insert(const std::uint64_t* key, std::uint8_t value);
  std::size_t Size() const { return size_; }

 private:
  // The value word of a free entry; a stored one holds the value.
  static constexpr std::uint64_t kFree = ~std::uint64_t{0};

  std::size_t Slot(std::uint64_t hash) const { return static_cast<std::size_t>(hash) & mask_; }
  bool Matches(const std::uint64_t* entry, const std::uint64_t* key) const;
  std::uint64_t* Entry(std::size_t slot) { return &entries_[slot * stride_]; }
  const std::uint64_t* Entry(std::size_t slot) const { return &entries_[slot * stride_]; }
  void Grow();

  std::size_t words_;
  std::size_t stride_;
  std::size_t mask_ = 0;
  std::size_t size_ = 0;
  std::vector<std::uint64_t> entries_;  // capacity × (words_ key words, then the value word)
};

}  // namespace tapwright::level_solver
