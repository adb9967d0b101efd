#pragma once

#include <string>

#include "board/level_data.h"

namespace tapwright {

/// Checks read level data against the rules a level must keep for the game to build it and the
/// player to win it: the board area at its camera size, no overlaps within a layer, look-ahead rays
/// clear of other hammers' edges, three hammers for every box of a colour, hidden hammers covered,
/// grass over existing pins, loose pieces off the hammers, rows inside the board.
/// Needs no world, so a tool can check a file without building it.
/// Returns the first broken rule as "entry: problem" (e.g. "pins[3]: overlaps pins[1] ..."),
/// empty when the level keeps them all.
std::string CheckLevelRules(const LevelData& level);

}  // namespace tapwright
