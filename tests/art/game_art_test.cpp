#include "art/game_art.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/render.h"
#include "platform/resources/resources.h"
#include "platform/ui/ui_canvas.h"
#include "platform/world/world.h"
#include "support/drawable_mesh.h"
#include "support/game_world.h"

namespace tapwright {
namespace {

TEST(GameArt, EveryMeshDrawsInEverySlotAndEverySpriteHasLayers) {
  platform::World world;
  const std::size_t primitives = world.GetResources().MeshPaths().size();
  RegisterGameArt(world.GetResources());
  const platform::Resources& resources = world.GetResources();
  EXPECT_GT(resources.MeshPaths().size(), primitives);
  for (const std::string& name : resources.MeshPaths()) testsupport::ExpectDrawable(*resources.FindMesh(name), name);
  ASSERT_FALSE(resources.SpriteRecipePaths().empty());
  for (const std::string& name : resources.SpriteRecipePaths()) {
    EXPECT_FALSE(resources.FindSpriteRecipe(name)->layers.empty()) << name;
    EXPECT_NE(resources.LoadSprite(name), nullptr) << name;
  }
}

// What the game's scenes name, its resources hold: no renderer falls back to the stand-in cube
// and no image to the stand-in box. Levels 15 and 17 hold every obstacle between them.
TEST(GameArt, EveryMeshAndSpriteTheGameSceneNamesIsRegistered) {
  for (int level : {15, 17}) {
    SCOPED_TRACE("level " + std::to_string(level));
    testsupport::GameWorld game({.store = {{"level", level}}});
    game.Boot();
    const platform::Resources& resources = game.World().GetResources();
    int renderers = 0;
    for (platform::SceneObject* root : game.World().Roots()) {
      for (const auto* renderer : root->GetComponentsInChildren<platform::MeshRenderer>(true)) {
        if (!renderer->Enabled()) continue;  // a mark waits for its symbol
        EXPECT_NE(resources.FindMesh(renderer->mesh), nullptr) << renderer->mesh;
        ++renderers;
      }
      for (const auto* image : root->GetComponentsInChildren<platform::Image>(true)) {
        if (!image->sprite) continue;  // a plain rectangle
        EXPECT_NE(resources.FindSpriteRecipe(image->sprite->name), nullptr) << image->sprite->name;
      }
    }
    EXPECT_GT(renderers, 50);
  }
}

}  // namespace
}  // namespace tapwright
