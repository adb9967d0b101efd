/*
 * Stateless helpers that build resource paths, convert colours to and from hex codes, recolour
 * materials and adjust camera effects. The loaders join folder and file into one path and hand it
 * to Resources. Recolouring goes one of two ways: the duplicating functions change a copied
 * material, while SetColor and SetIntensity write to an override block and leave the materials as
 * they are. The effect setters work only on an effect the volume's profile already has; otherwise
 * they log a warning and change nothing.
 */
#include "frame/utilities.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "platform/core/log.h"
#include "platform/scene/scene_object.h"

namespace tapwright {

namespace {

constexpr const char* kLogModule = "utilities";

std::string FolderPath(std::string_view folder, std::string_view separator, std::string_view file) {
  std::string path(folder);
  path += separator;
  path += file;
  return path;
}

// Returns -1 for a character that is no hex digit, which callers must check before using the
// value.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The channels of an HTML hex code, each 0..255; short forms repeat every digit.
std::optional<std::vector<int>> ParseHexChannels(std::string_view digits) {
  // The length alone picks the form, and a leading # is not stripped: "#FF0000" fails on its
  // length of 7, "#F00" on its first character.
  const bool shortForm = digits.size() == 3 || digits.size() == 4;
  const bool longForm = digits.size() == 6 || digits.size() == 8;
  if (!shortForm && !longForm) return std::nullopt;
  const std::size_t width = shortForm ? 1 : 2;
  std::vector<int> channels;
  for (std::size_t at = 0; at < digits.size(); at += width) {
    const int high = HexDigit(digits[at]);
    // With width 1 this reads the same character as the line above, which doubles the digit: in
    // "F80" the 8 becomes 8 * 16 + 8 = 136. With width 2 it reads the second digit of the pair, so
    // "80" becomes 128.
    const int low = HexDigit(digits[at + width - 1]);
    if (high < 0 || low < 0) return std::nullopt;
    channels.push_back(high * 16 + low);
  }
  return channels;
}

// Clamping comes first because colour channels may exceed 1: unclamped, 1.5 would round to 383 and
// wrap to 127 in a byte. Rounding to nearest turns 0.5 (127.5) into 128.
std::uint8_t ToByte(float channel) {
  return static_cast<std::uint8_t>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

void SetMaterialColor(platform::Material& material, const std::string& property, const platform::Color& color) {
  // The base colour lives in its own field, so storing it in the map under this name would leave
  // material.color unchanged.
  if (property == MaterialUtils::kBaseColor)
    material.color = color;
  else
    material.colors[property] = color;
}

// Returns null after the warning, so the camera overloads only have to skip the call.
platform::PostProcessVolume* VolumeOf(const platform::Camera& cam) {
  platform::PostProcessVolume* volume = cam.Object().GetComponent<platform::PostProcessVolume>();
  if (volume == nullptr)
    platform::LogWarning(kLogModule, "camera object '" + cam.Object().Name() + "' has no post-process volume");
  return volume;
}

}  // namespace

// ---- ResourceUtils ------------------------------------------------------------------------

std::string ResourceUtils::Path(std::string_view folder, std::string_view file) {
  return FolderPath(folder, "/", file);
}

std::string ResourceUtils::LevelPath(std::string_view file, bool bonus, std::string_view folder) {
  // Folder "levels" and file "x" give "levels/x", or "levels/_bonus/x" for a bonus level.
  return FolderPath(folder, bonus ? "/_bonus/" : "/", file);
}

std::optional<platform::Template> ResourceUtils::LoadSceneObject(const platform::Resources& resources,
                                                                 std::string_view folder, std::string_view file) {
  return resources.LoadTemplate(Path(folder, file));
}

std::optional<platform::Template> ResourceUtils::LoadLevel(const platform::Resources& resources,
                                                           std::string_view file, bool bonus,
                                                           std::string_view folder) {
  return resources.LoadTemplate(LevelPath(file, bonus, folder));
}

std::shared_ptr<const platform::Sprite> ResourceUtils::LoadSprite(const platform::Resources& resources,
                                                                  std::string_view folder, std::string_view file) {
  return resources.LoadSprite(Path(folder, file));
}

std::shared_ptr<const platform::Material> ResourceUtils::LoadMaterial(const platform::Resources& resources,
                                                                      std::string_view file,
                                                                      std::string_view folder) {
  return resources.LoadMaterial(Path(folder, file));
}

// ---- MaterialUtils ------------------------------------------------------------------------

std::string MaterialUtils::GetCode(const platform::Color& color) {
  // Eight digits plus the terminating zero that snprintf writes; the zero is left out of the
  // returned string.
  std::array<char, 9> text{};
  // Padding to two digits keeps every channel in its place: (1, 0.5, 0, 1) gives "FF8000FF". The
  // code has no leading #, so GetColor can read it back, to the nearest 1/255 and with channels
  // limited to 0..1.
  std::snprintf(text.data(), text.size(), "%02X%02X%02X%02X", ToByte(color.r), ToByte(color.g), ToByte(color.b),
                ToByte(color.a));
  return std::string(text.data(), 8);
}

// An unreadable code yields opaque white with a warning, so callers get a usable colour in every
// case.
platform::Color MaterialUtils::GetColor(std::string_view code) {
  const std::optional<std::vector<int>> channels = ParseHexChannels(code);
  if (!channels) {
    platform::LogWarning(kLogModule, "colour code '" + std::string(code) + "' is not an HTML colour; using white");
    return platform::Color{1.0f, 1.0f, 1.0f, 1.0f};
  }
  // Codes of three or six digits carry no alpha, so index 3 falls past the end and gives 1, fully
  // opaque.
  const auto unit = [&](std::size_t i) { return i < channels->size() ? (*channels)[i] / 255.0f : 1.0f; };
  return platform::Color{unit(0), unit(1), unit(2), unit(3)};
}

platform::Material MaterialUtils::Duplicate(const platform::Material& mat) {
  platform::Material copy = mat;
  // The suffix is added on every call, so a copy of a copy carries it twice.
  copy.name += kGeneratedSuffix;
  return copy;
}

platform::Material MaterialUtils::CopyWithChangeColor(const platform::Material& mat, const platform::Color& color,
                                                      const PropertyName& shaderVariableName, float colorPower) {
  platform::Material copy = Duplicate(mat);
  // colorPower counts only for a named property; without a name the plain colour goes into the
  // base colour.
  if (shaderVariableName)
    SetMaterialColor(copy, *shaderVariableName, color * colorPower);
  else
    copy.color = color;
  return copy;
}

void MaterialUtils::SetColor(platform::MeshRenderer& rend, const platform::Color& color,
                             const PropertyName& shaderVariableName, float colorPower) {
  SetIntensity(rend.overrides, color, shaderVariableName, colorPower);
}

void MaterialUtils::SetIntensity(PropertyBlock& block, const platform::Color& color,
                                 const PropertyName& shaderVariableName, float colorPower) {
  // Without a name the base colour is overridden, here scaled by colorPower as well. Only this one
  // key is written, so other overrides in the block stay.
  block[shaderVariableName.value_or(kBaseColor)] = color * colorPower;
}

void MaterialUtils::SetIntensity(platform::MeshRenderer& rend, float colorPower) {
  // A material without an emission colour emits nothing: black, as a lit shader defaults it.
  platform::Color emission{0.0f, 0.0f, 0.0f, 1.0f};
  // The emission is read from the first material, not from the overrides, so repeated calls do not
  // build up: calling twice with power 2 still gives twice the material's emission.
  if (!rend.materials.empty()) {
    const auto& colors = rend.materials.front().colors;
    if (const auto found = colors.find(kEmissionColor); found != colors.end()) emission = found->second;
  }
  rend.overrides[kEmissionColor] = emission * colorPower;
}

void MaterialUtils::DuplicateMaterial(platform::MeshRenderer& rend) {
  platform::Material& own = rend.MaterialAt(0);
  // Assigning through the reference replaces the material in slot 0 only. The right side is a
  // finished copy by then, so reading and writing the same slot is no conflict.
  own = Duplicate(own);
}

void MaterialUtils::DuplicateWithChangeColor(platform::MeshRenderer& rend, const platform::Color& color,
                                             const PropertyName& shaderVariableName, float colorPower) {
  platform::Material& own = rend.MaterialAt(0);
  // Starts from the slot's current material, so properties other than the name and the chosen
  // colour carry over, including those set by earlier calls.
  own = CopyWithChangeColor(own, color, shaderVariableName, colorPower);
}

// ---- PostProcessUtils ---------------------------------------------------------------------

void PostProcessUtils::SetDepthOfField(platform::PostProcessVolume& ppv, float val) {
  // A missing override is not created here; the profile must already contain it.
  if (!ppv.profile.depthOfField) {
    platform::LogWarning(kLogModule, "post-process profile has no depth of field override");
    return;
  }
  ppv.profile.depthOfField->SetFocusDistance(val);
}

void PostProcessUtils::SetDepthOfField(const platform::Camera& cam, float val) {
  if (platform::PostProcessVolume* volume = VolumeOf(cam)) SetDepthOfField(*volume, val);
}

void PostProcessUtils::SetVignette(platform::PostProcessVolume& ppv, float val) {
  if (!ppv.profile.vignette) {
    platform::LogWarning(kLogModule, "post-process profile has no vignette override");
    return;
  }
  ppv.profile.vignette->SetIntensity(val);
}

void PostProcessUtils::SetVignette(const platform::Camera& cam, float val) {
  // Both a missing volume and a missing vignette end in a warning, never in a failure for the
  // caller.
  if (platform::PostProcessVolume* volume = VolumeOf(cam)) SetVignette(*volume, val);
}

}  // namespace tapwright
