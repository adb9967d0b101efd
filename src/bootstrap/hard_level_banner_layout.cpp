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
// must cover neither the board, nor the boxes, nor the waiting row. It is a flat tag with a white
// rim, like the counters and unlike the round, raised buttons, and keeps a finger's width from the
// auto merger button. The picture hangs from the top edge of the holder and settles at
// HardLevel's (-40, -90) from there: centred at (975, 170), x from 885 to 1065.
constexpr glm::vec2 kBannerCenter{1015.0f, 160.0f};
constexpr glm::vec2 kBannerSize{180.0f, 200.0f};
constexpr glm::vec2 kBadgeSize{180.0f, 96.0f};
constexpr float kRim = 6.0f;
/// Where the picture waits before it slides down to HardLevel::kImagePosition.
constexpr glm::vec2 kBadgeStartPosition{-40.0f, 60.0f};
constexpr platform::Color kBadge{0.80f, 0.18f, 0.14f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

HardLevel& BuildHardLevelBanner(World& world, SceneObject& gamePanel) {
  SceneObject& holder = ui_builder::Element(world, "hardLevelBanner", gamePanel, {kBannerCenter, kBannerSize});
  PlaceBeneathWindows(holder, gamePanel);
  SceneObject& bannerObject = ui_builder::Filling(world, "hardLevel", holder);
  bannerObject.AddComponent<platform::CanvasGroup>();
  auto& banner = bannerObject.AddComponent<HardLevel>();
  bannerObject.SetLocalScale(glm::vec3(0.0f));

  platform::Image& rim = ui_builder::Picture(world, "img", bannerObject, {kBadgeSize * 0.5f, kBadgeSize}, "ui/pill", kWhite);
  auto* badgeRect = rim.Object().GetComponent<platform::RectTransform>();
  badgeRect->anchorMin = badgeRect->anchorMax = {0.5f, 1.0f};
  badgeRect->SetAnchoredPosition(kBadgeStartPosition);
  banner.img = badgeRect;
  SceneObject& badge = ui_builder::Picture(world, "tag", rim.Object(), {kBadgeSize * 0.5f, kBadgeSize - glm::vec2(2.0f * kRim)},
                                           "ui/pill", kBadge)
                           .Object();
  const glm::vec2 inner = kBadgeSize - glm::vec2(2.0f * kRim);
  // The flame on the left, the word in the room to its right.
  constexpr float kIcon = 40.0f;
  constexpr float kIconLeft = 10.0f;
  const float textLeft = kIconLeft + kIcon + 4.0f;
  ui_builder::Picture(world, "icon", badge, {{kIconLeft + kIcon * 0.5f, inner.y * 0.5f}, {kIcon, kIcon}}, "icons/fire", kWhite);
  ui_builder::Label(world, "caption", badge, {{(textLeft + inner.x) * 0.5f, inner.y * 0.5f}, {inner.x - textLeft, inner.y}},
                    "HARD", 36.0f, kWhite, true);
  bannerObject.SetActive(false);

  holder.AddComponent<HardLevelSwitch>().banner = &banner;
  return banner;
}

}  // namespace tapwright
