#include "bootstrap/hard_level_banner_layout.h"

#include "bootstrap/panel_layering.h"
#include "bootstrap/ui_builder.h"
#include "platform/ui_canvas.h"
#include "ui/tutorials.h"

namespace tapwright {

namespace {

using platform::SceneObject;
using platform::World;

// Under the counters, above the board; the picture hangs from the top edge of the banner.
constexpr glm::vec2 kBannerCenter{540.0f, 1470.0f};
constexpr glm::vec2 kBannerSize{760.0f, 240.0f};
constexpr glm::vec2 kRibbonSize{640.0f, 150.0f};
/// Where the picture waits before it slides down to HardLevel::kImagePosition.
constexpr glm::vec2 kRibbonStartPosition{-40.0f, 60.0f};
constexpr platform::Color kRibbon{0.87f, 0.27f, 0.20f, 1.0f};
constexpr platform::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

HardLevel& BuildHardLevelBanner(World& world, SceneObject& gamePanel) {
  SceneObject& holder = ui_builder::Element(world, "hardLevelBanner", gamePanel, {kBannerCenter, kBannerSize});
  PlaceBeneathWindows(holder, gamePanel);
  SceneObject& bannerObject = ui_builder::Filling(world, "hardLevel", holder);
  bannerObject.AddComponent<platform::CanvasGroup>();
  auto& banner = bannerObject.AddComponent<HardLevel>();
  bannerObject.SetLocalScale(glm::vec3(0.0f));

  platform::Image& ribbon = ui_builder::Picture(world, "img", bannerObject, {kRibbonSize * 0.5f, kRibbonSize},
                                                "ui/ribbon", kRibbon);
  auto* ribbonRect = ribbon.Object().GetComponent<platform::RectTransform>();
  ribbonRect->anchorMin = ribbonRect->anchorMax = {0.5f, 1.0f};
  ribbonRect->SetAnchoredPosition(kRibbonStartPosition);
  banner.img = ribbonRect;
  ui_builder::Picture(world, "icon", ribbon.Object(), {{90.0f, kRibbonSize.y * 0.55f}, {90.0f, 90.0f}}, "icons/fire",
                      kWhite);
  ui_builder::Label(world, "caption", ribbon.Object(), {{kRibbonSize.x * 0.55f, kRibbonSize.y * 0.55f}, {440.0f, 100.0f}},
                    "HARD LEVEL", 64.0f, kWhite, true);
  bannerObject.SetActive(false);

  holder.AddComponent<HardLevelSwitch>().banner = &banner;
  return banner;
}

}  // namespace tapwright
