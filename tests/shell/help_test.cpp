/*
 * Tests AJUDA, which shows AJUDA.TXT (or ajuda.txt) in a framed window titled TEXTO DE AUXILIO on
 * rows 4..21. Lines break at CRLF and wrap at 76 characters, the 0x1A end byte is dropped, and Esc
 * puts back the screen and cursor. F1 bound to AJUDA nests windows, and each one restores what it
 * covered. When the file is missing, a FIFO or an endless device, two contact lines from Settings
 * appear instead on row 23, one after the other.
 */
#include "shell/help.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "tests/support/scenario.h"

namespace shell {
namespace {

namespace key = platform::key;
using platform::cp437;
using testing_support::same_cells;
using testing_support::Scenario;

// Filling rows with x and placing the cursor at (3, 4) lets the tests see whether AJUDA restored
// both.
void fill_screen(platform::Screen& s) {
  for (int row = 0; row < s.rows(); ++row) s.put(row, 0, std::string(80, 'x'));
  s.set_cursor(3, 4);
}

// 76 characters, then a word that has to go to the next line.
const std::string kLongLine = std::string(76, 'a') + " bbb";

// The file mixes a plain line, a line that must wrap, a CP437 ç and a final 0x1A. Text starts at
// column 2, inside the border at column 1.
TEST(Help, ShowsTheFileInItsWindowAndRestoresTheScreen) {
  Scenario sc;
  sc.folder.write("AJUDA.TXT",
                  "Primeira linha\r\n" + kLongLine + "\r\n" + cp437("Preço") + "\r\nfim\x1A");
  fill_screen(sc.rt.screen);
  const platform::Screen before = sc.screen();
  sc.term.push(key::kEsc);
  AJUDA(sc.rt);
  const platform::Screen& s = sc.shown(0);
  EXPECT_EQ(s.text(4, 0, 3), "x" + cp437("┌─"));
  EXPECT_EQ(s.text(4, 31, 18), cp437("─TEXTO DE AUXILIO─"));
  EXPECT_EQ(s.text(4, 79, 1), cp437("┐"));
  EXPECT_EQ(s.text(21, 1, 1), cp437("└"));
  EXPECT_EQ(s.text(21, 79, 1), cp437("┘"));
  EXPECT_EQ(s.text(5, 0, 17), "x" + cp437("│") + "Primeira linha ");
  EXPECT_EQ(s.text(6, 2, 77), std::string(76, 'a') + " ");  // wrapped at 76
  EXPECT_EQ(s.text(7, 2, 4), "bbb ");
  EXPECT_EQ(s.text(8, 2, 6), cp437("Preço "));
  EXPECT_EQ(s.text(9, 2, 4), "fim ");  // the end-of-file byte is not shown
  EXPECT_EQ(s.text(20, 1, 79), cp437("│") + std::string(77, ' ') + cp437("│"));
  EXPECT_EQ(s.text(22, 0, 80), std::string(80, 'x'));
  EXPECT_TRUE(same_cells(sc.screen(), before));
  EXPECT_EQ(sc.screen().cursor_row(), 3);
  EXPECT_EQ(sc.screen().cursor_col(), 4);
}

// The lower-case file name is found as well.
TEST(Help, FileDeliveredInLowerCaseIsShown) {
  Scenario sc;
  sc.folder.write("ajuda.txt", "Texto em minusculas\r\n");
  sc.term.push(key::kEsc);
  AJUDA(sc.rt);
  EXPECT_EQ(sc.shown(0).text(5, 2, 19), "Texto em minusculas");
}

// Down scrolls the first window by one line (shown(1)), and F1 opens a second window from the
// start (shown(2)). The first Esc brings back exactly the first window (shown(3)), and the second
// Esc restores the original screen.
TEST(Help, F1InsideOpensAnotherWindowAndEachCloseGivesBackWhatWasUnder) {
  Scenario sc;
  std::string text;
  for (int i = 1; i <= 40; ++i) text += "linha " + std::to_string(i) + "\r\n";
  sc.folder.write("AJUDA.TXT", text);
  sc.rt.keys.bind(key::kF1, [&] { AJUDA(sc.rt); });
  fill_screen(sc.rt.screen);
  const platform::Screen before = sc.screen();
  for (int k : {key::kDown, key::kF1, key::kEsc, key::kEsc}) sc.term.push(k);
  AJUDA(sc.rt);
  ASSERT_EQ(sc.term.shown.size(), 4u);
  EXPECT_EQ(sc.shown(1).text(5, 2, 8), "linha 2 ");  // the first window, moved on a line
  EXPECT_EQ(sc.shown(2).text(5, 2, 8), "linha 1 ");  // the second, from the start
  EXPECT_TRUE(same_cells(sc.shown(3), sc.shown(1)));
  EXPECT_TRUE(same_cells(sc.screen(), before));
}

// An empty file still opens the window with blank rows 5..20, and closing it restores the x
// underneath.
TEST(Help, AnEmptyFileGivesAnEmptyWindow) {
  Scenario sc;
  sc.folder.write("AJUDA.TXT", "");
  fill_screen(sc.rt.screen);
  sc.term.push(key::kEsc);
  AJUDA(sc.rt);
  for (int row = 5; row <= 20; ++row)
    EXPECT_EQ(sc.shown(0).text(row, 2, 77), std::string(77, ' ')) << row;
  EXPECT_EQ(sc.screen().text(10, 2, 5), "xxxxx");
}

// The two queued timeouts end the two timed waits, which add up to 3.0 seconds. Afterwards columns
// 10..69 of row 23 are blank, while the x at columns 9 and 70 remains.
TEST(HelpFallback, WithoutTheFileTheTwoContactLinesShowForOneAndTwoSeconds) {
  Scenario sc;
  sc.rt.screen.put(23, 0, std::string(80, 'x'));
  sc.term.push(platform::HeadlessTerminal::kTimeout);
  sc.term.push(platform::HeadlessTerminal::kTimeout);
  AJUDA(sc.rt);
  ASSERT_EQ(sc.term.shown.size(), 2u);
  const std::string line1 = platform::Settings::default_contact1();
  const std::string line2 = platform::Settings::default_contact2();
  EXPECT_EQ(sc.shown(0).text(23, 10, static_cast<int>(line1.size())), line1);
  EXPECT_EQ(sc.shown(1).text(23, 10, static_cast<int>(line2.size())), line2);
  EXPECT_DOUBLE_EQ(sc.term.waited_seconds(), 3.0);
  EXPECT_EQ(sc.screen().text(23, 9, 62), "x" + std::string(60, ' ') + "x");
}

// The typed x and y end the two contact lines, and nothing is left pending.
TEST(HelpFallback, AFifoOrAnEndlessDeviceUnderTheNameGivesTheContactLines) {
  for (const bool fifo : {true, false}) {
    SCOPED_TRACE(fifo ? "FIFO" : "link to /dev/zero");
    Scenario sc;
    if (fifo)
      ASSERT_EQ(::mkfifo(sc.folder.file("AJUDA.TXT").c_str(), 0600), 0);
    else
      std::filesystem::create_symlink("/dev/zero", sc.folder.file("AJUDA.TXT"));
    sc.term.type("xy");
    AJUDA(sc.rt);  // neither waits on the FIFO nor reads without end
    ASSERT_EQ(sc.term.shown.size(), 2u);
    const std::string line1 = platform::Settings::default_contact1();
    EXPECT_EQ(sc.shown(0).text(23, 10, static_cast<int>(line1.size())), line1);
    EXPECT_EQ(sc.term.pending(), 0u);
  }
}

// Contact lines set in the Settings passed to the Scenario replace the default ones.
TEST(HelpFallback, TheContactLinesComeFromTheSettings) {
  platform::Settings settings;
  settings.contact1 = "Ligue 1234";
  settings.contact2 = "Fale com a equipe";
  Scenario sc(25, 80, true, settings);
  sc.term.type("xy");
  AJUDA(sc.rt);
  EXPECT_EQ(sc.shown(0).text(23, 10, 11), "Ligue 1234 ");
  EXPECT_EQ(sc.shown(1).text(23, 10, 18), "Fale com a equipe ");
}

// F1 ends the first line without opening the help again, and x ends the second, so no waited time
// is counted.
TEST(HelpFallback, KeysEndEachLineAndF1DoesNotOpenTheHelpAgain) {
  Scenario sc;
  int nested = 0;
  sc.rt.keys.bind(key::kF1, [&] { ++nested; });
  for (int k : {key::kF1, int{'x'}}) sc.term.push(k);
  AJUDA(sc.rt);
  EXPECT_EQ(sc.term.shown.size(), 2u);
  EXPECT_EQ(nested, 0);
  EXPECT_DOUBLE_EQ(sc.term.waited_seconds(), 0);
  EXPECT_EQ(sc.term.pending(), 0u);
}

}  // namespace
}  // namespace shell
