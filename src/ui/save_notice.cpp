/*
 * Polls the store every frame and matches the notice to it, so the notice also goes away once
 * saving works again.
 */
#include "ui/save_notice.h"

#include "platform/scene/scene_object.h"
#include "platform/store/key_value_store.h"
#include "platform/world/world.h"

namespace tapwright {

bool SaveNotice::SavingFails(const platform::KeyValueStore& store) {
  return !store.CannotSaveReason().empty() || store.LastSaveFailed();
}

void SaveNotice::Update(float /*deltaTime*/) {
  if (!notice) return;
  const platform::KeyValueStore& store = GetWorld().Store();
  const bool shown = SavingFails(store);
  if (label) {
    // Chosen before the notice is activated, so it doesn't appear with an outdated reason.
    const char* text = store.HeldElsewhere() ? kHeldElsewhereNoticeText : kSaveNoticeText;
    if (label->text != text) label->text = text;
  }
  if (notice->ActiveSelf() != shown) notice->SetActive(shown);
}

}  // namespace tapwright
