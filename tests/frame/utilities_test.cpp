/*
 * Checks the static helpers that build asset paths and load by them, turn colours into hex codes
 * and back, recolour materials and renderers, and set post-processing values. The loading,
 * renderer and post-processing tests use small worlds built by their fixtures, while the path,
 * code and material tests need plain values only. Two ways of recolouring are kept apart
 * throughout: copying a material, which leaves the source as it was, and writing an override on
 * one renderer, which leaves its material as it was. Bad input is expected to give a usable result
 * or no change, with a warning in the log where one is due.
 */
#include "frame/utilities.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/render/camera.h"
#include "platform/render/render.h"
#include "platform/scene/scene_object.h"
#include "platform/world/world.h"
#include "support/case_name.h"
#include "support/log_capture.h"

namespace {

using platform::Color;
using platform::Material;
using tapwright::MaterialUtils;
using tapwright::PostProcessUtils;
using tapwright::ResourceUtils;

// ---- ResourceUtils ------------------------------------------------------------------------

TEST(ResourceUtilsTest, BuildsPathsWithTheirDefaultFolders) {
  EXPECT_EQ(ResourceUtils::LevelPath("level-3"), "levels/level-3");
  EXPECT_EQ(ResourceUtils::LevelPath("level-3", true), "levels/_bonus/level-3");
  // The third argument replaces only the root folder; the bonus folder is still put between it and
  // the name.
  EXPECT_EQ(ResourceUtils::LevelPath("level-3", true, "extra"), "extra/_bonus/level-3");
  EXPECT_EQ(ResourceUtils::Path("hammers", "group"), "hammers/group");
}

class ResourceUtilsLoadTest : public testing::Test {
 protected:
  // The same name "f" is registered under three folders, so a load that builds the wrong path
  // still finds a template and is caught by the name of its root.
  ResourceUtilsLoadTest() {
    RegisterNamedTemplate("levels/f");
    RegisterNamedTemplate("levels/_bonus/f");
    RegisterNamedTemplate("d/f");
    resources_.RegisterSprite("icons/coin", std::make_shared<platform::Sprite>(platform::Sprite{"icons/coin", {}}));
    resources_.RegisterMaterial("materials/red", std::make_shared<Material>(Material{.name = "red"}));
  }

  // Each template names its root after its path, so a test can tell which one was loaded.
  void RegisterNamedTemplate(const std::string& path) {
    resources_.RegisterTemplate(path, [path](platform::World& world, platform::SceneObject* parent)
                                          -> platform::SceneObject& { return world.CreateObject(path, parent); });
  }
  // Instantiates the template and returns its root's name, or "nothing" when the load came back
  // empty, so that both outcomes can be compared as plain strings.
  std::string Built(const std::optional<platform::Template>& tmpl) {
    if (!tmpl) return "nothing";
    return (*tmpl)(world_, nullptr).Name();
  }

  platform::World world_;
  platform::Resources resources_;
};

TEST_F(ResourceUtilsLoadTest, LoadsFromThePathItBuilds) {
  EXPECT_EQ(Built(ResourceUtils::LoadLevel(resources_, "f")), "levels/f");
  EXPECT_EQ(Built(ResourceUtils::LoadLevel(resources_, "f", true)), "levels/_bonus/f");
  EXPECT_EQ(Built(ResourceUtils::LoadSceneObject(resources_, "d", "f")), "d/f");
  ASSERT_NE(ResourceUtils::LoadSprite(resources_, "icons", "coin"), nullptr);
  EXPECT_EQ(ResourceUtils::LoadSprite(resources_, "icons", "coin")->name, "icons/coin");
  ASSERT_NE(ResourceUtils::LoadMaterial(resources_, "red"), nullptr);
  EXPECT_EQ(ResourceUtils::LoadMaterial(resources_, "red")->name, "red");
}

TEST_F(ResourceUtilsLoadTest, GivesNothingWhereNoAssetOfItsKindLies) {
  EXPECT_EQ(Built(ResourceUtils::LoadLevel(resources_, "g")), "nothing");
  // Folder and name are swapped here: "f/d" is looked up, which was never registered, although
  // "d/f" was.
  EXPECT_EQ(Built(ResourceUtils::LoadSceneObject(resources_, "f", "d")), "nothing");
  EXPECT_EQ(ResourceUtils::LoadSprite(resources_, "levels", "f"), nullptr) << "a template is not a sprite";
  // The last argument replaces the default folder "materials", so this looks for "icons/red" and
  // misses the "materials/red" that exists.
  EXPECT_EQ(ResourceUtils::LoadMaterial(resources_, "red", "icons"), nullptr);
}

// ---- colour codes -------------------------------------------------------------------------

struct CodeCase {
  Color color;
  std::string code;
};

void PrintTo(const CodeCase& c, std::ostream* out) { *out << c.code; }

class ColorCodeTest : public testing::TestWithParam<CodeCase> {};

TEST_P(ColorCodeTest, GetCodeWritesEightUpperCaseDigits) {
  EXPECT_EQ(MaterialUtils::GetCode(GetParam().color), GetParam().code);
}

// Channels are rounded to the nearest of 255 steps: 0.5 gives 127.5 and becomes 80, 0.25 gives
// 63.75 and becomes 40, 0.75 gives 191.25 and becomes BF. The last case shows the clamping, where
// 2.0 is written as FF and -1.0 as 00.
INSTANTIATE_TEST_SUITE_P(Colors, ColorCodeTest,
                         testing::Values(CodeCase{{1.0f, 0.0f, 0.0f, 1.0f}, "FF0000FF"},
                                         CodeCase{{0.0f, 0.0f, 0.0f, 0.0f}, "00000000"},
                                         CodeCase{{0.5f, 0.25f, 0.75f, 1.0f}, "8040BFFF"},
                                         CodeCase{{171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 18 / 255.0f}, "ABCDEF12"},
                                         CodeCase{{2.0f, -1.0f, 1.0f, 1.0f}, "FF00FFFF"}),
                         testsupport::CaseName());

struct ParseCase {
  std::string code;
  Color expected;
};

void PrintTo(const ParseCase& c, std::ostream* os) { *os << '"' << c.code << '"'; }

class ColorParseTest : public testing::TestWithParam<ParseCase> {};

// Compares channel by channel with a small tolerance, since the expected values come from
// divisions by 255 that the parser may round differently in the last bit.
void ExpectColorNear(const Color& actual, const Color& expected) {
  EXPECT_NEAR(actual.r, expected.r, 1e-6f);
  EXPECT_NEAR(actual.g, expected.g, 1e-6f);
  EXPECT_NEAR(actual.b, expected.b, 1e-6f);
  EXPECT_NEAR(actual.a, expected.a, 1e-6f);
}

TEST_P(ColorParseTest, GetColorReadsHtmlHexCodes) {
  testsupport::LogCapture log;
  ExpectColorNear(MaterialUtils::GetColor(GetParam().code), GetParam().expected);
  // A code that parses must stay silent; the warning is kept for codes that do not.
  EXPECT_TRUE(log.Entries().empty());
}

// Six digits mean full alpha, and lower case is accepted. In the short forms each digit counts
// twice, so the final 8 of "0F08" is read as 88, which is 136 of 255.
INSTANTIATE_TEST_SUITE_P(Codes, ColorParseTest,
                         testing::Values(ParseCase{"FF0000", {1.0f, 0.0f, 0.0f, 1.0f}},
                                         ParseCase{"00ff0080", {0.0f, 1.0f, 0.0f, 128 / 255.0f}},
                                         ParseCase{"ABCDEF12", {171 / 255.0f, 205 / 255.0f, 239 / 255.0f, 18 / 255.0f}},
                                         ParseCase{"F00", {1.0f, 0.0f, 0.0f, 1.0f}},
                                         ParseCase{"0F08", {0.0f, 1.0f, 0.0f, 136 / 255.0f}}),
                         testsupport::CaseName());

class BadColorCodeTest : public testing::TestWithParam<std::string> {};

// The fallback alone could pass for a real white, so the log must hold exactly one warning, and it
// must quote the code so that the bad asset can be found.
TEST_P(BadColorCodeTest, GivesOpaqueWhiteAndAWarningNamingTheCode) {
  testsupport::LogCapture log;
  EXPECT_EQ(MaterialUtils::GetColor(GetParam()), (Color{1.0f, 1.0f, 1.0f, 1.0f}));
  const auto warnings = log.Messages(platform::LogLevel::Warning, "utilities");
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings.front().find("'" + GetParam() + "'"), std::string::npos) << warnings.front();
}

// "#" is added by GetColor itself, so a code that brings its own no longer parses.
INSTANTIATE_TEST_SUITE_P(Codes, BadColorCodeTest,
                         testing::Values("", "GG0000", "#FF0000", "FF000", "FF0000FF00", "red", "12 456"),
                         testsupport::CaseName());

// Eight bits a channel cannot hold every float. Rounding to the nearest step moves a value by at
// most half a step, 0.5 / 255 or about 0.002, which is the tolerance used here.
TEST(ColorCodeRoundTripTest, GetColorReadsWhatGetCodeWrites) {
  const Color color{0.2f, 0.4f, 0.6f, 0.8f};
  const Color back = MaterialUtils::GetColor(MaterialUtils::GetCode(color));
  EXPECT_NEAR(back.r, color.r, 0.5f / 255);
  EXPECT_NEAR(back.g, color.g, 0.5f / 255);
  EXPECT_NEAR(back.b, color.b, 0.5f / 255);
  EXPECT_NEAR(back.a, color.a, 0.5f / 255);
}

// ---- materials ----------------------------------------------------------------------------

const Color kBlue{0.1f, 0.2f, 0.4f, 0.5f};
// kBlue times the power 2.0 used in the tests below, alpha included: 0.5 becomes 1.0. Nothing
// exceeds 1, so these cases do not show whether results are clamped.
const Color kDoubledBlue{0.2f, 0.4f, 0.8f, 1.0f};

// The main colour and the emission colour differ from each other and from kBlue, so a change
// written to the wrong one is noticed.
Material Source() {
  Material m{.name = "n", .color = {0.9f, 0.9f, 0.9f, 1.0f}};
  m.colors["_EmissionColor"] = {0.5f, 0.25f, 0.125f, 1.0f};
  return m;
}

TEST(MaterialUtilsTest, DuplicateIsACopyNamedGenerated) {
  const Material source = Source();
  const Material copy = MaterialUtils::Duplicate(source);
  EXPECT_EQ(copy.name, "n-generated");
  EXPECT_EQ(copy.color, source.color);
  EXPECT_EQ(copy.colors, source.colors);
  EXPECT_EQ(source.name, "n");
}

TEST(MaterialUtilsTest, CopyWithChangeColorAppliesPowerOnlyToANamedProperty) {
  const Material source = Source();

  // With no property name the helper writes the main colour and drops the power, unlike SetColor
  // on a renderer, which applies it in the same situation.
  const Material main = MaterialUtils::CopyWithChangeColor(source, kBlue, std::nullopt, 2.0f);
  EXPECT_EQ(main.name, "n-generated");
  EXPECT_EQ(main.color, kBlue) << "no property name: the colour itself, without the power";

  const Material emission = MaterialUtils::CopyWithChangeColor(source, kBlue, "_EmissionColor", 2.0f);
  EXPECT_EQ(emission.colors.at("_EmissionColor"), kDoubledBlue) << "all four channels, alpha included";
  // A named property goes into the colour map and leaves the main colour alone.
  EXPECT_EQ(emission.color, source.color);

  // "_BaseColor" is the exception among the names: it is routed to Material::color instead of the
  // map, and since it is a name, the power applies.
  const Material base = MaterialUtils::CopyWithChangeColor(source, kBlue, "_BaseColor", 2.0f);
  EXPECT_EQ(base.color, kDoubledBlue) << "the main colour by its property name";

  const Material empty = MaterialUtils::CopyWithChangeColor(source, kBlue, "", 2.0f);
  EXPECT_EQ(empty.colors.at(""), kDoubledBlue) << "an empty name still counts as given";
  EXPECT_EQ(empty.color, source.color);

  // After four copies the source must still be as built, because other objects may share it.
  EXPECT_EQ(source.name, "n");
  EXPECT_EQ(source.color, (Color{0.9f, 0.9f, 0.9f, 1.0f}));
}

// Provides a renderer with one material of its own. world_ has to be declared before rend_:
// members are initialised in order of declaration, and the reference is bound to a component
// created in that world.
class RendererUtilsTest : public testing::Test {
 protected:
  RendererUtilsTest() : rend_(world_.CreateObject("body").AddComponent<platform::MeshRenderer>()) {
    rend_.materials.push_back(Source());
  }
  platform::World world_;
  platform::MeshRenderer& rend_;
};

TEST_F(RendererUtilsTest, SetColorOverridesTheRendererAloneWithPower) {
  // Without a property name the override goes to "_BaseColor", and the power is applied.
  MaterialUtils::SetColor(rend_, kBlue, std::nullopt, 2.0f);
  // The power is left out here and the colour arrives unchanged, so the default multiplies by one.
  MaterialUtils::SetColor(rend_, kBlue, "_Tint");
  EXPECT_EQ(rend_.overrides.at("_BaseColor"), kDoubledBlue);
  EXPECT_EQ(rend_.overrides.at("_Tint"), kBlue);
  EXPECT_EQ(rend_.materials.front().color, Source().color) << "the material is not changed";

  // The overload for a bare property block takes its key as given and needs no renderer.
  MaterialUtils::PropertyBlock block;
  MaterialUtils::SetIntensity(block, kBlue, "", 2.0f);
  EXPECT_EQ(block.at(""), kDoubledBlue);
}

TEST_F(RendererUtilsTest, SetIntensityScalesTheMaterialsEmissionIntoTheOverride) {
  // Reads the emission from the material, multiplies all four channels and stores the result as an
  // override: {0.5, 0.25, 0.125, 1} times 4 is {2, 1, 0.5, 4}. Values above 1 are kept, alpha too,
  // so nothing may clamp them on the way.
  MaterialUtils::SetIntensity(rend_, 4.0f);
  EXPECT_EQ(rend_.overrides.at("_EmissionColor"), (Color{2.0f, 1.0f, 0.5f, 4.0f}));
  EXPECT_EQ(rend_.materials.front().colors.at("_EmissionColor"), (Color{0.5f, 0.25f, 0.125f, 1.0f}));

  rend_.materials.front().colors.clear();
  // A material without the property counts as opaque black, so only alpha is left to scale: 1
  // times 4 is 4. The earlier override is replaced, not multiplied again.
  MaterialUtils::SetIntensity(rend_, 4.0f);
  EXPECT_EQ(rend_.overrides.at("_EmissionColor"), (Color{0.0f, 0.0f, 0.0f, 4.0f})) << "no emission: black";
}

TEST_F(RendererUtilsTest, DuplicatesGiveTheRendererANewCopyOfItsOwnMaterial) {
  MaterialUtils::DuplicateMaterial(rend_);
  EXPECT_EQ(rend_.materials.front().name, "n-generated");
  MaterialUtils::DuplicateWithChangeColor(rend_, kBlue, "_EmissionColor", 2.0f);
  // The second call copies the material the first one installed, so the suffix is added twice.
  // Calling these helpers repeatedly on one renderer makes the name grow each time.
  EXPECT_EQ(rend_.materials.front().name, "n-generated-generated");
  EXPECT_EQ(rend_.materials.front().colors.at("_EmissionColor"), kDoubledBlue);
}

// ---- post-processing ----------------------------------------------------------------------

class PostProcessUtilsTest : public testing::Test {
 protected:
  // Camera and volume sit on one object, which lets the overloads taking a camera find the volume.
  // Depth of field is switched off on purpose, so that a setter which also turned the effect on
  // would be caught.
  PostProcessUtilsTest() {
    platform::SceneObject& object = world_.CreateObject("camera");
    cam_ = &object.AddComponent<platform::Camera>();
    volume_ = &object.AddComponent<platform::PostProcessVolume>();
    volume_->profile.depthOfField = std::make_unique<platform::PostProcessVolume::DepthOfField>();
    volume_->profile.vignette = std::make_unique<platform::PostProcessVolume::Vignette>();
    volume_->profile.depthOfField->active = false;
  }
  platform::World world_;
  platform::Camera* cam_ = nullptr;
  platform::PostProcessVolume* volume_ = nullptr;
};

TEST_F(PostProcessUtilsTest, SetsOnlyTheValueWithinItsLimits) {
  PostProcessUtils::SetDepthOfField(*volume_, 3.5f);
  EXPECT_EQ(volume_->profile.depthOfField->focusDistance, 3.5f);
  EXPECT_FALSE(volume_->profile.depthOfField->active) << "the switch stays as the profile has it";
  PostProcessUtils::SetDepthOfField(*cam_, 0.01f);
  // 0.01 is below the lower limit and is raised to 0.1.
  EXPECT_EQ(volume_->profile.depthOfField->focusDistance, 0.1f);

  PostProcessUtils::SetVignette(*volume_, 0.4f);
  EXPECT_EQ(volume_->profile.vignette->intensity, 0.4f);
  PostProcessUtils::SetVignette(*cam_, 1.5f);
  // The intensity ends at 1.0, so 1.5 is cut down to it.
  EXPECT_EQ(volume_->profile.vignette->intensity, 1.0f);
  EXPECT_TRUE(volume_->profile.vignette->active);
}

TEST_F(PostProcessUtilsTest, WarnsWithoutTheOverrideOrTheVolume) {
  testsupport::LogCapture log;
  // The camera still has its volume, but the profile no longer has a vignette to write to. The
  // bare camera below covers the other gap, having no volume at all.
  volume_->profile.vignette.reset();
  PostProcessUtils::SetVignette(*cam_, 0.5f);
  platform::Camera& bare = world_.CreateObject("bare").AddComponent<platform::Camera>();
  PostProcessUtils::SetDepthOfField(bare, 2.0f);
  // Still the value the effect was created with: the call on the bare camera must not reach the
  // volume of another camera in the same world.
  EXPECT_EQ(volume_->profile.depthOfField->focusDistance, 10.0f);
  EXPECT_EQ(log.Messages(platform::LogLevel::Warning, "utilities").size(), 2u);
}

}  // namespace
