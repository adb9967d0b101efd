#pragma once

#include "game_types.h"
#include "platform/scene/component.h"

namespace platform {
class KeyValueStore;
}

namespace tapwright {

/// The text of the one-line notice.
inline constexpr const char* kSaveNoticeText = "PROGRESS CAN'T BE SAVED";

/// A one-line notice over every panel while the progress does not reach the disk: the store
/// could only be read (a read-only data folder), no file could be used, or the last save
/// failed. The reason itself goes to the log when the store finds it.
class SaveNotice final : public platform::Component {
 public:
  ObjectRef notice;  ///< designer data: the notice, shown while saving fails

  void Update(float deltaTime) override;

  /// Whether the progress kept in this store is not being saved now.
  static bool SavingFails(const platform::KeyValueStore& store);
};

}  // namespace tapwright
