// Progress writes (level, coins, wood, settings) are saved at once on the main
// thread, so one Save of a single key must stay well inside a frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "platform/services/temporary_folder.h"
#include "platform/store/sqlite_store.h"

namespace {

void BM_SaveOneKey(benchmark::State& state) {
  platform::TemporaryFolder dir("tapwright-bench");
  auto store = platform::SqliteStore::Open(dir.Path() / "progress.db");
  for (const char* key : {"level", "money", "wood", "sound", "vibration", "slotcount", "autocount"}) {
    store->SetInt(key, 1);
  }
  store->Save();
  int money = 0;
  for (auto _ : state) {
    store->SetInt("money", ++money);
    benchmark::DoNotOptimize(store->Save());
  }
}
BENCHMARK(BM_SaveOneKey)->Unit(benchmark::kMillisecond);

void BM_OpenStoreWithGameKeys(benchmark::State& state) {
  platform::TemporaryFolder dir("tapwright-bench");
  const std::filesystem::path file = dir.Path() / "progress.db";
  {
    auto store = platform::SqliteStore::Open(file);
    for (int i = 0; i < 16; ++i) store->SetInt("key-" + std::to_string(i), i);
    store->Save();
  }
  for (auto _ : state) benchmark::DoNotOptimize(platform::SqliteStore::Open(file));
}
BENCHMARK(BM_OpenStoreWithGameKeys)->Unit(benchmark::kMillisecond);

}  // namespace
