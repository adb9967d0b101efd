#pragma once

#include <bitset>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <glm/vec2.hpp>

namespace platform {

/// The keys the game reacts to: letters for the developer keys, the usual control
/// keys, and F11 for fullscreen.
enum class Key {
  A, B, C, D, E, F, G, H, I, J, K, L, M, N, O, P, Q, R, S, T, U, V, W, X, Y, Z,
  Escape,
  Space,
  Enter,
  F11,
};

/// The key named by text such as "H", "m", "F11", "escape" (case ignored).
std::optional<Key> FromName(std::string_view name);
/// The name FromName reads back: "H", "escape", "f11".
std::string NameOf(Key key);

/// Keyboard and pointer state as the game sees it in one frame. A backend (or the
/// headless driver) feeds it; the frame loop calls BeginFrame at the start of every
/// frame.
class Input {
 public:
  /// The key went down in this frame (true for exactly one frame per press).
  bool GetKeyDown(Key key) const;

  /// Whether a hardware keyboard is attached; false until a backend says so.
  bool KeyboardPresent() const { return keyboardPresent_; }
  void SetKeyboardPresent(bool present) { keyboardPresent_ = present; }

  /// Screen pixels, origin top-left.
  glm::vec2 PointerPosition() const { return pointerPosition_; }
  void SetPointerPosition(glm::vec2 position) { pointerPosition_ = position; }

  /// A press (touch or mouse button) is in progress.
  bool PointerDown() const { return pointerDown_; }
  void SetPointerDown(bool down) { pointerDown_ = down; }

  /// Presses of the player so far: every tap the world has delivered (on a collider or at a
  /// screen point, whatever took it) and every press a window hands straight to the UI.
  std::uint64_t PressCount() const { return pressCount_; }
  void CountPress() { ++pressCount_; }

  /// A key press from a backend or the driver; it shows in the next frame.
  void QueueKeyDown(Key key);
  /// Queued presses become this frame's key-downs; last frame's are cleared.
  void BeginFrame();

 private:
  static constexpr size_t kKeyCount = static_cast<size_t>(Key::F11) + 1;

  std::bitset<kKeyCount> queued_;
  std::bitset<kKeyCount> down_;
  bool keyboardPresent_ = false;
  glm::vec2 pointerPosition_{0.0f, 0.0f};
  bool pointerDown_ = false;
  std::uint64_t pressCount_ = 0;
};

}  // namespace platform
