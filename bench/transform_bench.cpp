// One frame of transform work on a board-sized scene: 2,000 objects in three levels
// (20 roots, 9 children each, 10 grandchildren under each child), every one moved and its
// world position read, as tweens and hammer code do each frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "platform/world/world.h"

namespace {

using platform::SceneObject;
using platform::World;

constexpr int kRoots = 20;
constexpr int kChildrenPerRoot = 9;
constexpr int kGrandchildrenPerChild = 10;

// Depth first, parents before their children.
std::vector<SceneObject*> BuildHierarchy(World& world) {
  std::vector<SceneObject*> objects;
  for (int r = 0; r < kRoots; ++r) {
    SceneObject& root = world.CreateObject("root");
    root.SetLocalPosition({static_cast<float>(r), 0.0f, 0.0f});
    objects.push_back(&root);
    for (int c = 0; c < kChildrenPerRoot; ++c) {
      SceneObject& child = world.CreateObject("child", &root);
      child.SetLocalEulerAngles({0.0f, 10.0f * static_cast<float>(c), 0.0f});
      objects.push_back(&child);
      for (int g = 0; g < kGrandchildrenPerChild; ++g) {
        SceneObject& grandchild = world.CreateObject("grandchild", &child);
        grandchild.SetLocalScale({0.9f, 0.9f, 0.9f});
        objects.push_back(&grandchild);
      }
    }
  }
  return objects;
}

void MoveAndRead(SceneObject& object, float step) {
  object.SetLocalPosition(object.LocalPosition() + glm::vec3(step, 0.0f, 0.0f));
  benchmark::DoNotOptimize(object.Position());
}

void BM_TransformFrame(benchmark::State& state) {
  World world;
  const std::vector<SceneObject*> objects = BuildHierarchy(world);
  float step = 0.001f;
  for (auto _ : state) {
    for (SceneObject* object : objects) MoveAndRead(*object, step);
    step = -step;
  }
  state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_TransformFrame)->Unit(benchmark::kMicrosecond);

// The same work done by a component on each object, through a whole World::Step.
class Mover final : public platform::Component {
 public:
  void Update(float deltaTime) override { MoveAndRead(Object(), deltaTime * 0.01f); }
};

void BM_WorldStepWithMovers(benchmark::State& state) {
  World world;
  const std::vector<SceneObject*> objects = BuildHierarchy(world);
  for (SceneObject* object : objects) object->AddComponent<Mover>();
  world.Step();  // every Start
  for (auto _ : state) world.Step();
  state.counters["objects"] = static_cast<double>(objects.size());
}
BENCHMARK(BM_WorldStepWithMovers)->Unit(benchmark::kMicrosecond);

}  // namespace
