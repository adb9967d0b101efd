/*
 * Checks how UI rectangles are laid out, how a pointer position finds the element under it, how
 * presses become button clicks, and how the canvas maps to screens of other shapes. The fixture's
 * helpers build elements from canvas points, with y upward from the bottom-left corner, and Screen
 * turns such points into screen points with y downward before they reach the world's UI. Clicks
 * come back through listeners that add the button's name to a shared list. Table-driven tests
 * cover anchors, screen shapes and frame shapes.
 */
#include "platform/ui/ui_canvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/scene/scene_object.h"
#include "platform/world/world.h"

namespace {

using platform::Button;
using platform::Canvas;
using platform::CanvasGroup;
using platform::Image;
using platform::RectTransform;
using platform::SceneObject;
using platform::World;

constexpr float kTolerance = 1e-3f;

void ExpectNear(glm::vec2 actual, glm::vec2 expected, float tolerance = kTolerance) {
  EXPECT_NEAR(actual.x, expected.x, tolerance);
  EXPECT_NEAR(actual.y, expected.y, tolerance);
}

// Compares the rectangle in canvas pixels after scaling by the element and its parents, not the
// unscaled size.
void ExpectRect(const RectTransform& rect, glm::vec2 min, glm::vec2 max) {
  const auto [low, high] = rect.CanvasRect();
  ExpectNear(low, min);
  ExpectNear(high, max);
}

/// A canvas on a screen of its own reference size, so canvas pixels are screen pixels with y
/// turned upward.
class UiTest : public testing::Test {
 protected:
  SceneObject& NewCanvas(const std::string& name, int sortOrder = 0) {
    SceneObject& object = world_.CreateObject(name);
    object.AddComponent<Canvas>().sortOrder = sortOrder;
    return object;
  }
  /// A rectangle placed by its bottom-left corner in its parent.
  RectTransform& Box(const std::string& name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    SceneObject& object = world_.CreateObject(name, &parent);
    RectTransform& rect = object.AddComponent<RectTransform>();
    rect.anchorMin = rect.anchorMax = rect.pivot = glm::vec2(0.0f);
    rect.sizeDelta = size;
    // Set last, since the position is measured from the anchors and pivot chosen above. With all
    // of them zero, it is the distance between the two bottom-left corners.
    rect.SetAnchoredPosition(corner);
    return rect;
  }
  Image& Picture(const std::string& name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    return Box(name, parent, corner, size).Object().AddComponent<Image>();
  }
  // The button sits on the same object as an image, which is what the pointer hits. The listener
  // keeps its own copy of the name, because the argument is often a temporary that is gone by the
  // time of a click.
  Button& Pressable(const std::string& name, SceneObject& parent, glm::vec2 corner, glm::vec2 size) {
    Button& button = Picture(name, parent, corner, size).Object().AddComponent<Button>();
    button.AddListener([this, name] { clicks_.push_back(name); });
    return button;
  }
  // Holds for the 1080 x 1920 reference screen alone: canvas (100, 100) becomes screen (100,
  // 1820). Tests that press on a resized screen pass screen points directly.
  static glm::vec2 Screen(glm::vec2 canvasPoint) { return {canvasPoint.x, 1920.0f - canvasPoint.y}; }
  // Returns an empty string when nothing is hit, so a test can compare names without handling
  // null.
  std::string HitName(glm::vec2 canvasPoint) {
    const platform::Graphic* hit = world_.Ui().HitTest(Screen(canvasPoint));
    return hit != nullptr ? hit->Object().Name() : "";
  }
  /// A whole tap: down and up at the same place; true when the UI took it.
  bool Tap(glm::vec2 canvasPoint) {
    const bool down = world_.Ui().PointerDown(Screen(canvasPoint));
    const bool up = world_.Ui().PointerUp(Screen(canvasPoint));
    // The UI must claim both halves of a tap or neither; otherwise whatever lies beneath would see
    // a press without its release, or the reverse.
    EXPECT_EQ(down, up);
    return down;
  }

  World world_;
  // Must stay below the world, which its initialiser uses to create the object.
  SceneObject& canvas_ = NewCanvas("canvas");
  std::vector<std::string> clicks_;
};

// ---- hit testing ----------------------------------------------------------------

TEST_F(UiTest, LaterSiblingsAndChildrenCoverWhatCameBefore) {
  Image& back = Picture("back", canvas_, {0, 0}, {500, 500});
  Picture("badge", back.Object(), {10, 10}, {50, 50});
  Picture("front", canvas_, {250, 250}, {500, 500});
  // This point lies in both back and front, and front was added later. The badge covers
  // (10,10)-(60,60), so (30,30) finds the child before its parent.
  EXPECT_EQ(HitName({300, 300}), "front");
  EXPECT_EQ(HitName({100, 100}), "back");
  EXPECT_EQ(HitName({30, 30}), "badge");
  EXPECT_EQ(HitName({900, 900}), "");
}

TEST_F(UiTest, HiddenPanelsDisabledImagesAndLabelsLetThePressThrough) {
  Picture("board", canvas_, {0, 0}, {1080, 1920});
  Image& hidden = Picture("hidden panel", canvas_, {0, 0}, {400, 400});
  hidden.Object().SetActive(false);
  Picture("switched off", canvas_, {0, 0}, {300, 300}).SetEnabled(false);
  Box("label", canvas_, {0, 0}, {200, 200}).Object().AddComponent<platform::Text>().text = "LEVEL 3";
  // All four elements cover this point and the three after the board would be on top of it, but
  // one is inactive, one has its image disabled and one is only text.
  EXPECT_EQ(HitName({50, 50}), "board");
  hidden.Object().SetActive(true);
  EXPECT_EQ(HitName({50, 50}), "hidden panel");
}

TEST_F(UiTest, OnlyAGroupThatStopsBlockingLetsPressesThrough) {
  Picture("board", canvas_, {0, 0}, {1080, 1920});
  SceneObject& panel = Box("panel", canvas_, {0, 0}, {1080, 1920}).Object();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Picture("panel image", panel, {100, 100}, {200, 200});
  group.alpha = 0.0f;  // faded out but still there, as during a fade
  // Alpha alone doesn't affect hits; the group's blocksRaycasts does, and it reaches the image
  // below the group.
  EXPECT_EQ(HitName({150, 150}), "panel image");
  group.blocksRaycasts = false;
  EXPECT_EQ(HitName({150, 150}), "board");
}

TEST_F(UiTest, AHigherSortOrderCanvasIsOnTopWhateverItsPlace) {
  SceneObject& popup = NewCanvas("popup canvas", 5);
  Picture("popup", popup, {0, 0}, {500, 500});
  SceneObject& later = NewCanvas("later canvas");
  Picture("later", later, {0, 0}, {800, 800});
  Picture("first", canvas_, {0, 0}, {1000, 1000});
  // All three canvases have a picture here. The popup wins through its order of 5, though its
  // canvas was created before the later one and its picture before the first canvas's.
  EXPECT_EQ(HitName({100, 100}), "popup");
  EXPECT_EQ(HitName({600, 600}), "later");  // equal order: the later canvas draws on top
  EXPECT_EQ(HitName({900, 900}), "first");
}

TEST_F(UiTest, ScaledAndTurnedElementsAreHitWhereTheyAreDrawn) {
  SceneObject& panel = Box("panel", canvas_, {0, 0}, {1080, 1920}).Object();
  panel.SetLocalScale({0.5f, 0.5f, 1.0f});
  Picture("icon", panel, {400, 400}, {200, 200});  // drawn at (200,200)-(300,300)
  EXPECT_EQ(HitName({250, 250}), "icon");
  // The icon would cover this point without its parent's scale, so a hit here would mean the scale
  // was ignored.
  EXPECT_EQ(HitName({450, 450}), "");
  // Back at full size the icon covers (400,400)-(600,600), clear of both points used for the bar.
  panel.SetLocalScale(glm::vec3(1.0f));
  SceneObject& bar = Box("bar", canvas_, {500, 500}, {400, 20}).Object();
  bar.AddComponent<Image>();
  bar.SetLocalEulerAngles({0, 0, 90});  // turns +x to +y: now (480,500)-(500,900)
  // Inside the bar as it lay before turning, (500,500)-(900,520), so a hit here would mean the
  // rotation was ignored.
  EXPECT_EQ(HitName({700, 510}), "");
  EXPECT_EQ(HitName({490, 850}), "bar");
}

// ---- buttons and pointer handlers ---------------------------------------------------

TEST_F(UiTest, ADisabledButtonTakesThePressButClicksNothing) {
  Pressable("under", canvas_, {0, 0}, {500, 500});
  Button& over = Pressable("over", canvas_, {0, 0}, {200, 200});
  over.interactable = false;
  // No button is reported, not even the one underneath: the disabled button's image still covers
  // it and takes the press.
  EXPECT_EQ(world_.Ui().ButtonAt(Screen({100, 100})), nullptr);
  EXPECT_TRUE(Tap({100, 100}));
  EXPECT_TRUE(clicks_.empty());
  over.interactable = true;
  EXPECT_TRUE(Tap({100, 100}));
  EXPECT_EQ(clicks_, std::vector<std::string>{"over"});
}

TEST_F(UiTest, AGroupThatIsNotInteractableDisablesTheButtonsBelow) {
  SceneObject& panel = Box("panel", canvas_, {0, 0}, {1080, 1920}).Object();
  CanvasGroup& group = panel.AddComponent<CanvasGroup>();
  Pressable("play", panel, {100, 100}, {200, 200});
  group.interactable = false;
  // The group switches off the click but not the hit, so the press doesn't fall through to what is
  // behind the panel.
  EXPECT_TRUE(Tap({150, 150}));
  EXPECT_TRUE(clicks_.empty());
  group.interactable = true;
  Tap({150, 150});
  EXPECT_EQ(clicks_, std::vector<std::string>{"play"});
}

TEST_F(UiTest, AButtonClicksOnlyWhenReleasedOverItself) {
  Button& retry = Pressable("retry", canvas_, {0, 0}, {200, 200});
  Pressable("next", canvas_, {300, 0}, {200, 200});
  Picture("label", retry.Object(), {50, 50}, {100, 100});  // a child image, still the button's
  // The point is inside the label, which has no button of its own, so the search goes up to the
  // parent's.
  EXPECT_EQ(world_.Ui().ButtonAt(Screen({100, 100})), &retry);

  world_.Ui().PointerDown(Screen({100, 100}));
  // Neither button may click: retry had the press but not the release, next the release but not
  // the press.
  world_.Ui().PointerUp(Screen({400, 100}));  // slid onto the other button
  world_.Ui().PointerDown(Screen({100, 100}));
  world_.Ui().PointerUp(Screen({900, 900}));  // slid off every button
  EXPECT_TRUE(clicks_.empty());
  EXPECT_TRUE(Tap({100, 100}));
  EXPECT_EQ(clicks_, std::vector<std::string>{"retry"});
}

class PressListener : public platform::Component, public platform::PointerHandler {
 public:
  std::vector<std::string> heard;
  void OnPointerDown(const platform::PointerEvent& event) override {
    // The position is cut to a whole number, so the log can be compared as plain text.
    heard.push_back("down " + std::to_string(static_cast<int>(event.canvasPosition.x)));
  }
  void OnPointerUp(const platform::PointerEvent& event) override {
    heard.push_back("up " + std::to_string(static_cast<int>(event.canvasPosition.x)));
  }
};

TEST_F(UiTest, PointerHandlersHearPressesOnTheirElementAndItsChildren) {
  SceneObject& area = Picture("area", canvas_, {0, 0}, {500, 500}).Object();
  PressListener& listener = area.AddComponent<PressListener>();
  Picture("child", area, {0, 0}, {100, 100});
  EXPECT_TRUE(world_.Ui().PointerDown(Screen({50, 50})));
  // Released away from every UI element: the handler still hears it, and the release still
  // belongs to the UI because the press did.
  EXPECT_TRUE(world_.Ui().PointerUp(Screen({800, 800})));
  // This press begins on nothing, so neither it nor its release belongs to the UI, and the
  // listener's log keeps just the first pair.
  EXPECT_FALSE(world_.Ui().PointerDown(Screen({800, 800})));
  EXPECT_FALSE(world_.Ui().PointerUp(Screen({800, 800})));
  EXPECT_EQ(listener.heard, (std::vector<std::string>{"down 50", "up 800"}));
}

// ---- rectangles ---------------------------------------------------------------------

struct AnchorCase {
  const char* name;
  glm::vec2 anchorMin, anchorMax, pivot, sizeDelta, anchoredPosition;
  bool underPanel;  // inside a 400 x 300 panel whose top-left corner is at the canvas centre
  glm::vec2 expectedMin, expectedMax;
};

void PrintTo(const AnchorCase& c, std::ostream* out) { *out << c.name; }

class AnchoredPlacement : public UiTest, public testing::WithParamInterface<AnchorCase> {};

TEST_P(AnchoredPlacement, PlacesTheRectangleAndGivesThePositionBack) {
  const AnchorCase& c = GetParam();
  SceneObject* parent = &canvas_;
  if (c.underPanel) {
    RectTransform& panel = world_.CreateObject("panel", &canvas_).AddComponent<RectTransform>();
    // The panel's anchors are left at their defaults, which put its pivot at the canvas centre
    // (540, 960). With a top-left pivot it covers (540,660)-(940,960), the base of the expected
    // numbers in the panel cases.
    panel.pivot = {0, 1};
    panel.sizeDelta = {400, 300};
    panel.SetAnchoredPosition({0, 0});
    parent = &panel.Object();
  }
  RectTransform& rect = world_.CreateObject(c.name, parent).AddComponent<RectTransform>();
  rect.anchorMin = c.anchorMin;
  rect.anchorMax = c.anchorMax;
  rect.pivot = c.pivot;
  rect.sizeDelta = c.sizeDelta;
  rect.SetAnchoredPosition(c.anchoredPosition);
  ExpectRect(rect, c.expectedMin, c.expectedMax);
  // Reading the position back must undo the placement, including with stretched anchors and a
  // parent whose pivot isn't its bottom-left corner.
  ExpectNear(rect.AnchoredPosition(), c.anchoredPosition);
  ExpectNear(rect.Size(), c.expectedMax - c.expectedMin);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AnchoredPlacement,
    testing::Values(AnchorCase{"TopRightCorner", {1, 1}, {1, 1}, {1, 1}, {200, 100}, {-20, -30}, false, {860, 1790}, {1060, 1890}},
                    AnchorCase{"BottomLeftCorner", {0, 0}, {0, 0}, {0, 0}, {50, 50}, {10, 20}, false, {10, 20}, {60, 70}},
                    AnchorCase{"StretchedAcross", {0, 0.5f}, {1, 0.5f}, {0.5f, 0.5f}, {-100, 80}, {0, 0}, false, {50, 920}, {1030, 1000}},
                    AnchorCase{"StretchedAcrossWithPivotOnTheLeft", {0, 0.5f}, {1, 0.5f}, {0, 0.5f}, {-100, 80}, {25, 0}, false, {25, 920}, {1005, 1000}},
                    AnchorCase{"FullScreenWithMargin", {0, 0}, {1, 1}, {0.5f, 0.5f}, {-40, -40}, {0, 0}, false, {20, 20}, {1060, 1900}},
                    AnchorCase{"CentreOfAnOffCentrePanel", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 100}, {10, -10}, true, {700, 750}, {800, 850}},
                    AnchorCase{"BottomEdgeOfAnOffCentrePanel", {0, 0}, {1, 0}, {0.5f, 0}, {0, 40}, {0, 5}, true, {540, 665}, {940, 705}}),
    [](const testing::TestParamInfo<AnchorCase>& info) { return std::string(info.param.name); });

TEST_F(UiTest, TheLocalPositionIsTheAnchorPointFromTheParentsPivotPlusTheAnchoredPosition) {
  RectTransform& rect = world_.CreateObject("coin", &canvas_).AddComponent<RectTransform>();
  rect.anchorMin = rect.anchorMax = {1, 1};
  rect.SetAnchoredPosition({-100, -50});
  // The canvas' pivot is its bottom-left corner; the top-right anchor point is (1080, 1920).
  EXPECT_EQ(rect.Object().LocalPosition(), glm::vec3(980, 1870, 0));
}

TEST_F(UiTest, ChangingThePivotLeavesTheRectangleWhereItIs) {
  RectTransform& rect = Box("star", canvas_, {100, 200}, {300, 100});
  rect.Object().SetLocalScale({2, 2, 1});  // about its bottom-left pivot: (100,200)-(700,400)
  ExpectRect(rect, {100, 200}, {700, 400});
  // Moving the pivot from the corner to the centre must shift the object's position to (400, 300)
  // to keep the rectangle still. The next scale change shows it: 300 x 100 around that point is
  // (250,250)-(550,350).
  rect.SetPivot({0.5f, 0.5f});
  ExpectRect(rect, {100, 200}, {700, 400});
  rect.Object().SetLocalScale({1, 1, 1});  // now it shrinks about its centre
  ExpectRect(rect, {250, 250}, {550, 350});
}

TEST_F(UiTest, ParentScaleShrinksChildrenTowardTheParentsPivot) {
  RectTransform& panel = world_.CreateObject("panel", &canvas_).AddComponent<RectTransform>();
  panel.sizeDelta = {1000, 1000};
  panel.SetAnchoredPosition({0, 0});  // centred on (540, 960)
  panel.Object().SetLocalScale({0.5f, 0.5f, 1});
  RectTransform& corner = world_.CreateObject("corner", &panel.Object()).AddComponent<RectTransform>();
  corner.anchorMin = corner.anchorMax = corner.pivot = {1, 1};
  corner.sizeDelta = {100, 100};
  corner.SetAnchoredPosition({0, 0});
  // At half scale the panel reaches 250 from its centre instead of 500, and the corner element
  // shrinks from 100 to 50. It therefore covers (740,1160)-(790,1210), still touching the panel's
  // top-right corner.
  ExpectRect(corner, {540 + 250 - 50, 960 + 250 - 50}, {540 + 250, 960 + 250});
}

// ---- screens of other shapes ------------------------------------------------------------

struct ScreenCase {
  const char* name;
  glm::vec2 screen;
  glm::vec2 canvasBottomLeftOnScreen;
  glm::vec2 canvasTopRightOnScreen;
};

void PrintTo(const ScreenCase& c, std::ostream* out) { *out << c.name; }

class Letterboxing : public UiTest, public testing::WithParamInterface<ScreenCase> {};

TEST_P(Letterboxing, FitsTheWholeCanvasCentredOnTheScreen) {
  world_.SetScreenSize(GetParam().screen);
  const Canvas& canvas = *canvas_.GetComponent<Canvas>();
  ExpectNear(world_.Ui().CanvasToScreen({0, 0}, canvas), GetParam().canvasBottomLeftOnScreen);
  ExpectNear(world_.Ui().CanvasToScreen({1080, 1920}, canvas), GetParam().canvasTopRightOnScreen);
  ExpectNear(world_.Ui().ScreenToCanvas(GetParam().canvasBottomLeftOnScreen, canvas), {0, 0});
  // A point away from the corners goes to the screen and back, which catches a scale or offset
  // applied in one direction only.
  ExpectNear(world_.Ui().ScreenToCanvas(world_.Ui().CanvasToScreen({123, 456}, canvas), canvas), {123, 456});
  // A button in the canvas' bottom-left corner is pressed where the screen shows it.
  Pressable("corner", canvas_, {0, 0}, {100, 100});
  // Worked out from the expected corners rather than asked of the canvas, so the press position is
  // independent of the code under test. HalfSize gives 540 / 1080 = 0.5.
  const float scale = (GetParam().canvasTopRightOnScreen.x - GetParam().canvasBottomLeftOnScreen.x) / 1080.0f;
  const glm::vec2 insideCorner = GetParam().canvasBottomLeftOnScreen + glm::vec2(50, -50) * scale;
  EXPECT_NE(world_.Ui().ButtonAt(insideCorner), nullptr);
  // The first point is 50 canvas pixels above the bottom edge; 60 further down is 10 below it,
  // outside both button and canvas.
  EXPECT_EQ(world_.Ui().ButtonAt(insideCorner + glm::vec2(0, 60) * scale), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, Letterboxing,
                         testing::Values(ScreenCase{"Reference", {1080, 1920}, {0, 1920}, {1080, 0}},
                                         ScreenCase{"TallerPhone", {1080, 2400}, {0, 2160}, {1080, 240}},
                                         ScreenCase{"WideWindow", {2160, 1920}, {540, 1920}, {1620, 0}},
                                         ScreenCase{"HalfSize", {540, 960}, {0, 960}, {540, 0}}),
                         [](const testing::TestParamInfo<ScreenCase>& info) { return std::string(info.param.name); });

// ---- a canvas that grows with the screen ----------------------------------------------------

TEST_F(UiTest, AGrowingCanvasFillsATallerScreenAndKeepsEachElementOnItsAnchor) {
  Canvas& canvas = *canvas_.GetComponent<Canvas>();
  canvas.growsWithScreen = true;
  RectTransform& top = Box("top", canvas_, {490, 1800}, {100, 100});
  RectTransform& bottom = Box("bottom", canvas_, {490, 20}, {100, 100});
  RectTransform& middle = Box("middle", canvas_, {490, 910}, {100, 100});
  // Changing the anchors after placement leaves the boxes where they are on the present canvas. It
  // decides how far they move when the canvas grows: by the full 480 for the top, half of it for
  // the middle, nothing for the bottom.
  top.anchorMin = top.anchorMax = {0.5f, 1.0f};
  middle.anchorMin = middle.anchorMax = {0.5f, 0.5f};

  world_.SetScreenSize({1080, 2400});
  ExpectNear(canvas.Size(), {1080, 2400});
  ExpectNear(world_.Ui().CanvasToScreen({0, 0}, canvas), {0, 2400});  // no bars
  ExpectNear(world_.Ui().CanvasToScreen({1080, 2400}, canvas), {1080, 0});
  ExpectRect(top, {490, 2280}, {590, 2380});  // still 20 under the top edge
  ExpectRect(bottom, {490, 20}, {590, 120});
  ExpectRect(middle, {490, 1150}, {590, 1250});
  Pressable("topButton", top.Object(), {0, 0}, {100, 100});
  // The button fills the top box, whose centre is at canvas y 2330, so on this screen it is at
  // 2400 - 2330 = 70.
  EXPECT_NE(world_.Ui().ButtonAt({540, 70}), nullptr) << "pressed where it is drawn";

  // Returning to the first size must restore the first rectangles, so resizing may not leave a
  // lasting offset.
  world_.SetScreenSize({1080, 1920});  // and back
  ExpectRect(top, {490, 1800}, {590, 1900});
  ExpectRect(middle, {490, 910}, {590, 1010});
}

TEST_F(UiTest, ACanvasThatDoesNotGrowLetterboxesATallerScreenAsBefore) {
  world_.SetScreenSize({1080, 2400});
  ExpectNear(canvas_.GetComponent<Canvas>()->Size(), {1080, 1920});
  // The canvas keeps its 1920 height and the extra 480 becomes two bars of 240, so its bottom edge
  // is at 2400 - 240 = 2160.
  ExpectNear(world_.Ui().CanvasToScreen({0, 0}, *canvas_.GetComponent<Canvas>()), {0, 2160});
}

struct FrameCase {
  const char* name;
  glm::vec2 frame;
  glm::vec2 screen;  // what a world of a 1080 x 1920 screen and a tallest aspect of 2.2 shows
};

// Doesn't use the UI fixture, because the aspect limit is given when a world is constructed and
// each test builds its own two.
class ScreenFollowsFrame : public testing::TestWithParam<FrameCase> {};

TEST_P(ScreenFollowsFrame, KeepsTheWidthAndTakesTheFramesHeightWithinItsLimits) {
  World world(platform::WorldDef{.tallestScreenAspect = 2.2f});
  world.FollowFrame(GetParam().frame);
  // The tolerance is wider than elsewhere, since heights such as 1080 * 844 / 390, about 2337.23,
  // come from a float division. A frame of zero size must leave the screen as it was.
  ExpectNear(world.ScreenSize(), GetParam().screen, 0.05f);
  World fixed;  // no tallest aspect: the screen never changes
  fixed.FollowFrame(GetParam().frame);
  ExpectNear(fixed.ScreenSize(), {1080, 1920});
}

INSTANTIATE_TEST_SUITE_P(Cases, ScreenFollowsFrame,
                         testing::Values(FrameCase{"NineBySixteen", {540, 960}, {1080, 1920}},
                                         FrameCase{"TallPhone", {390, 844}, {1080, 1080.0f * 844 / 390}},
                                         FrameCase{"Landscape", {844, 390}, {1080, 1920}},
                                         FrameCase{"TallerThanTheLimit", {300, 1000}, {1080, 1080 * 2.2f}},
                                         FrameCase{"NoFrameYet", {0, 0}, {1080, 1920}}),
                         [](const testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.name); });

}  // namespace
