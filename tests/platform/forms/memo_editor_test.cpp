/*
 * Checks edit_memo, which edits a multi-line text inside a screen window, returns the edited text
 * on Ctrl+W and returns the original on Esc. Each case queues its keys on a fresh Scenario before
 * the call. The cases cover line breaks and joins, overwrite, tabs, scrolling and a bound key.
 */
#include "platform/forms/memo_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "tests/support/scenario.h"

namespace platform {
namespace {

using testing_support::Scenario;

void queue(Scenario& sc, const std::vector<int>& keys) {
  for (int k : keys) sc.term.push(k);
}

TEST(MemoEditor, CtrlWGivesTheEditedTextAndEscTheOriginal) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<int> keys;
    std::string result;
  };
  // A lone \r or \n in the given text counts as a line end, while Enter writes \r\n. The window
  // spans rows 10 to 22 and columns 30 to 77.
  const std::vector<Case> cases = {
      {"typing inserts at the start", "abc", {'X', key::kCtrlW}, "Xabc"},
      {"Esc after typing", "abc", {'X', 'Y', key::kEsc}, "abc"},
      {"End and typing", "ab\r\ncd", {key::kEnd, '!', key::kCtrlW}, "ab!\r\ncd"},
      {"Enter breaks the line",
       "abcd",
       {key::kRight, key::kRight, key::kEnter, key::kCtrlW},
       "ab\r\ncd"},
      {"Backspace at a line start joins",
       "ab\ncd",
       {key::kDown, key::kBackspace, key::kCtrlW},
       "abcd"},
      {"Del at a line end joins", "ab\rcd", {key::kEnd, key::kDel, key::kCtrlW}, "abcd"},
      {"Up keeps the column within the line",
       "a\r\nbcd",
       {key::kDown, key::kEnd, key::kUp, 'Z', key::kCtrlW},
       "aZ\r\nbcd"},
      {"Ins writes over", "abc", {key::kIns, 'X', 'Y', key::kCtrlW}, "XYc"},
      {"Tab to the next multiple of 8",
       "ab",
       {key::kEnd, key::kTab, 'c', key::kCtrlW},
       "ab      c"},
      {"empty text", "", {'a', key::kEnter, 'b', key::kCtrlW}, "a\r\nb"},
      {"code page 437 bytes are typed", "", {0x87, key::kCtrlW}, "\x87"},
  };
  for (const Case& c : cases) {
    Scenario sc;
    queue(sc, c.keys);
    EXPECT_EQ(edit_memo(sc.rt, 10, 30, 22, 77, c.text), c.result) << c.what;
  }
}

TEST(MemoEditor, ShowsTheTextInTheWindowAndScrollsWithTheCursor) {
  Scenario sc;
  sc.rt.screen.put(10, 29, "<");
  sc.rt.screen.put(10, 34, ">");
  queue(sc, {key::kEsc});
  // The window is rows 10 to 12 and columns 30 to 33, so it is four characters wide and the first
  // line is cut to "abcd".
  edit_memo(sc.rt, 10, 30, 12, 33, "abcdef\r\nxy");
  const Screen& s = sc.shown(0);
  EXPECT_EQ(s.text(10, 29, 6), "<abcd>");  // cut to the window, nothing drawn beside it
  EXPECT_EQ(s.text(11, 30, 4), "xy  ");
  EXPECT_EQ(s.text(12, 30, 4), "    ");
  EXPECT_EQ(s.cursor_row(), 10);
  EXPECT_EQ(s.cursor_col(), 30);

  Scenario wide;
  queue(wide, {key::kEnd, key::kDown, key::kDown, key::kDown, key::kEsc});
  edit_memo(wide.rt, 10, 30, 11, 33, "abcdef\r\n1\r\n2\r\n3");
  // After End the cursor sits after "f", at text column 6. The four-column window then starts at
  // "d", which puts the cursor on its last column, 33.
  EXPECT_EQ(wide.shown(1).text(10, 30, 4), "def ");  // the cursor after "f" is in the window
  EXPECT_EQ(wide.shown(1).cursor_col(), 33);
  EXPECT_EQ(wide.shown(4).text(10, 30, 4), "2   ");  // the window follows the cursor down
  EXPECT_EQ(wide.shown(4).text(11, 30, 4), "3   ");
}

TEST(MemoEditor, ABoundKeyRunsAndTheEditGoesOn) {
  Scenario sc;
  int runs = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++runs; });
  queue(sc, {'a', key::kF1, 'b', key::kCtrlW});
  // F1 runs its bound action between the two letters, and its code is not put into the text.
  EXPECT_EQ(edit_memo(sc.rt, 0, 0, 5, 20, ""), "ab");
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace platform
