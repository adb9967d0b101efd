#pragma once

#include <vector>

#include "game_types.h"
#include "platform/core/color.h"
#include "platform/scene/component.h"
#include "platform/tasks/task.h"

namespace tapwright {

/// A fixed point of the board that carries one hammer group, coloured from its entries.
class Pin final : public platform::Component {
 public:
  /// The colours a designer gives an entry (shared with the boxes and the level files).
  using ColorOptions = tapwright::ColorOptions;

  /// One colour entry.
  struct ColorObject {
    ObjectRef obj;                             ///< the hammer this entry colours
    ColorOptions color = ColorOptions::Red;    ///< its colour
    bool hidden = false;                       ///< shows the hidden look while covered
  };

  int hammersCount = 0;                  ///< designer data; nothing depends on it
  ObjectRef pin;                         ///< the hammer group created at start
  ObjectRef visual;                      ///< designer data: placeholder look hidden at start
  bool ice = false;                      ///< designer data: the pin starts frozen
  int hiddenIndex = 0;                   ///< 1 once any entry is hidden
  std::vector<ColorObject> colorObjects; ///< designer data: the colour entries

  void Start() override;
  platform::Task CheckColors();
  void ApplyColors();

 private:
  platform::Task StartRoutine();
  platform::Color GetColor(ColorOptions option) const;
};

}  // namespace tapwright
