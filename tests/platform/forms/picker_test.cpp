/*
 * Tests pick_list, which shows a list of strings in a window given by top row, left column, bottom
 * row and right column, scrolls it, and returns the 1-based index of the chosen item or 0. The
 * fixture holds ten items and a window three rows high and eight columns wide. Keys are queued on
 * the headless terminal before each call. In ResultsOfTheEndingKeys a single fixture serves every
 * case.
 */
#include "platform/forms/picker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/headless_terminal.h"
#include "platform/console/keyboard.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

struct Picker : ::testing::Test {
  HeadlessTerminal term;
  Runtime rt{term};
  std::vector<std::string> items;
  Picker() {
    rt.screen.set_colour("bg+/N+,W+/GR");
    // Sets separate standard and enhanced colours so that highlighted() can find the highlighted
    // row by its attribute.
    for (int i = 1; i <= 10; ++i) items.push_back("item " + std::to_string(i));
  }
  // A window of 3 rows at rows 2 to 4, columns 2 to 9.
  int pick(int start) { return pick_list(rt, 2, 2, 4, 9, items, start); }
  // The eight columns 2 to 9 of a row, which include the blank padding after a short item.
  std::string row(int r) { return rt.screen.text(r, 2, 8); }
  bool highlighted(int r) { return rt.screen.at(r, 2).attr == rt.screen.enhanced(); }
};

TEST_F(Picker, ResultsOfTheEndingKeys) {
  struct Case { std::vector<int> keys; int start; int result; };
  const Case cases[] = {
      {{key::kEnter}, 1, 1},
      {{key::kDown, key::kDown, key::kEnter}, 1, 3},
      {{key::kEnter}, 4, 4},
      {{key::kEnter}, 99, 10},  // the start is limited to the list
      {{key::kEnter}, 0, 1},
      {{key::kUp, key::kEnter}, 1, 1},
      {{key::kEnd, key::kDown, key::kEnter}, 1, 10},
      {{key::kPgDn, key::kEnter}, 1, 4},
      {{key::kEnd, key::kPgUp, key::kHome, key::kEnter}, 5, 1},
      {{key::kDown, key::kEsc}, 1, 0},
      {{key::kDown, key::kLeft}, 1, 0},
      {{key::kDown, key::kRight}, 1, 0},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) term.push(k);
    EXPECT_EQ(pick(c.start), c.result) << c.start;
    // Because the fixture is shared, a key left unread would spill into the next case.
    EXPECT_EQ(term.pending(), 0u);
  }
}

TEST_F(Picker, EmptyListGivesZeroAtOnce) {
  // With an empty list, pick_list returns 0 without reading a key.
  EXPECT_EQ(pick_list(rt, 2, 2, 22, 29, {}, 1), 0);  // no key queued: it does not wait
}

TEST_F(Picker, ScrollsPastTheWindow) {
  // Four Downs from item 1 reach item 5. The window scrolls so that items 3 to 5 are shown, with
  // the highlight on its bottom row 4.
  for (int i = 0; i < 4; ++i) term.push(key::kDown);
  term.push(key::kEsc);
  pick(1);
  EXPECT_EQ(row(2), "item 3  ");
  EXPECT_EQ(row(4), "item 5  ");
  EXPECT_TRUE(highlighted(4));
  EXPECT_FALSE(highlighted(3));
}

TEST_F(Picker, StartsOnTheGivenItem) {
  term.push(key::kEsc);
  // A start within the first window keeps item 1 on top; start 6 scrolls it to the top row. Start
  // 10 shows items 8 to 10 rather than a part-empty window.
  pick(2);
  EXPECT_EQ(row(2), "item 1  ");
  EXPECT_TRUE(highlighted(3));
  term.push(key::kEsc);
  pick(6);  // beyond the first window: on the top row
  EXPECT_EQ(row(2), "item 6  ");
  EXPECT_TRUE(highlighted(2));
  term.push(key::kEsc);
  pick(10);  // the last window stays full
  EXPECT_EQ(row(2), "item 8  ");
  EXPECT_TRUE(highlighted(4));
}

TEST_F(Picker, ShortListLongItemsAndACharacterKey) {
  items = {"  b first", "a second item that is long", "B third"};
  term.push(key::kEsc);
  // A five-row window (rows 2 to 6) with three items: the long item is cut to eight columns and
  // the rows below the last item are blank.
  pick_list(rt, 2, 2, 6, 9, items, 1);
  EXPECT_EQ(row(3), "a second");
  EXPECT_EQ(row(5), "        ");  // below the last item
  // Each letter moves the highlight to the next item after it that starts with that letter,
  // ignoring leading blanks and case. The first 'b' goes from item 1 to "B third" and the second
  // wraps to item 1, which Enter then chooses.
  term.type("bb");
  term.push(key::kEnter);
  EXPECT_EQ(pick_list(rt, 2, 2, 6, 9, items, 1), 1);  // wraps round to the first again
}

TEST_F(Picker, BoundKeyRunsAndThePickerGoesOn) {
  int runs = 0;
  rt.keys.bind(key::kF1, [&] { ++runs; });
  term.push(key::kDown);
  term.push(key::kF1);
  term.push(key::kEnter);
  EXPECT_EQ(pick(1), 2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace platform
