#pragma once

#include <vector>

#include "platform/core/engine_object.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

/// A reference to a scene object that may go away; null once it has been destroyed.
using ObjectRef = platform::Ref<platform::SceneObject>;
/// A list of such references, as the board keeps its boxes, slots and hammers.
using ObjectList = std::vector<ObjectRef>;

/// Palette index of the uniform grey of the hidden look.
inline constexpr int kHiddenPaletteIndex = 6;
/// Palette indices 0..9 exist in every palette list.
inline constexpr int kPaletteSize = 10;

}  // namespace tapwright
