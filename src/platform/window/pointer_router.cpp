/*
 * Turns pointer points in frame units into points on the world's screen, then updates the world's
 * polled input state and queues presses and releases for its tap phase.
 */
#include "platform/window/pointer_router.h"

#include "platform/services/input.h"
#include "platform/ui/letterbox.h"
#include "platform/world/world.h"

namespace platform {

void PointerRouter::Move(World& world, glm::vec2 frameSize, glm::vec2 framePoint) {
  const Letterbox box = Letterbox::Fit(world.ScreenSize(), frameSize);
  // Not clamped here, unlike a press or release, so a pointer over the bars is not pulled to the
  // screen's edge.
  world.GetInput().SetPointerPosition(box.FrameToScreen(framePoint));
}

void PointerRouter::Deliver(World& world, glm::vec2 frameSize, glm::vec2 framePoint, bool down) {
  const Letterbox box = Letterbox::Fit(world.ScreenSize(), frameSize);
  // A drag may end over the bars; its release still goes out, at the nearest edge: x = -30 becomes
  // 0.
  const glm::vec2 screen = glm::clamp(box.FrameToScreen(framePoint), glm::vec2(0.0f), world.ScreenSize());
  // A press on the bars beside the screen touches nothing.
  if (down && !box.Covers(framePoint)) {
    // Polled input still sees this press, but neither the listener nor the tap queue does.
    world.GetInput().SetPointerPosition(screen);
    world.GetInput().SetPointerDown(true);
    return;
  }
  Deliver(world, {down ? HostInput::Kind::Press : HostInput::Kind::Release, screen});
}

void PointerRouter::Deliver(World& world, const HostInput& input) {
  if (listener_) listener_(input);
  switch (input.kind) {
    case HostInput::Kind::Press: DeliverOnScreen(world, input.screen, true); break;
    case HostInput::Kind::Release: DeliverOnScreen(world, input.screen, false); break;
    case HostInput::Kind::Key:
      world.GetInput().SetKeyboardPresent(true);
      world.GetInput().QueueKeyDown(input.key);
      break;
  }
}

void PointerRouter::DeliverOnScreen(World& world, glm::vec2 screen, bool down) {
  Input& input = world.GetInput();
  input.SetPointerPosition(screen);
  input.SetPointerDown(down);
  // The queue keeps order, so a press and release arriving between two frames are both routed.
  world.QueuePointer(screen, down);
}

}  // namespace platform
