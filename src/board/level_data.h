#pragma once

#include <string>
#include <vector>

#include "game_types.h"

namespace tapwright {

/// One box of the row, in the order the boxes open.
struct BoxData {
  ColorOptions color = ColorOptions::Red;  ///< the box colour (never Empty)
  bool piggy = false;                                ///< the box is a piggy bank

  bool operator==(const BoxData&) const = default;
};

/// One colour entry of a pin.
struct ColorEntryData {
  ColorOptions color = ColorOptions::Red;  ///< the hammer's colour, or Empty for no hammer
  bool hidden = false;                               ///< grey while another hammer covers it

  bool operator==(const ColorEntryData&) const = default;
};

/// One pin, told by where its hammer lies on the board.
struct PinData {
  float x = 0.0f;                     ///< board x of the hammer's centre, world units
  float z = 0.0f;                     ///< board z of the hammer's centre, world units (+z is up the screen)
  int layer = 0;                      ///< stacking height: 0 lies on the floor, each layer one step higher
  float turn = 0.0f;                  ///< degrees about the vertical axis; 0 = head toward +x, clockwise seen from above
  std::vector<ColorEntryData> colors; ///< the colour entries (one per hammer of the pin)
  bool ice = false;                   ///< the pin starts frozen

  bool operator==(const PinData&) const = default;
};

/// A grass patch that clears once the hammers of the pins it watches have struck their boxes.
struct GrassData {
  float x = 0.0f;         ///< board x of the patch centre, world units
  float z = 0.0f;         ///< board z of the patch centre, world units
  std::vector<int> pins;  ///< indices into LevelData::pins of the watched pins
  int pieces = 5;         ///< grass pieces, laid on a ring
  float radius = 1.0f;    ///< radius of that ring, world units

  bool operator==(const GrassData&) const = default;
};

/// A loose piece dropped onto the board when the level starts; it crumbles away once it has
/// touched something.
struct BreakableData {
  float x = 0.0f;       ///< board x of the piece's centre, world units
  float z = 0.0f;       ///< board z of the piece's centre, world units
  float size = 0.6f;    ///< edge of the cube-shaped piece, world units
  float height = 1.5f;  ///< height of the piece's bottom above the floor when the level starts, world units

  bool operator==(const BreakableData&) const = default;
};

/// A row of five posts of which `lineOnePipes` show (a pincreator).
struct PinRowData {
  float x = 0.0f;        ///< board x of the row's middle post, world units
  float z = 0.0f;        ///< board z of the row, world units
  int lineOnePipes = 5;  ///< how many posts show, 1 to 5

  bool operator==(const PinRowData&) const = default;
};

/// Everything one level file holds, checked: the hammers exactly fill the boxes.
struct LevelData {
  std::string name;                     ///< the file's stem, e.g. "level-4"
  float cameraSize = 10.0f;             ///< orthographic size (half the view height, world units)
  bool tutorialLevel1 = false;          ///< shows tutorial overlay 1
  bool tutorialLevel2 = false;          ///< shows tutorial overlay 2
  bool tutorialLevel3 = false;          ///< shows tutorial overlay 3
  bool hardLevel = false;               ///< a hard level (the banner shows)
  std::vector<BoxData> boxes;           ///< the row of boxes, the first opens first
  std::vector<PinData> pins;            ///< the pins in file order (the driver's pin indices)
  std::vector<GrassData> grass;         ///< grass patches
  std::vector<BreakableData> breakables;  ///< loose pieces
  std::vector<PinRowData> pincreator;   ///< rows of posts

  bool operator==(const LevelData&) const = default;
};

}  // namespace tapwright
