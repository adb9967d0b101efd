// Progress writes (level, coins, wood, settings) are saved at once on the main
// thread, so one Save of a single key must stay well inside a frame.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "platform/store/sqlite_store.h"

namespace {

class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "tapwright-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) != nullptr) path_ = pattern;
  }
  ~BenchDir() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

void BM_SaveOneKey(benchmark::State& state) {
  BenchDir dir;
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
  BenchDir dir;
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
