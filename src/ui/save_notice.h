#pragma once

#include "game_types.h"
#include "platform/scene/component.h"
#include "platform/ui/ui_canvas.h"

namespace platform {
class KeyValueStore;
}

namespace tapwright {

/// The texts of the one-line notice: while saving fails, and while another copy of the game
/// (another window) has the progress, which this one then only shows.
inline constexpr const char* kSaveNoticeText = "PROGRESS CAN'T BE SAVED";
inline constexpr const char* kHeldElsewhereNoticeText = "OPEN IN ANOTHER WINDOW: NOT SAVED";

/// A one-line notice over every panel while the progress does not reach the disk: the store
/// could only be read (a read-only data folder), no file could be used, the last save failed,
/// or another copy of the game holds the progress. The reason itself goes to the log when the
/// store finds it.
class SaveNotice final : public platform::Component {
 public:
  ObjectRef notice;                     ///< designer data: the notice, shown while saving fails
  platform::Ref<platform::Text> label;  ///< designer data: its text, set to say why

  void Update(float deltaTime) override;

  /// Whether the progress kept in this store is not being saved now.
  static bool SavingFails(const platform::KeyValueStore& store);
};

}  // namespace tapwright
