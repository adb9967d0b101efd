/*
 * Publishes the first palette component to wake as the shared instance.
 */
#include "hammers/material_manager.h"

namespace tapwright {

void MaterialManager::Awake() {
  if (!instance) instance = this;
}

}  // namespace tapwright
