/*
 * Reduces the dump from DumpState to a fingerprint: HashedState picks the listed parts and rounds
 * them, then StateHash hashes their JSON text. Adding, removing or renaming a part or a field
 * inside one changes the hash, so earlier recordings no longer match.
 */
#include "driver/state_hash.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

#include "driver/state_dump.h"

namespace tapwright {
namespace {

using nlohmann::json;

constexpr const char* kHashedParts[] = {"frame", "scene", "template", "loadError", "progress", "store",
                                        "board", "boxes", "pins",     "waiting",   "grass"};

/// Fractional numbers as whole thousandths; everything else as it is.
json Rounded(const json& value) {
  // Here 0.1234 becomes 123 and 2.0 becomes 2000, while an integer 2 stays 2, so a field's number
  // type affects the hash.
  if (value.is_number_float()) return std::llround(value.get<double>() * 1000.0);
  if (value.is_array()) {
    json out = json::array();
    for (const json& item : value) out.push_back(Rounded(item));
    return out;
  }
  if (value.is_object()) {
    json out = json::object();
    for (const auto& [key, item] : value.items()) out[key] = Rounded(item);
    return out;
  }
  return value;
}

/// 64-bit FNV-1a: small, fixed and the same everywhere.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (const unsigned char byte : bytes) {
    hash ^= byte;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

}  // namespace

json HashedState(platform::World& world) {
  const json state = DumpState(world);
  json hashed = json::object();
  for (const char* part : kHashedParts) hashed[part] = state.contains(part) ? Rounded(state[part]) : json(nullptr);
  return hashed;
}

std::string StateHash(platform::World& world) {
  // Sixteen zero-padded digits and the terminator.
  char text[17];
  std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(Fnv1a(HashedState(world).dump())));
  return text;
}

}  // namespace tapwright
