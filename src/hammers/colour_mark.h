#pragma once

#include <string>

#include "platform/scene/component.h"

namespace tapwright {

/// The colour mark on a hammer's head or on a box's front: the symbol of its colour
/// (`MaterialManager::marks`), for players who tell some colours apart badly. It shows while
/// the colour-marks setting is on and the colour is not kept from the player (a hidden
/// hammer's mark would give its colour away). Draws through the renderer on its own object.
class ColourMark final : public platform::Component {
 public:
  int paletteIndex = -1;  ///< the colour whose symbol shows; -1 shows none
  bool concealed = true;  ///< the colour is not shown to the player now (hidden look, not yet coloured)

  /// Shows the colour's symbol, or nothing while the colour is kept from the player.
  void Reveal(int index);
  void Conceal();
  /// The symbol's mesh drawn now, or empty when none shows.
  std::string Shown() const;

  void Start() override { Apply(); }
  void Update(float /*deltaTime*/) override { Apply(); }

 private:
  void Apply();
};

}  // namespace tapwright
