#include "bootstrap/settings_menu_layout.h"

#include <string>
#include <utility>

#include "bootstrap/panel_layering.h"
#include "bootstrap/ui_builder.h"
#include "platform/ui/ui_canvas.h"
#include "ui/settings_panel.h"

namespace tapwright {

namespace {

using platform::SceneObject;
using platform::World;

// The gear sits in the bottom-left corner, beside the boosters and clear of the board and its
// row of boxes; open, the toggles stand in a column above it.
constexpr glm::vec2 kGearCenter{100.0f, 170.0f};
// Every control is at least 126 canvas pixels across as the player sees it (48 dp on a
// 1080-pixel-wide phone); the toggles open at 0.7 of their size, so they are drawn larger.
constexpr glm::vec2 kGearSize{130.0f, 130.0f};
constexpr glm::vec2 kToggleSize{180.0f, 180.0f};
constexpr float kIconShare = 0.65f;  // of the button's size
constexpr glm::vec2 kSoundOpenPosition{0.0f, 160.0f};
constexpr glm::vec2 kVibrationOpenPosition{0.0f, 300.0f};
constexpr glm::vec2 kMarksOpenPosition{0.0f, 440.0f};
constexpr platform::Color kGearFace{0.36f, 0.40f, 0.47f, 1.0f};
constexpr platform::Color kToggleFace{0.23f, 0.48f, 0.86f, 1.0f};
constexpr platform::Color kIconColor{1.0f, 1.0f, 1.0f, 1.0f};
constexpr platform::Color kCaptionPlate{0.1f, 0.08f, 0.07f, 0.8f};
constexpr float kCaptionWidth = 480.0f;

/// A round button of the menu, placed relative to the menu's centre, with an icon on its face.
struct MenuButton {
  platform::RectTransform* rect;
  platform::Image* icon;
};

MenuButton MakeMenuButton(World& world, std::string name, SceneObject& menu, glm::vec2 position, glm::vec2 size,
                          platform::Color face, const std::shared_ptr<const platform::Sprite>& sprite,
                          std::function<void()> onClick) {
  platform::Button& button = ui_builder::PressButton(world, std::move(name), menu, {size * 0.5f, size},
                                                     "ui/round-button", face, "", 30.0f, std::move(onClick));
  auto* rect = button.Object().GetComponent<platform::RectTransform>();
  rect->anchorMin = rect->anchorMax = {0.5f, 0.5f};
  rect->SetAnchoredPosition(position);
  platform::Image& icon =
      ui_builder::Picture(world, "icon", button.Object(), {size * 0.5f, size * kIconShare}, "", kIconColor);
  icon.sprite = sprite;
  return {rect, &icon};
}

/// What a toggle does, written on a plate to its right (its child: it opens and closes with it).
void Caption(World& world, const MenuButton& toggle, std::string text) {
  const glm::vec2 size = toggle.rect->Size();
  const glm::vec2 plate{kCaptionWidth, size.y * 0.5f};
  SceneObject& back = ui_builder::Picture(world, "captionPlate", toggle.rect->Object(),
                                          {{size.x + 16.0f + plate.x * 0.5f, size.y * 0.5f}, plate}, "ui/pill", kCaptionPlate)
                          .Object();
  ui_builder::Label(world, "text", back, {plate * 0.5f, plate}, std::move(text), 48.0f, kIconColor, true);
}

SettingsSprite SpritesOf(World& world, const char* on, const char* off) {
  return {world.GetResources().LoadSprite(on), world.GetResources().LoadSprite(off)};
}

}  // namespace

SettingsPanel& BuildSettingsMenu(World& world, SceneObject& gamePanel) {
  SceneObject& menu = ui_builder::Element(world, "settingsMenu", gamePanel, {kGearCenter, kGearSize});
  PlaceBeneathWindows(menu, gamePanel);
  auto& panel = menu.AddComponent<SettingsPanel>();
  const platform::Ref<SettingsPanel> self(panel);
  auto bind = [self](void (SettingsPanel::*operation)()) {
    return [self, operation] {
      if (self) (self.Get()->*operation)();
    };
  };
  panel.soundSprites = SpritesOf(world, "icons/sound-on", "icons/sound-off");
  panel.vibrationSprites = SpritesOf(world, "icons/vibration-on", "icons/vibration-off");
  panel.marksSprites = SpritesOf(world, "icons/marks-on", "icons/marks-off");
  // The toggles come first so that the gear, drawn after them, hides them while they are in.
  const MenuButton sound = MakeMenuButton(world, "sound", menu, kSoundOpenPosition, kToggleSize, kToggleFace, panel.soundSprites.on,
                                          bind(&SettingsPanel::OnPressSoundButton));
  const MenuButton vibration = MakeMenuButton(world, "vibration", menu, kVibrationOpenPosition, kToggleSize, kToggleFace,
                                              panel.vibrationSprites.on, bind(&SettingsPanel::OnPressVibrationButton));
  const MenuButton marks = MakeMenuButton(world, "marks", menu, kMarksOpenPosition, kToggleSize, kToggleFace,
                                          panel.marksSprites.off, bind(&SettingsPanel::OnPressMarksButton));
  const MenuButton gear = MakeMenuButton(world, "settings", menu, {0.0f, 0.0f}, kGearSize, kGearFace,
                                         world.GetResources().LoadSprite("icons/settings"),
                                         bind(&SettingsPanel::OnPressSettingsButton));
  Caption(world, sound, "SOUND");
  Caption(world, vibration, "VIBRATION");
  Caption(world, marks, "COLOUR SYMBOLS");
  panel.settingsIcon = gear.icon->Object().GetComponent<platform::RectTransform>();
  panel.settingsButton = gear.rect;
  panel.soundButton = sound.rect;
  panel.vibrationButton = vibration.rect;
  panel.soundImg = sound.icon;
  panel.vibrationImg = vibration.icon;
  panel.marksButton = marks.rect;
  panel.marksImg = marks.icon;
  return panel;
}

}  // namespace tapwright
