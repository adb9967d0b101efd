#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "platform/resources/audio_clip.h"
#include "platform/resources/resources.h"

namespace tapwright {

/// The game's sounds, synthesised in code when first loaded: 44.1 kHz mono, the same samples on
/// every run. Each effect fades in and out so that it never clicks; "music" is a seamless loop.
namespace sound_clips {

inline constexpr int kSampleRate = 44100;

/// Every clip, by name: a sent hammer, a box change, three ice cracks, a coin, a win, a loss,
/// a select click, a wrong move, and the background music loop.
inline constexpr std::array<std::string_view, 11> kNames = {
    "send", "box", "ice-one", "ice-two", "ice-three", "coin", "success", "fail", "select", "wrong", "music"};

/// "sounds/" + name: where RegisterAll puts each clip.
std::string ResourcePath(std::string_view name);
/// The clip of that name, freshly synthesised; null for a name not in kNames.
std::shared_ptr<const platform::AudioClip> Build(std::string_view name);
/// Synthesises every clip once and registers it as the resource "sounds/<name>".
void RegisterAll(platform::Resources& resources);

}  // namespace sound_clips

}  // namespace tapwright
