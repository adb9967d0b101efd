#pragma once

namespace platform {
class Resources;
}

namespace tapwright {

/// Registers the interface's sprites (drawn shapes and icon glyphs of the icon font) as recipes
/// and as sprites of the same names, so that Resources::LoadSprite("icons/lock") finds one:
/// - shapes: "ui/panel" and "ui/window" (rounded cards with a soft shadow), "ui/rounded", "ui/pill",
///   "ui/button" (raised pill with a darker lip), "ui/round-button" (raised round button),
///   "ui/circle", "ui/glow", "ui/ribbon", "ui/slot";
/// - titles (a ribbon with its words): "titles/level-complete", "titles/level-failed";
/// - icons: "icons/settings", "icons/sound-on", "icons/sound-off", "icons/vibration-on",
///   "icons/vibration-off", "icons/marks-on", "icons/marks-off", "icons/restart", "icons/lock", "icons/unlock", "icons/add-slot",
///   "icons/auto-merger", "icons/coin", "icons/wood", "icons/hand", "icons/close", "icons/check",
///   "icons/star", "icons/cart", "icons/plus", "icons/play", "icons/trophy", "icons/fire",
///   "icons/warning", "icons/heart", "icons/gift", "icons/bolt", "icons/hammer", "icons/arrow-right";
/// - pictures: "emoji/happy", "emoji/sad", "emoji/cool".
void RegisterInterfaceSprites(platform::Resources& resources);

}  // namespace tapwright
