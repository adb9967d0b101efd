// libFuzzer target: a file given to --replay, played headless on a store of its own.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "reliability/fuzz_inputs.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
  reliability::DropLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  reliability::ReplayRecording(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
