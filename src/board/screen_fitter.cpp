/*
 * Fits the recorded top rows and the main camera to the screen's height over width. Update
 * compares that ratio with the one Fit last stored and fits again when they differ. Rows must be
 * added while they still stand as built, because every fit starts from those recorded values.
 */
#include "board/screen_fitter.h"

#include "board/level_layout.h"
#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace tapwright {

void ScreenFitter::AddFrame(platform::SceneObject& frame) {
  frames.push_back({ObjectRef(&frame), frame.LocalPosition(), frame.LocalScale()});
}

void ScreenFitter::Fit() {
  const glm::vec2 screen = Object().GetWorld().ScreenSize();
  const float aspect = screen.x > 0.0f ? screen.y / screen.x : 0.0f;
  // Must be read before the new ratio is stored; zero means no real screen has been fitted yet.
  const bool refit = fittedAspect_ > 0.0f;
  fittedAspect_ = aspect;
  const level_layout::ScreenFit fit = level_layout::FitScreen(levelCameraSize, aspect);
  for (const Frame& frame : frames) {
    platform::SceneObject* object = frame.object.Get();
    if (object == nullptr) continue;
    // Scaling the recorded place, not the current one, keeps repeated fits from adding up.
    object->SetLocalPosition(frame.position * fit.frameScale + glm::vec3(0.0f, 0.0f, fit.frameShiftZ));
    object->SetLocalScale(frame.scale * fit.frameScale);
  }
  if (platform::Camera* camera = platform::Camera::Main(Object().GetWorld())) {
    platform::SceneObject& eye = camera->Object();
    const glm::vec3 at = eye.Position();
    eye.SetPosition({at.x, at.y, fit.cameraZ});
    // The level's own start tweens the camera to its fit (LevelContainer::CameraSizeCalculate);
    // a later change of shape takes the new fit at once.
    if (refit) camera->orthographicSize = fit.cameraSize;
  }
}

void ScreenFitter::Update(float /*deltaTime*/) {
  const glm::vec2 screen = Object().GetWorld().ScreenSize();
  if (screen.x > 0.0f && screen.y / screen.x != fittedAspect_) Fit();
}

}  // namespace tapwright
