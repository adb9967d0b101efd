// One frame of the tween phase with 10,000 tweens running: positions, scales and material
// colours on 2,500 objects hanging under 50 parents, as a busy board with its flyers might have.

#include <benchmark/benchmark.h>

#include "platform/render/render.h"
#include "platform/tween/tween.h"
#include "platform/world/world.h"

namespace {

constexpr int kParents = 50;
constexpr int kObjects = 2500;  // four tweens each

void TweenUpdateOneFrame(benchmark::State& state) {
  platform::World world;
  for (int p = 0; p < kParents; ++p) {
    platform::SceneObject& parent = world.CreateObject("row");
    parent.SetPosition({static_cast<float>(p), 0.0f, 0.0f});
    for (int i = 0; i < kObjects / kParents; ++i) {
      platform::SceneObject& object = world.CreateObject("hammer", &parent);
      auto& renderer = object.AddComponent<platform::MeshRenderer>();
      const float offset = static_cast<float>(i) * 0.1f;
      // Endless yoyo loops of different lengths, so nothing completes and the frames differ.
      platform::tween::Move(object, {offset, 3.0f, -offset}, 0.5f + offset).SetLoops(-1, platform::LoopType::Yoyo);
      platform::tween::Scale(object, 2.5f, 0.25f + offset).SetLoops(-1, platform::LoopType::Yoyo).SetEase(platform::Ease::OutBack);
      platform::tween::Color(renderer, 0, {1.0f, 0.0f, 0.0f, 1.0f}, 0.04f + offset).SetLoops(-1, platform::LoopType::Restart);
      platform::tween::Color(renderer, 1, {0.2f, 0.2f, 0.2f, 1.0f}, 0.3f + offset).SetLoops(-1, platform::LoopType::Yoyo).SetEase(platform::Ease::InOutSine);
    }
  }
  platform::TweenManager& tweens = world.Tweens();
  platform::FrameClock& clock = world.Clock();
  clock.AdvanceFixed();
  tweens.Update();  // the first update takes the start values
  if (tweens.ActiveCount() != 4 * kObjects) state.SkipWithError("the tweens did not all start");
  for (auto _ : state) {
    clock.AdvanceFixed();
    tweens.Update();
  }
  state.counters["tweens"] = static_cast<double>(tweens.ActiveCount());
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(tweens.ActiveCount()));
}
BENCHMARK(TweenUpdateOneFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
