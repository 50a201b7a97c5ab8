/*
 * Tests the text viewer and its helpers. wrap_text breaks text into lines, and view_text shows
 * those lines in a window and scrolls them by keys until Esc. load_text_file reads a file's bytes,
 * and file_text_as_cp437 turns file text into code page 437. The viewer tests queue keys on the
 * Scenario's terminal before the call and read the screen at the last wait or after the call.
 */
#include "platform/forms/viewer.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "tests/support/scenario.h"

namespace platform {
namespace {

using testing_support::Scenario;
using testing_support::TempFolder;
using Lines = std::vector<std::string>;

TEST(WrapText, BreaksLinesAsTheViewerShowsThem) {
  struct Case {
    const char* what;
    std::string text;
    int width;
    Lines lines;
  };
  // Lines break at the last blank within the width, and the blank itself is dropped. A word longer
  // than the width is cut into width-sized pieces. Tabs expand to the next multiple of 8.
  const std::vector<Case> cases = {
      {"empty text", "", 10, {}},
      {"fits", "abc def", 7, {"abc def"}},
      {"breaks at the last blank", "abc def ghi", 8, {"abc def", "ghi"}},
      {"blank right at the width", "abcd efgh", 4, {"abcd", "efgh"}},
      {"word longer than the width is cut", "abcdefghij xy", 4, {"abcd", "efgh", "ij", "xy"}},
      {"CR LF, LF and CR end lines", "a\r\nb\nc\rd", 5, {"a", "b", "c", "d"}},
      {"empty lines stay", "a\n\nb", 5, {"a", "", "b"}},
      {"a final line end adds no line", "a\r\n", 5, {"a"}},
      {"tab to the next multiple of 8", "a\tb", 20, {"a       b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(wrap_text(c.text, c.width), c.lines) << c.what;
}

// Builds n CR LF lines, "linha 1" to "linha n".
std::string numbered_lines(int n) {
  std::string text;
  for (int i = 1; i <= n; ++i) text += "linha " + std::to_string(i) + "\r\n";
  return text;
}

TEST(TextViewer, KeysMoveThroughTheTextAndEscCloses) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    int first_line;  // shown on the window's top row at the last wait
  };
  // The window covers rows 10 to 14, five lines of the 30. PgDn moves by five, so 1 becomes 6.
  // PgUp after two PgDns goes from 11 back to 6. The last window starts at 30 - 5 + 1 = 26, and
  // neither Down nor PgDn goes past it.
  const std::vector<Case> cases = {
      {"opens on the first line", {}, 1},
      {"Down one line", {key::kDown, key::kDown}, 3},
      {"Up at the top stays", {key::kUp}, 1},
      {"PgDn one window", {key::kPgDn}, 6},
      {"PgUp back", {key::kPgDn, key::kPgDn, key::kPgUp}, 6},
      {"End shows the last window", {key::kEnd}, 26},
      {"Down past the end stays", {key::kEnd, key::kDown}, 26},
      {"PgDn stops at the last window",
       {key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn, key::kPgDn},
       26},
      {"Home back to the first", {key::kEnd, key::kHome}, 1},
  };
  for (const Case& c : cases) {
    Scenario sc;
    for (int k : c.keys) sc.term.push(k);
    sc.term.push(key::kEsc);
    view_text(sc.rt, 10, 20, 14, 50, numbered_lines(30));
    EXPECT_EQ(sc.term.pending(), 0u) << c.what;
    // The last screen before Esc was read shows where the keys left the text.
    const Screen& last = sc.shown(-1);
    const std::string expected = "linha " + std::to_string(c.first_line);
    // The trailing blank keeps "linha 1" from also matching the start of "linha 10" and later
    // lines.
    EXPECT_EQ(last.text(10, 20, static_cast<int>(expected.size()) + 1), expected + " ") << c.what;
  }
}

TEST(TextViewer, StaysInsideItsWindowAndWrapsAtTheLineLength) {
  Scenario sc;
  sc.rt.screen.put(12, 0, std::string(80, '#'));
  sc.term.push(key::kEsc);
  // Columns 2-12: 11 columns, lines wrapped at 10 by default.
  view_text(sc.rt, 11, 2, 13, 12, "0123456789 abc");
  const Screen& s = sc.screen();
  EXPECT_EQ(s.text(11, 2, 11), "0123456789 ");
  // Columns 0, 1 and 13 keep their '#', so drawing stays within columns 2 to 12 and the rest of
  // the row is blanked.
  EXPECT_EQ(s.text(12, 0, 14), "##abc        #");
  EXPECT_EQ(s.text(13, 2, 11), std::string(11, ' '));
}

TEST(TextViewer, BoundKeyRunsItsRoutineAndTheViewerGoesOn) {
  Scenario sc;
  int runs = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++runs; });
  for (int k : {key::kDown, key::kF1, key::kDown, key::kEsc}) sc.term.push(k);
  view_text(sc.rt, 10, 20, 14, 50, numbered_lines(30));
  EXPECT_EQ(runs, 1);
  // After F1's routine the viewer continues, and the second Down leaves "linha 3" on the top row.
  EXPECT_EQ(sc.screen().text(10, 20, 8), "linha 3 ");
}

TEST(TextFile, LoadsTheBytesOrNothing) {
  TempFolder folder;
  // The explicit length keeps the embedded NUL, so NUL, 0x1A and high bytes must all come back
  // unchanged.
  const std::string bytes("a\r\n\x87\x00z\x1A", 7);
  folder.write("T.TXT", bytes);
  EXPECT_EQ(load_text_file(folder.path() / "T.TXT"), bytes);
  EXPECT_EQ(load_text_file(folder.path() / "FALTA.TXT"), std::nullopt);
  EXPECT_EQ(load_text_file(folder.path()), std::nullopt);  // a folder cannot be read as text
}

TEST(TextFile, ReadsARegularFileOnlyAndNoMoreOfItThanTheLimit) {
  TempFolder folder;
  std::string longer(kMostTextBytes, 'a');
  longer += "past the limit";
  folder.write("LONGO.TXT", longer);
  // A longer file is cut to kMostTextBytes bytes.
  EXPECT_EQ(load_text_file(folder.path() / "LONGO.TXT"), longer.substr(0, kMostTextBytes));
  // Neither waited on nor read without end.
  ASSERT_EQ(::mkfifo(folder.file("FILA.TXT").c_str(), 0600), 0);
  // A FIFO and /dev/zero are not regular files, so both give nullopt instead of blocking or
  // reading without end.
  EXPECT_EQ(load_text_file(folder.path() / "FILA.TXT"), std::nullopt);
  EXPECT_EQ(load_text_file("/dev/zero"), std::nullopt);
}

TEST(TextFile, UnicodeFilesAreTakenAsCodePage437) {
  EXPECT_EQ(file_text_as_cp437("Preço é único\r\n"), cp437("Preço é único\r\n"));
  // Letters and marks the code page lacks take the nearest it has.
  EXPECT_EQ(file_text_as_cp437("Informações – “Ótimo”"),
            "Informa" + cp437("ç") + "oes - \"Otimo\"");
  // A character with no near match, here €, becomes '?'.
  EXPECT_EQ(file_text_as_cp437("custo 10 €"), "custo 10 ?");
  const std::string already = cp437("Preço ░");
  // Text already in code page 437, or plain ASCII, passes through unchanged.
  EXPECT_EQ(file_text_as_cp437(already), already);
  EXPECT_EQ(file_text_as_cp437("plain ASCII"), "plain ASCII");
}

}  // namespace
}  // namespace platform
