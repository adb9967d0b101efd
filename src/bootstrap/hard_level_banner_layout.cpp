#include "bootstrap/hard_level_banner_layout.h"

#include "bootstrap/panel_layering.h"
#include "bootstrap/ui_builder.h"
#include "platform/ui/ui_canvas.h"
#include "ui/tutorials.h"

namespace tapwright {

namespace {

using platform::SceneObject;
using platform::World;

// The bottom-right corner, beside the boosters: the banner stays for the whole level, so it
// must cover neither the board, nor the boxes, nor the waiting row. The picture hangs from the
// top edge of the banner.
constexpr glm::vec2 kBannerCenter{1000.0f, 120.0f};
constexpr glm::vec2 kBannerSize{200.0f, 280.0f};
constexpr glm::vec2 kBadgeSize{200.0f, 180.0f};
/// Where the picture waits before it slides down to HardLevel::kImagePosition.
constexpr glm::vec2 kBadgeStartPosition{-40.0f, 60.0f};
constexpr platform::Color kBadge{0.87f, 0.27f, 0.20f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

HardLevel& BuildHardLevelBanner(World& world, SceneObject& gamePanel) {
  SceneObject& holder = ui_builder::Element(world, "hardLevelBanner", gamePanel, {kBannerCenter, kBannerSize});
  PlaceBeneathWindows(holder, gamePanel);
  SceneObject& bannerObject = ui_builder::Filling(world, "hardLevel", holder);
  bannerObject.AddComponent<platform::CanvasGroup>();
  auto& banner = bannerObject.AddComponent<HardLevel>();
  bannerObject.SetLocalScale(glm::vec3(0.0f));

  platform::Image& badge = ui_builder::Picture(world, "img", bannerObject, {kBadgeSize * 0.5f, kBadgeSize},
                                               "ui/rounded", kBadge);
  auto* badgeRect = badge.Object().GetComponent<platform::RectTransform>();
  badgeRect->anchorMin = badgeRect->anchorMax = {0.5f, 1.0f};
  badgeRect->SetAnchoredPosition(kBadgeStartPosition);
  banner.img = badgeRect;
  ui_builder::Picture(world, "icon", badge.Object(), {{kBadgeSize.x * 0.5f, 120.0f}, {84.0f, 84.0f}}, "icons/fire",
                      kWhite);
  ui_builder::Label(world, "caption", badge.Object(), {{kBadgeSize.x * 0.5f, 45.0f}, {180.0f, 60.0f}}, "HARD", 52.0f,
                    kWhite, true);
  bannerObject.SetActive(false);

  holder.AddComponent<HardLevelSwitch>().banner = &banner;
  return banner;
}

}  // namespace tapwright
