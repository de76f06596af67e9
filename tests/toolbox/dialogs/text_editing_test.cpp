// Editing keys and clicks in a text field of the demonstration dialog, played
// from event scripts: line ends, words, Shift to extend, Backspace and Delete,
// double and triple clicks, and one level of undo.
#include <vector>

#include "tests/toolbox/dialogs/demo_dialog.h"

namespace demo {
namespace {

// The field's text in Mac Roman; its offsets: s0 i1 n2 (3 24 *5 π6 *7 t8 )9 10 +11 12 0 13 .14 2 15 5 16, 17 in all.
const std::string Formula = "sin(2*\xB9*t) + 0.25";
// A point over its first character ("click H V" is local to the window).
const std::string OverS = "82 110";

struct EditCase {
  std::string script;  // played with Formula in the field and the caret at its end
  std::string text;    // the field's text afterwards
  int16_t start, end;  // and its selection
};

class TextEditing : public DemoDialog {
 protected:
  void Play(const std::vector<EditCase>& cases) {
    for (const EditCase& c : cases) {
      Str255 text;
      ToPascal(Formula, text);
      toolbox::SetItemText(dialog, Name, text);
      SelectDialogItemText(dialog, Name, 17, 17);
      // Half a second apart, so no case's clicks join the previous case's.
      UseScript("wait 40\n" + c.script + "click 1\n");
      ASSERT_EQ(Run(), OK) << c.script;
      ASSERT_TRUE(script.Passed()) << c.script << script.Failures().front();
      EXPECT_EQ(ItemText(dialog, Name), c.text) << c.script;
      int16_t start = -1, end = -1;
      toolbox::GetItemSelection(dialog, Name, &start, &end);
      EXPECT_EQ(start, c.start) << c.script;
      EXPECT_EQ(end, c.end) << c.script;
    }
  }
};

TEST_F(TextEditing, HomeEndAndCommandArrowsGoToTheLineEnds) {
  Play({
      {"key home\n", Formula, 0, 0},
      {"key home\nkey end\n", Formula, 17, 17},
      {"key left cmd\n", Formula, 0, 0},
      {"key home\nkey right cmd\n", Formula, 17, 17},
      {"key home\ntype >\n", ">" + Formula, 1, 1},
      {"key home\nkey end shift\n", Formula, 0, 17},
      {"key left cmd shift\n", Formula, 0, 17},
      // The end away from the anchor moves: Home took it to 0, the arrow one on.
      {"key home shift\nkey right shift\n", Formula, 1, 17},
  });
}

TEST_F(TextEditing, OptionArrowsMoveByWord) {
  Play({
      {"key home\nkey right option\n", Formula, 3, 3},
      {"key home\nkey right option x4\n", Formula, 9, 9},
      {"key right option\n", Formula, 17, 17},
      {"key left option\n", Formula, 13, 13},  // 0.25 is one word
      {"key left option x2\n", Formula, 8, 8},
      {"key left option shift x2\n", Formula, 8, 17},
      {"key home\nkey right option shift x2\n", Formula, 0, 5},
  });
}

TEST_F(TextEditing, DoubleClickSelectsAWordTripleClickTheLine) {
  Play({
      {"click " + OverS + " x2\n", Formula, 0, 3},
      {"click " + OverS + " x3\n", Formula, 0, 17},
      {"click " + OverS + " x2\ntype cos\n", "cos(2*\xB9*t) + 0.25", 3, 3},
      // Clicks further apart than the double-click time stay single.
      {"click " + OverS + "\nwait 31\nclick " + OverS + "\n", Formula, 0, 0},
  });
}

TEST_F(TextEditing, CommandZUndoesTheLastTypingRunCutOrPaste) {
  Play({
      {"type abc\nkey backspace\nkey z cmd\n", Formula, 17, 17},
      {"type abc\nkey z cmd\nkey z cmd\n", Formula + "abc", 20, 20},  // the second gives it back
      {"type ab\nkey left\ntype c\nkey z cmd\n", Formula + "ab", 18, 18},
      {"type a\nclick " + OverS + "\ntype b\nkey z cmd\n", Formula + "a", 0, 0},
      {"key up\nkey down shift\nkey x cmd\nkey z cmd\n", Formula, 0, 17},
      {"key home\nkey right option shift\nkey c cmd\nkey end\nkey v cmd\nkey z cmd\n", Formula, 17, 17},
      {"key home\nkey right option shift\nkey c cmd\nkey end\nkey v cmd\n", Formula + "sin", 20, 20},
      {"key z cmd\n", Formula, 17, 17},  // a text set from outside leaves nothing to undo
  });
}

TEST_F(TextEditing, BackspaceAndDeleteRemoveTheSelectionAloneOrOneCharacter) {
  const std::string withoutIn = "s(2*\xB9*t) + 0.25";
  Play({
      // "in", offsets 1 to 3, selected from either side.
      {"key home\nkey right\nkey right shift x2\nkey backspace\n", withoutIn, 1, 1},
      {"key home\nkey right\nkey right shift x2\nkey delete\n", withoutIn, 1, 1},
      {"key home\nkey right x3\nkey left shift x2\nkey backspace\n", withoutIn, 1, 1},
      {"key home\nkey right x3\nkey left shift x2\nkey delete\n", withoutIn, 1, 1},
      // "0.25" at the text's end, "sin" at its start, then all of it.
      {"key left shift x4\nkey backspace\n", "sin(2*\xB9*t) + ", 13, 13},
      {"key left shift x4\nkey delete\n", "sin(2*\xB9*t) + ", 13, 13},
      {"key home\nkey right shift x3\nkey backspace\n", "(2*\xB9*t) + 0.25", 0, 0},
      {"key home\nkey right shift x3\nkey delete\n", "(2*\xB9*t) + 0.25", 0, 0},
      {"key up\nkey down shift\nkey backspace\n", "", 0, 0},
      {"key up\nkey down shift\nkey delete\n", "", 0, 0},
      // Without a selection: the character before the caret, or after it.
      {"key left x4\nkey backspace\n", "sin(2*\xB9*t) +0.25", 12, 12},
      {"key left x4\nkey delete\n", "sin(2*\xB9*t) + .25", 13, 13},
      {"key home\nkey backspace\n", Formula, 0, 0},
      {"key delete\n", Formula, 17, 17},
      // Undo gives the selection back with its characters.
      {"key home\nkey right\nkey right shift x2\nkey backspace\nkey z cmd\n", Formula, 1, 3},
      {"key home\nkey right\nkey right shift x2\nkey delete\nkey z cmd\n", Formula, 1, 3},
  });
}

TEST_F(TextEditing, UndoEndsTheTypingRunSoTheNextEditIsUndoneOnItsOwn) {
  Play({
      {"type abc\nkey z cmd\ntype d\nkey z cmd\n", Formula, 17, 17},
      {"type abc\nkey z cmd\ntype d\nkey z cmd\nkey z cmd\n", Formula + "d", 18, 18},
      {"type abc\nkey z cmd\nkey backspace\nkey z cmd\n", Formula, 17, 17},
      {"type abc\nkey z cmd\nkey z cmd\ntype d\nkey z cmd\n", Formula + "abc", 20, 20},
  });
}

}  // namespace
}  // namespace demo
