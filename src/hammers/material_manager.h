#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/scene/component.h"
#include "platform/core/engine_object.h"
#include "platform/resources/material.h"

namespace tapwright {

/// The scene's palette, by palette index (0..9; 6 is the grey of the hidden look).
class MaterialManager final : public platform::Component {
 public:
  static inline platform::Ref<MaterialManager> instance;
  using MaterialList = std::vector<std::shared_ptr<const platform::Material>>;

  MaterialList colors;           ///< body colour of a playable hammer
  MaterialList extraColors;      ///< body colour of a dark (covered) hammer
  MaterialList darkColors;       ///< shade colour of a playable hammer
  MaterialList extraDarkColors;  ///< shade colour of a dark hammer
  std::shared_ptr<const platform::Material> redAlert;      ///< body of the alert flash
  std::shared_ptr<const platform::Material> DarkredAlert;  ///< shade of the alert flash
  std::shared_ptr<const platform::Material> DarkGrey;      ///< head of the hidden look
  std::shared_ptr<const platform::Material> Grey;          ///< head of the playable look
  /// Head of the dark look: a covered hammer's head is darker than a free one's, so that the part
  /// a finger aims at tells free from covered too; empty keeps the head as it is.
  std::shared_ptr<const platform::Material> coveredHead;
  /// By palette index: the symbol mesh of the colour's mark ("" for none, as for the hidden grey).
  std::vector<std::string> marks;

  void Awake() override;
};

}  // namespace tapwright
