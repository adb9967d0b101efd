/*
 * Turns the colour codes into shared materials and hands them to the palette. Each code yields a
 * body, a shade, a covered body and a covered shade, appended to four lists in the same pass, so
 * one index finds the same colour in each.
 */
#include "bootstrap/game_palette.h"

#include <memory>
#include <string>

#include "frame/utilities.h"
#include "hammers/material_manager.h"

namespace tapwright {

namespace {

// How much of the playable colour each look keeps.
constexpr float kShadeShare = 0.72f;      // the hammer's shaded side

std::shared_ptr<const platform::Material> MakeMaterial(std::string name, platform::Color color) {
  platform::Material material;
  material.name = std::move(name);
  material.color = color;
  return std::make_shared<const platform::Material>(std::move(material));
}

// Alpha is set to 1 whatever the input had, so the result is opaque; a channel of 0.5 at share
// 0.72 becomes 0.36.
platform::Color Darkened(platform::Color color, float share) {
  return {color.r * share, color.g * share, color.b * share, 1.0f};
}

platform::Color Covered(platform::Color color) { return Darkened(color, kCoveredShare); }

std::shared_ptr<const platform::Material> FromCode(std::string name, std::string_view code) {
  return MakeMaterial(std::move(name), MaterialUtils::GetColor(code));
}

}  // namespace

// Appends without clearing, so it needs empty lists: a second call would put its entries after the
// first ten, out of reach of the palette indices.
void FillPalette(MaterialManager& palette) {
  for (std::size_t index = 0; index < kPaletteCodes.size(); ++index) {
    const platform::Color color = MaterialUtils::GetColor(kPaletteCodes[index]);
    const std::string name = "hammer-" + std::to_string(index);
    palette.colors.push_back(MakeMaterial(name, color));
    palette.darkColors.push_back(MakeMaterial(name + "-shade", Darkened(color, kShadeShare)));
    palette.extraColors.push_back(MakeMaterial(name + "-covered", Covered(color)));
    // The two shares multiply: 0.28 * 0.72 keeps about 0.20 of each channel.
    palette.extraDarkColors.push_back(MakeMaterial(name + "-covered-shade", Darkened(Covered(color), kShadeShare)));
  }
  for (std::string_view symbol : kMarkSymbols) palette.marks.emplace_back(symbol);
  palette.redAlert = FromCode("alert", "FF3B30");
  palette.DarkredAlert = FromCode("alert-shade", "A8201A");
  palette.DarkGrey = FromCode("head-hidden", "4A4A4A");
  palette.Grey = FromCode("head", "D0D0D0");
  // Between the free head's light grey and the hidden look's dark one.
  palette.coveredHead = FromCode("head-covered", "7C7772");
}

}  // namespace tapwright
