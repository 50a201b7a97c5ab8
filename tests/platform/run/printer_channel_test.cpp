#include "platform/run/printer_channel.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "platform/base/cp437.h"
#include "platform/base/failures.h"
#include "platform/console/headless_terminal.h"
#include "platform/console/keyboard.h"
#include "tests/support/processes.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::Scenario;

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

Settings printer_setting(const std::string& printer) {
  Settings s;
  s.printer = printer;
  return s;
}

// A shell script in the folder, made executable.
std::string script(const Scenario& sc, const std::string& name, const std::string& body) {
  const std::string path = sc.folder.file(name);
  sc.folder.write(name, "#!/bin/sh\n" + body);
  ::chmod(path.c_str(), 0755);
  return path;
}

// The text of the error dialog's message rows.
std::string dialog_text(const Screen& s) {
  return s.text(10, 13, 54) + s.text(11, 13, 54) + s.text(12, 13, 54);
}

// The dialog's message as one line: its rows joined, every run of blanks made one.
std::string dialog_line(const Screen& s) {
  std::string line;
  for (const char c : dialog_text(s))
    if (c != ' ' || (!line.empty() && line.back() != ' ')) line.push_back(c);
  return line;
}

// Whether a screen shown at some wait held the text in the dialog (the last one shown may
// be the note of a print job run after it).
bool dialog_shown(const Scenario& sc, const std::string& text) {
  for (const Screen& s : sc.term.shown)
    if (dialog_text(s).find(text) != std::string::npos) return true;
  return false;
}

struct PositionCase {
  const char* what;
  std::function<void(PrinterChannel&)> run;
  std::string bytes;
  int head_row, head_col;
};

TEST(PrinterChannel, TurnsPositionsIntoLineEndsBlanksAndEjects) {
  const PositionCase cases[] = {
      {"later row", [](PrinterChannel& p) { p.say(2, 3, "AB"); }, "\r\n\r\n   AB", 2, 5},
      {"earlier row",
       [](PrinterChannel& p) {
         p.say(3, 0, "X");
         p.say(1, 2, "Y");
       },
       "\r\n\r\n\r\nX\x0C\r\r\n  Y", 1, 3},
      {"later column",
       [](PrinterChannel& p) {
         p.say(0, 2, "A");
         p.say(0, 5, "B");
       },
       "  A  B", 0, 6},
      {"earlier column overprints",
       [](PrinterChannel& p) {
         p.say(1, 5, "AB");
         p.say(1, 2, "C");
       },
       "\r\n     AB\r  C", 1, 3},
      {"the head's own position",
       [](PrinterChannel& p) {
         p.say(0, 3, "A");
         p.say(0, 4, "B");
       },
       "   AB", 0, 5},
      {"row 0 after row 0 at a lower column",
       [](PrinterChannel& p) {
         p.say(0, 0, "ABC");
         p.say(0, 0, "D");
       },
       "ABC\rD", 0, 1},
      {"control bytes count as columns",
       [](PrinterChannel& p) {
         p.say(0, 2,
               "\x1B"
               "E--");
         p.say(0, 6, "x");
       },
       "  \x1B"
       "E--"
       "x",
       0, 7},
      {"eject",
       [](PrinterChannel& p) {
         p.say(1, 1, "A");
         p.eject();
         p.say(0, 0, "B");
       },
       "\r\n A\x0C\rB", 0, 1},
      {"negative positions count as 0", [](PrinterChannel& p) { p.say(-1, -4, "Z"); }, "Z", 0, 1},
      {"echo on copies console output and moves the head",
       [](PrinterChannel& p) {
         p.say(0, 1, "A");
         p.set_echo(true);
         p.console_out("\x12");
         p.set_echo(false);
         p.console_out("not printed");
         p.say(0, 4, "B");
       },
       " A\x12"
       " B",
       0, 5},
      {"output device back on the screen sends nothing",
       [](PrinterChannel& p) {
         p.say(0, 0, "A");
         p.set_device_printer(false);
         p.say(5, 5, "screen");
         p.set_device_printer(true);
         p.say(0, 2, "B");
       },
       "A B", 0, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Scenario sc;
    PrinterChannel& p = sc.rt.printer;
    p.set_console(false);
    p.set_device_printer(true);
    c.run(p);
    p.end_listing();
    EXPECT_EQ(read_file(sc.folder.file("LPT1")), c.bytes);
    EXPECT_EQ(p.head_row(), c.head_row);
    EXPECT_EQ(p.head_col(), c.head_col);
  }
}

TEST(PrinterChannel, ScreenGetsPositionedOutputAndConsoleOutputOnlyWhenAskedFor) {
  Scenario sc;
  PrinterChannel& p = sc.rt.printer;
  p.say(3, 4, "na tela");
  EXPECT_EQ(sc.screen().text(3, 4, 7), "na tela");
  sc.rt.screen.set_cursor(6, 1);
  p.console_out("eco");
  EXPECT_EQ(sc.screen().text(6, 1, 3), "eco");
  p.set_console(false);
  p.console_out("XYZ");
  EXPECT_EQ(sc.screen().text(6, 4, 3), "   ");
  p.end_listing();
  EXPECT_FALSE(std::filesystem::exists(sc.folder.file("LPT1")));  // nothing went to it
}

TEST(PrinterChannel, ChangingTheTargetKeepsTheHeadAndANamedFileTakesItsNameWhenComplete) {
  Scenario sc;
  sc.folder.write("LPT1", "old listing");
  sc.folder.write("anexo.doc", "old document");
  PrinterChannel& p = sc.rt.printer;
  p.set_device_printer(true);
  p.say(2, 5, "A");
  p.eject();
  p.end_listing();
  p.say(0, 1, "B");
  p.set_target("anexo.doc");
  EXPECT_EQ(p.target_name(), "anexo.doc");
  EXPECT_EQ(p.head_col(), 2);
  p.say(0, 4, "C");
  // The listing is written beside the older file, which stays whole until it is complete.
  EXPECT_EQ(read_file(sc.folder.file("anexo.doc")), "old document");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sc.folder.path()), {}), 3);
  p.set_target("");
  EXPECT_EQ(read_file(sc.folder.file("anexo.doc")), "  C");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(sc.folder.path()), {}), 2)
      << "the temporary name is gone";
  p.say(1, 0, "D");
  p.eject();
  p.end_listing();
  // "LPT1" was emptied the first time in the run and is appended to afterwards.
  EXPECT_EQ(read_file(sc.folder.file("LPT1")), "\r\n\r\n     A\x0C\r B\r\nD\x0C\r");
}

TEST(PrinterChannel, APrintCommandGetsOneJobPerListingOnItsStandardInput) {
  Scenario sc;
  const std::string jobs = sc.folder.file("jobs");
  const std::string job = script(sc, "job.sh", "cat >> " + jobs + "\necho '|' >> " + jobs + "\n");
  sc.rt.settings.printer = "|" + job + "  -x   raw";
  PrinterChannel& p = sc.rt.printer;
  p.set_device_printer(true);
  p.say(0, 0, "first");
  p.eject();
  EXPECT_FALSE(std::filesystem::exists(jobs));  // the job runs when the listing ends
  p.end_listing();
  p.end_listing();  // nothing new: no empty job
  p.say(1, 0, "second");
  p.end_listing();
  EXPECT_EQ(read_file(jobs), "first\x0C\r|\n\r\nsecond|\n");
  EXPECT_EQ(print_command_words(" lp  -d NAME\t-o raw "),
            (std::vector<std::string>{"lp", "-d", "NAME", "-o", "raw"}));
}

TEST(PrinterChannel, AFailedJobIsRunAgainOnRetryOrDroppedOnDefault) {
  Scenario sc;
  const std::string out = sc.folder.file("printed");
  const std::string mark = sc.folder.file("tried");
  // Fails the first time it runs, then prints.
  const std::string job =
      script(sc, "flaky.sh",
             "if [ ! -e " + mark + " ]; then touch " + mark + "; exit 3; fi\ncat > " + out + "\n");
  sc.rt.settings.printer = "|" + job;
  PrinterChannel& p = sc.rt.printer;
  p.set_device_printer(true);
  p.say(0, 0, "listagem");
  sc.term.push('r');
  p.end_listing();
  EXPECT_EQ(read_file(out), "listagem");
  EXPECT_TRUE(dialog_shown(sc, "terminou com o erro 3"));

  sc.rt.settings.printer = "|false";
  p.set_target("");
  p.say(0, 0, "perdida");
  sc.term.push('p');
  p.end_listing();
  EXPECT_TRUE(p.has_target());  // the next listing tries the command again
  sc.term.push('e');
  p.say(1, 0, "outra");
  EXPECT_THROW(p.end_listing(), QuitProgram);
}

// A print command that never ends and ignores SIGTERM: the message row says the listing is
// being sent; Esc stops it (killed in the end) and reaches the dialog as a failed job, whose
// "Repetir" sends the same job again. Keys queued for the screens after it are not taken
// while it runs; a key typed before the Esc is dropped with it.
TEST(PrinterChannel, EscStopsAPrintCommandThatIgnoresItsStop) {
  Scenario sc;
  const std::string pid_file = sc.folder.file("pid");
  const std::string job = script(sc, "stuck.sh",
                                 "trap '' TERM\n"
                                 "if [ -e " +
                                     pid_file + " ]; then cat > " + sc.folder.file("out") +
                                     "; exit 0; fi\n"
                                     "echo $$ > " +
                                     pid_file + ".tmp\nmv " + pid_file + ".tmp " + pid_file +
                                     "\nwhile :; do sleep 1; done\n");
  sc.rt.settings.printer = "|" + job;
  sc.rt.screen.put(23, 0, std::string(80, 'm'));
  // The keys arrive once the command has set its trap.
  sc.term.at_wait = [&](const Screen&) { testing_support::pid_in_file(pid_file); };
  sc.term.push_while_running('x');
  sc.term.push_while_running(key::kEsc);
  sc.term.push('r');  // "Repetir": the same job, which now ends at once
  PrinterChannel& p = sc.rt.printer;
  p.set_device_printer(true);
  p.say(0, 0, "listagem");
  EXPECT_TRUE(p.end_listing());
  EXPECT_EQ(read_file(sc.folder.file("out")), "listagem");

  const Screen& note = sc.shown(0);
  EXPECT_EQ(note.text(23, 9, 62), "m" +
                                      std::string("Enviando a listagem para a impressora... "
                                                  "<ESC> p/cancelar   ") +
                                      "m");
  EXPECT_TRUE(dialog_shown(sc, "foi cancelado com <ESC>"));
  EXPECT_EQ(sc.screen().text(23, 0, 80), std::string(80, 'm'));  // the row put back
  const int pid = std::stoi(read_file(pid_file));
  EXPECT_FALSE(testing_support::running(pid));
  EXPECT_TRUE(testing_support::zombie_children().empty());
  EXPECT_EQ(sc.term.pending(), 0u);
  EXPECT_EQ(sc.rt.keys.poll_key(), 0);  // the key typed before Esc is dropped
}

TEST(PrinterChannel, ATargetThatCannotBeOpenedLeavesNoTargetOnDefault) {
  Scenario sc(25, 80, true, printer_setting("|no-such-print-command-here -d x"));
  PrinterChannel& p = sc.rt.printer;
  p.set_device_printer(true);
  sc.term.push('r');  // tried again, fails again
  sc.term.push('p');
  p.eject();
  EXPECT_EQ(sc.term.shown.size(), 2u);
  EXPECT_FALSE(p.has_target());
  // The rest of the listing is positioned on the screen; ejects send nothing.
  p.say(4, 10, "na tela");
  p.eject();
  p.end_listing();
  EXPECT_EQ(sc.screen().text(4, 10, 7), "na tela");
  EXPECT_EQ(p.head_row(), 0);
  // Naming a target brings the channel back.
  p.set_target("doc.txt");
  EXPECT_TRUE(p.has_target());
  p.say(0, 1, "x");
  p.set_target("");
  EXPECT_EQ(read_file(sc.folder.file("doc.txt")), " x");

  Scenario missing(25, 80, true, printer_setting("no-such-folder/LPT1"));
  missing.rt.printer.set_device_printer(true);
  missing.term.push('p');
  missing.rt.printer.say(0, 0, "x");
  EXPECT_NE(dialog_text(missing.shown(-1)).find("LPT1"), std::string::npos);
  EXPECT_FALSE(missing.rt.printer.has_target());
}

TEST(PrinterChannel, AFileTheProgramHoldsOpenIsNoTargetAndStaysAsItWas) {
  Scenario sc;
  testing_support::make_proposal(sc.folder.file("DA12345.DBF"),
                                 {testing_support::proposal_row("001", "0001", "01.001")});
  ASSERT_TRUE(sc.rt.tables.open("DA12345.DBF"));
  sc.rt.tables.table().build_index("indice", "orcamento+nordem+composicao");
  ASSERT_EQ(::link(sc.folder.file("DA12345.DBF").c_str(), sc.folder.file("outro.dbf").c_str()), 0);
  const std::string table = read_file(sc.folder.file("DA12345.DBF"));
  const std::string index = read_file(sc.folder.file("indice.ntx"));
  // The printer setting names the proposal, a second name of it, its index.
  for (const char* held : {"DA12345.DBF", "outro.dbf", "indice.ntx"}) {
    SCOPED_TRACE(held);
    sc.rt.settings.printer = sc.folder.file(held);
    PrinterChannel p(sc.rt);
    p.set_device_printer(true);
    sc.term.push('p');
    p.say(0, 0, "listagem");
    p.eject();
    EXPECT_FALSE(p.end_listing());
    const std::string message = dialog_line(sc.shown(-1));
    EXPECT_NE(message.find(std::string(held) + cp437(" está aberto pelo próprio programa")),
              std::string::npos)
        << message;
    EXPECT_FALSE(p.has_target());
  }
  EXPECT_EQ(read_file(sc.folder.file("DA12345.DBF")), table);
  EXPECT_EQ(read_file(sc.folder.file("indice.ntx")), index);
}

TEST(PrinterChannel, AFifoTargetIsNeverWaitedOn) {
  Scenario sc;
  const std::string fifo = sc.folder.file("fila");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  sc.rt.settings.printer = fifo;
  {
    // No program reads it: the dialog, at once.
    PrinterChannel p(sc.rt);
    p.set_device_printer(true);
    sc.term.push('p');
    p.say(0, 0, "x");
    const std::string message = dialog_line(sc.shown(-1));
    EXPECT_NE(message.find(cp437("nenhum programa está lendo ") + fifo), std::string::npos)
        << message;
    EXPECT_FALSE(p.has_target());
  }
  // A reader gets the listing, written as to any device.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  {
    PrinterChannel p(sc.rt);
    p.set_device_printer(true);
    p.say(0, 2, "lido");
    p.eject();
    EXPECT_TRUE(p.end_listing());
  }
  char got[16] = {};
  EXPECT_EQ(::read(reader, got, sizeof got), 8);
  EXPECT_EQ(std::string(got, 8), "  lido\x0C\r");
  ::close(reader);
}

// A print command with no word after the bar is a target that cannot be opened: the error
// dialog says why and offers to quit, try again or go on; going on leaves no target.
TEST(PrinterChannel, AnEmptyPrintCommandGoesToTheDialog) {
  for (const char* setting : {"|", "|   ", "| \t "}) {
    SCOPED_TRACE(std::string("[") + setting + "]");
    Scenario sc(25, 80, true, printer_setting(setting));
    PrinterChannel& p = sc.rt.printer;
    p.set_device_printer(true);
    sc.term.push('r');  // tried again, fails again
    sc.term.push('p');
    p.say(0, 0, "x");
    ASSERT_EQ(sc.term.shown.size(), 2u);
    EXPECT_EQ(sc.shown(0).text(10, 13, 47),
              cp437("Nao foi possível imprimir em LPT1: o comando de"));
    EXPECT_EQ(sc.shown(0).text(11, 13, 21), cp437("impressao está vazio."));
    EXPECT_EQ(sc.shown(0).text(14, 22, 35), " Encerrar    Repetir    Prosseguir ");
    EXPECT_EQ(dialog_text(sc.shown(1)), dialog_text(sc.shown(0)));
    EXPECT_FALSE(p.has_target());
    p.say(4, 10, "na tela");
    EXPECT_EQ(sc.screen().text(4, 10, 7), "na tela");

    sc.term.push('e');  // "Encerrar" at the next listing's attempt
    p.set_target("");
    EXPECT_THROW(p.say(0, 0, "y"), QuitProgram);
  }
}

// A listing of lines of overlapping, overprinting and backward texts, long enough that the
// target's buffer is written out many times, mid-line among them; it stops after the line
// that loses the target.
void print_lines(PrinterChannel& p, bool at_once) {
  const std::string long_text(300, 'L');
  for (int k = 0; k < 3000; ++k) {
    const int row = k % 28 - 3;  // back to the top, and negative rows, now and then
    const std::string number = std::to_string(k);
    const PlacedBytes texts[] = {{40, long_text}, {1, number}, {-2, "N"},
                                 {5, "ABCDEFGHIJKLM"}, {9, "x"},  {20 + k % 50, "fim"}};
    if (at_once) {
      p.say_line(row, texts);
    } else {
      for (const PlacedBytes& t : texts) p.say(row, t.col, t.bytes);
    }
    if (!p.has_target()) return;
    if (k % 500 == 0) p.eject();
  }
  p.eject();
}

TEST(PrinterChannel, ALineAtOnceSendsWhatItsTextsOneByOneWould) {
  std::string bytes[2];
  for (const bool at_once : {false, true}) {
    Scenario sc;
    PrinterChannel& p = sc.rt.printer;
    p.set_console(false);
    p.set_device_printer(true);
    print_lines(p, at_once);
    p.end_listing();
    bytes[at_once] = read_file(sc.folder.file("LPT1"));
  }
  EXPECT_GT(bytes[0].size(), 1000000u);
  EXPECT_TRUE(bytes[0] == bytes[1]) << "the lines at once differ from the texts one by one";

  // A target that fails when its buffer is written out: Default there leaves the rest of
  // that very line on the screen.
  std::vector<std::string> screens[2];
  for (const bool at_once : {false, true}) {
    Scenario sc(25, 80, true, printer_setting("/dev/full"));
    PrinterChannel& p = sc.rt.printer;
    p.set_console(false);
    p.set_device_printer(true);
    sc.term.push('p');
    print_lines(p, at_once);
    EXPECT_FALSE(p.has_target());
    for (int r = 0; r < 25; ++r) screens[at_once].push_back(sc.screen().text(r, 0, 80));
  }
  EXPECT_EQ(screens[0], screens[1]);
}

}  // namespace
}  // namespace platform
