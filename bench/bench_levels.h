#pragma once

#include <filesystem>
#include <memory>

#include "driver/headless_driver.h"

/// Levels the benchmarks play.
namespace benchbase {

/// The shipped level with the most pins, by its number.
int LargestShippedLevel();

/// The game headless at level `level` of `levels` (empty: the shipped levels), 1.2 s after the
/// level was built (its hammers placed, coloured and casting their rays), on the store file
/// `store`.
std::unique_ptr<tapwright::HeadlessDriver> GameAtLevel(const std::filesystem::path& store,
                                                       const std::filesystem::path& levels, int level);

}  // namespace benchbase
