// The theme services: saved states, the failure switches, and the focus ring
// that gives back the pixels it covered.
#include "toolbox/appearance.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/framebuffer.h"
#include "toolbox/quickdraw.h"

namespace {

class Theme : public ::testing::Test {
 protected:
  void SetUp() override {
    port = toolbox::NewOffscreenPort(20, 16);
    SetPort(port);
    toolbox::Framebuffer& frame = *toolbox::GetPortFramebuffer(port);
    for (size_t i = 0; i < frame.pixels.size(); ++i) frame.pixels[i] = uint32_t(i * 0x030507) & 0x00FFFFFF;
  }
  void TearDown() override {
    toolbox::SetThemeStateFails(false);
    toolbox::SetFocusRectFails(false);
    toolbox::DisposeOffscreenPort(port);
  }
  std::vector<uint32_t>& Pixels() { return toolbox::GetPortFramebuffer(port)->pixels; }
  GrafPtr port = nullptr;
};

TEST_F(Theme, SavedStateComesBack) {
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  PenSize(3, 3);
  ThemeDrawingState state = nullptr;
  ASSERT_EQ(GetThemeDrawingState(&state), noErr);
  ASSERT_EQ(NormalizeThemeDrawingState(), noErr);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(fore.red, 0);
  ASSERT_EQ(SetThemeDrawingState(state, true), noErr);
  GetForeColor(&fore);
  EXPECT_EQ(fore.red, 0xFFFF);
  // The pen came back too: a 3x3 pen paints a 3x3 square at a point.
  MoveTo(5, 5);
  LineTo(5, 5);
  EXPECT_EQ(toolbox::GetPortFramebuffer(port)->At(7, 7), 0x00FF0000u);
}

TEST_F(Theme, FailingStateServicesChangeNothing) {
  toolbox::SetThemeStateFails(true);
  ThemeDrawingState state = reinterpret_cast<ThemeDrawingState>(1);
  EXPECT_NE(GetThemeDrawingState(&state), noErr);
  EXPECT_EQ(state, nullptr);
  RGBColor red{0xFFFF, 0, 0};
  RGBForeColor(&red);
  EXPECT_NE(NormalizeThemeDrawingState(), noErr);
  RGBColor fore;
  GetForeColor(&fore);
  EXPECT_EQ(fore.red, 0xFFFF);
}

TEST_F(Theme, TextColoursFollowActivity) {
  RGBColor active, inactive;
  ASSERT_EQ(SetThemeTextColor(kThemeTextColorDialogActive, 32, true), noErr);
  GetForeColor(&active);
  ASSERT_EQ(SetThemeTextColor(kThemeTextColorDialogInactive, 32, true), noErr);
  GetForeColor(&inactive);
  EXPECT_LT(active.red, inactive.red);
}

TEST_F(Theme, FocusRingIsRemovedWithoutTrace) {
  std::vector<uint32_t> before = Pixels();
  Rect rect{4, 4, 12, 16};
  ASSERT_EQ(DrawThemeFocusRect(&rect, true), noErr);
  const toolbox::Framebuffer& frame = *toolbox::GetPortFramebuffer(port);
  uint32_t ring = frame.At(2, 2);  // two pixels outside the rectangle
  EXPECT_EQ(frame.At(3, 8), ring);
  EXPECT_EQ(frame.At(16, 8), ring);
  EXPECT_GT(ring & 0xFF, (ring >> 16) & 0xFF);    // a blue
  EXPECT_EQ(frame.At(6, 6), before[6 * 20 + 6]);  // the inside is untouched
  // Drawing it again keeps the first saved pixels, so removal still restores the original.
  ASSERT_EQ(DrawThemeFocusRect(&rect, true), noErr);
  ASSERT_EQ(DrawThemeFocusRect(&rect, false), noErr);
  EXPECT_EQ(Pixels(), before);
}

TEST_F(Theme, RemovingTheRingKeepsWhatWasDrawnSinceItsShow) {
  Rect rect{4, 4, 12, 16};
  ASSERT_EQ(DrawThemeFocusRect(&rect, true), noErr);
  // The list is redrawn (erased), then the ring is shown again and removed.
  RGBColor grey{0x8080, 0x8080, 0x8080};
  RGBBackColor(&grey);
  Rect all{0, 0, 16, 20};
  EraseRect(&all);
  std::vector<uint32_t> redrawn = Pixels();
  ASSERT_EQ(DrawThemeFocusRect(&rect, true), noErr);
  ASSERT_EQ(DrawThemeFocusRect(&rect, false), noErr);
  EXPECT_EQ(Pixels(), redrawn);
  // Drawn over while shown, then removed: the new drawing stays.
  ASSERT_EQ(DrawThemeFocusRect(&rect, true), noErr);
  EraseRect(&all);
  ASSERT_EQ(DrawThemeFocusRect(&rect, false), noErr);
  EXPECT_EQ(Pixels(), redrawn);
}

TEST_F(Theme, FailingFocusRingDrawsNothing) {
  toolbox::SetFocusRectFails(true);
  std::vector<uint32_t> before = Pixels();
  Rect rect{4, 4, 12, 16};
  EXPECT_NE(DrawThemeFocusRect(&rect, true), noErr);
  EXPECT_EQ(Pixels(), before);
}

}  // namespace
