/*
 * Shakes its own object's position with equal strength on all three axes, fading out.
 */
#include "hammers/shake_effect.h"

#include "platform/tween/tween.h"

namespace tapwright {

void ShakeEffect::Shake() {
  platform::tween::ShakePosition(Object(), duration, glm::vec3(strength), vibrato, randomness,
                                 /*snapping=*/false, /*fadeOut=*/true);
}

}  // namespace tapwright
