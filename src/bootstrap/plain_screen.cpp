/*
 * Creates the camera and the canvas as two separate objects and returns only the canvas, so
 * callers hang their elements on it and need the "MainCamera" tag to find the camera.
 */
#include "bootstrap/plain_screen.h"

#include "platform/render/camera.h"
#include "platform/scene/scene_object.h"
#include "platform/ui/ui_canvas.h"

namespace tapwright {

platform::SceneObject& BuildPlainScreen(platform::World& world, platform::Color background) {
  platform::SceneObject& cameraObject = world.CreateObject("Main Camera");
  cameraObject.SetTag("MainCamera");
  cameraObject.AddComponent<platform::Camera>().background = background;
  platform::SceneObject& canvasObject = world.CreateObject("Canvas");
  canvasObject.AddComponent<platform::Canvas>().referenceResolution = kScreenCanvasSize;
  return canvasObject;
}

}  // namespace tapwright
