#pragma once

// Small boards for the tests of the rules, the solver and the grade: hammers placed by hand.
#include <initializer_list>
#include <utility>
#include <vector>

#include "board/level_data.h"

namespace tapwright::level_fixture {

using Colour = ColorOptions;

inline PinData Hammer(float x, float z, Colour colour, int layer = 0, float turn = 0.0f, bool ice = false) {
  PinData pin;
  pin.x = x;
  pin.z = z;
  pin.layer = layer;
  pin.turn = turn;
  pin.colors = {{colour, false}};
  pin.ice = ice;
  return pin;
}

inline LevelData Level(std::vector<Colour> boxes, std::vector<PinData> pins) {
  LevelData level;
  for (const Colour colour : boxes) level.boxes.push_back(BoxData{colour, false});
  level.pins = std::move(pins);
  return level;
}

// Three hammers side by side in a row at z, from x = -3 on, 3 apart.
inline std::vector<PinData> Row(float z, std::initializer_list<Colour> colours) {
  std::vector<PinData> pins;
  float x = -3.0f;
  for (const Colour colour : colours) {
    pins.push_back(Hammer(x, z, colour));
    x += 3.0f;
  }
  return pins;
}

inline std::vector<PinData> Join(std::vector<PinData> a, const std::vector<PinData>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

}  // namespace tapwright::level_fixture
