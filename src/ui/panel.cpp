/*
 * Switches panels at once or by fading their CanvasGroup, fills a level and a coin label at start,
 * and runs a repeating blink or pulse. A fading panel stays active throughout: it is activated
 * before fading in and deactivated only after fading out.
 */
#include "ui/panel.h"

#include <utility>

#include "frame/progress_store.h"
#include "platform/core/log.h"
#include "platform/scene/scene_object.h"
#include "platform/tween/tween.h"

namespace tapwright {

namespace {

constexpr float kBlinkAlpha = 0.3f;
constexpr float kPulseScale = 1.2f;
constexpr float kBlinkSeconds = 1.0f;

}  // namespace

// ---- Panel ----------------------------------------------------------------------------------

platform::CanvasGroup* Panel::group() const { return Object().GetComponent<platform::CanvasGroup>(); }

void Panel::Active(bool isActive) {
  if (platform::CanvasGroup* canvasGroup = group()) canvasGroup->alpha = isActive ? 1.0f : 0.0f;
  Object().SetActive(isActive);
}

void Panel::ActiveSmooth(bool isActive, float duration, std::function<void()> onComplete) {
  platform::CanvasGroup* canvasGroup = group();
  if (canvasGroup == nullptr) {
    platform::LogError("ui", "panel \"" + Object().Name() + "\" has no panel group to fade; it is switched at once");
    Active(isActive);
    // Without a group the callback runs before this method returns, so callers cannot count on a
    // delay.
    if (onComplete) onComplete();
    return;
  }
  // The object must be active first, or the fade-in would run on a hidden panel.
  if (isActive) Object().SetActive(true);
  // A fade does not stop one still running on the panel: each ends with its own step.
  platform::Ref<platform::SceneObject> panel(Object());
  platform::tween::Fade(*canvasGroup, isActive ? 1.0f : 0.0f, duration)
      .OnComplete([panel, isActive, onComplete = std::move(onComplete)] {
        // The panel may be gone by now, so the reference is tested; the callback runs after the
        // panel is switched off.
        if (!isActive && panel) panel->SetActive(false);
        if (onComplete) onComplete();
      });
}

// ---- MainPanel ------------------------------------------------------------------------------

void MainPanel::Start() {
  const GameManager* game = GameManager::instance.Get();
  if (game == nullptr) return;
  if (levelText) levelText->text = "LEVEL " + std::to_string(game->level);
  if (moneyText) moneyText->text = std::to_string(game->money);
}

// ---- BlinkText ------------------------------------------------------------------------------

void BlinkText::Start() {
  if (fadeOut) {
    if (auto* label = Object().GetComponent<platform::Text>())
      platform::tween::Fade(*label, kBlinkAlpha, kBlinkSeconds)
          .SetEase(platform::Ease::Linear)
          .SetLoops(-1, platform::LoopType::Yoyo);
    return;
  }
  // A centred pivot makes the pulse grow evenly to all sides.
  if (auto* rect = Object().GetComponent<platform::RectTransform>()) rect->SetPivot({0.5f, 0.5f});
  platform::tween::Scale(Object(), kPulseScale, kBlinkSeconds)
      .SetEase(platform::Ease::Linear)
      .SetLoops(-1, platform::LoopType::Yoyo);
}

}  // namespace tapwright
