#pragma once

#include <string>

#include "platform/core/color.h"

namespace platform {

/// A picture for UI images. The renderer draws it from `name` (an icon glyph or a drawn shape).
struct Sprite {
  std::string name;       ///< resource name, e.g. "icons/sound-on"
  Color tint;             ///< colour multiplied into the picture
};

}  // namespace platform
