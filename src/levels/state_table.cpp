/*
 * Stores keys by open addressing: a hash picks a slot, and probing steps forward, wrapping at the
 * end, until it meets the key or a free entry. Entries are not removed singly, so a free one
 * proves a key absent. Insert has Grow double the array before it is over half full, which keeps
 * probes short and guarantees that they end.
 */
#include "levels/state_table.h"

#include <algorithm>

namespace tapwright::level_solver {

namespace {

constexpr std::size_t kFirstCapacity = 1024;

// A strong 64-bit mix (the finaliser of SplitMix64), so that keys that differ in one bit
// spread over the whole table.
std::uint64_t Mix(std::uint64_t x) {
  x ^= x >> 30;
  x *= 0xbf58476d1ce4e5b9ULL;
  x ^= x >> 27;
  x *= 0x94d049bb133111ebULL;
  x ^= x >> 31;
  return x;
}

}  // namespace

StateTable::StateTable(std::size_t keyWords) : words_(std::max<std::size_t>(keyWords, 1)), stride_(words_ + 1) {
  // Capacity must stay a power of two for this mask to reach each slot.
  mask_ = kFirstCapacity - 1;
  entries_.assign(kFirstCapacity * stride_, kFree);
}

std::uint64_t StateTable::Hash(const std::uint64_t* key) const {
  std::uint64_t hash = 0x9e3779b97f4a7c15ULL;
  for (std::size_t w = 0; w < words_; ++w) hash = Mix(hash ^ key[w]);
  return hash;
}

bool StateTable::Matches(const std::uint64_t* entry, const std::uint64_t* key) const {
  for (std::size_t w = 0; w < words_; ++w)
    if (entry[w] != key[w]) return false;
  return true;
}

int StateTable::Find(const std::uint64_t* key, std::uint64_t hash) const {
  for (std::size_t slot = Slot(hash);; slot = (slot + 1) & mask_) {
    const std::uint64_t* entry = Entry(slot);
    // Tested before the key, because a free entry's words are all ones and could equal a real key.
    if (entry[words_] == kFree) return kAbsent;
    if (Matches(entry, key)) return static_cast<int>(entry[words_]);
  }
}

void StateTable::Prefetch(std::uint64_t hash) const { __builtin_prefetch(Entry(Slot(hash))); }

void StateTable::Insert(const std::uint64_t* key, std::uint8_t value) {
  // At capacity 1024, the 513th key triggers growth. Duplicates are not checked for.
  if ((size_ + 1) * 2 > mask_ + 1) Grow();
  std::size_t slot = Slot(Hash(key));
  while (Entry(slot)[words_] != kFree) slot = (slot + 1) & mask_;
  std::uint64_t* entry = Entry(slot);
  std::copy(key, key + words_, entry);
  entry[words_] = value;
  ++size_;
}

void StateTable::Grow() {
  std::vector<std::uint64_t> old(std::move(entries_));
  const std::size_t capacity = (mask_ + 1) * 2;
  mask_ = capacity - 1;
  entries_.assign(capacity * stride_, kFree);
  // Insert counts the entries again, and cannot grow here: they fill at most a quarter of the new
  // array.
  size_ = 0;
  for (std::size_t at = 0; at < old.size(); at += stride_)
    if (old[at + words_] != kFree) Insert(&old[at], static_cast<std::uint8_t>(old[at + words_]));
}

}  // namespace tapwright::level_solver
