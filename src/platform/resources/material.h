#pragma once

#include <map>
#include <string>

#include "platform/core/color.h"

namespace platform {

/// Surface settings of a mesh. Renderers hold their own copies, so colouring one renderer's
/// material never changes another's.
struct Material {
  std::string name;                       ///< e.g. "wall-red"
  Color color{};                         ///< the main colour ("_BaseColor")
  std::map<std::string, Color> colors{};  ///< further colour properties by name, e.g. "_EmissionColor"
  std::string shader = "lit";             ///< how the renderer shades it: "lit", "unlit"
};

}  // namespace platform
