/*
 * Chooses the level to measure by counting pins in the shipped JSON files, and brings a headless
 * game to a given level through the driver's own JSON commands.
 */
#include "bench_levels.h"

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

namespace benchbase {

int LargestShippedLevel() {
  int best = 1;
  std::size_t mostPins = 0;
  for (const auto& entry : std::filesystem::directory_iterator(tapwright::AssetsDir() / "levels")) {
    const std::string name = entry.path().filename().string();
    if (name.rfind("level-", 0) != 0 || entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    const nlohmann::json level = nlohmann::json::parse(in, nullptr, false);
    if (level.is_discarded() || !level.contains("pins")) continue;
    // A tie keeps the file met first, and directory order is unspecified. With no readable level
    // the answer stays 1.
    if (level["pins"].size() > mostPins) {
      mostPins = level["pins"].size();
      // stoi stops at the dot: "level-12.json" gives "12.json", hence 12.
      best = std::stoi(name.substr(6));
    }
  }
  return best;
}

std::unique_ptr<tapwright::HeadlessDriver> GameAtLevel(const std::filesystem::path& store,
                                                       const std::filesystem::path& levels, int level) {
  tapwright::GameOptions options;
  options.storePath = store.string();
  options.levelsDir = levels;
  auto driver = std::make_unique<tapwright::HeadlessDriver>(options);
  // The level goes into the store before the relaunch, so that the restarted game finds it there.
  driver->Handle(R"({"cmd":"store_set","key":"level","value":)" + std::to_string(level) + "}");
  driver->Handle(R"({"cmd":"relaunch"})");
  driver->Handle(R"({"cmd":"wait","seconds":1.2})");
  return driver;
}

}  // namespace benchbase
