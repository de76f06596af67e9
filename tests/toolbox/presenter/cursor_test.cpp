// The cursor of a session: the headless presenter records each change of kind,
// and a new session starts from the arrow.
#include "toolbox/cursor.h"

#include <gtest/gtest.h>

#include <vector>

#include "toolbox/presenter.h"

namespace {

TEST(HeadlessCursor, RecordsEachChangeOfKind) {
  toolbox::StartHeadlessSession();
  EXPECT_EQ(toolbox::CurrentCursorKind(), CursorKind::Arrow);
  toolbox::SetCursorKind(CursorKind::Arrow);  // already shown
  toolbox::SetCursorKind(CursorKind::Crosshair);
  toolbox::SetCursorKind(CursorKind::Crosshair);
  toolbox::SetCursorKind(CursorKind::Hand);
  toolbox::SetCursorKind(CursorKind::Arrow);
  EXPECT_EQ(toolbox::HeadlessCursorRecord(),
            (std::vector<CursorKind>{CursorKind::Crosshair, CursorKind::Hand, CursorKind::Arrow}));
  toolbox::SetCursorKind(CursorKind::ResizeUpDown);
  EXPECT_EQ(toolbox::CurrentCursorKind(), CursorKind::ResizeUpDown);
  toolbox::EndSession();

  toolbox::StartHeadlessSession();
  EXPECT_EQ(toolbox::CurrentCursorKind(), CursorKind::Arrow);
  EXPECT_TRUE(toolbox::HeadlessCursorRecord().empty());
  toolbox::SetCursorKind(CursorKind::ResizeUpDown);  // a change again in the new session
  EXPECT_EQ(toolbox::HeadlessCursorRecord(), std::vector<CursorKind>{CursorKind::ResizeUpDown});
  toolbox::EndSession();
}

}  // namespace
