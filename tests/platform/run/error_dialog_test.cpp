/*
 * Drives the error dialog with keys queued on a headless terminal. It checks which answer each key
 * sequence gives, what the dialog draws, and that the screen, cursor and colour are put back
 * afterwards. It then checks that with_error_dialog reruns, defaults or quits on the errors it
 * handles and lets other exceptions through.
 */
#include "platform/run/error_dialog.h"

#include <gtest/gtest.h>

#include "platform/base/cp437.h"
#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

enum class Outcome { kRetry, kDefault, kQuit };

// Any answer other than Retry counts as Default, and quitting is seen only as the QuitProgram
// exception caught below.
Outcome answer(Runtime& rt, unsigned allowed) {
  try {
    return error_dialog(rt, TableError("A tabela D.DBF falhou."), allowed) == ErrorAnswer::kRetry
               ? Outcome::kRetry
               : Outcome::kDefault;
  } catch (const QuitProgram&) {
    return Outcome::kQuit;
  }
}

TEST(ErrorDialog, ChoicesByKey) {
  struct Case {
    const char* what;
    unsigned allowed;
    std::vector<int> keys;
    Outcome outcome;
  };
  const unsigned all = kAllowRetry | kAllowDefault;
  // The cases imply the cyclic order Quit, Retry, Default: Left from Retry reaches Quit, Right
  // reaches Default, and a second Right wraps round to Quit.
  const Case cases[] = {
      {"Enter takes the first choice that goes on", all, {key::kEnter}, Outcome::kRetry},
      {"first letter, either case", all, {'p'}, Outcome::kDefault},
      {"first letter", all, {'R'}, Outcome::kRetry},
      {"quit by letter", all, {'e'}, Outcome::kQuit},
      {"Right moves to Default", all, {key::kRight, key::kEnter}, Outcome::kDefault},
      {"Left moves to Quit", all, {key::kLeft, key::kEnter}, Outcome::kQuit},
      {"Right wraps round", all, {key::kRight, key::kRight, key::kEnter}, Outcome::kQuit},
      {"Esc and F1 do nothing", all, {key::kEsc, key::kF1, 'r'}, Outcome::kRetry},
      {"choices not allowed are not offered", kQuitOnly, {'r', 'p', key::kEnter}, Outcome::kQuit},
      {"Retry alone", kAllowRetry, {'p', key::kEnter}, Outcome::kRetry},
      {"Default alone", kAllowDefault, {'r', key::kEnter}, Outcome::kDefault},
  };
  for (const Case& c : cases) {
    HeadlessTerminal term;
    Runtime rt(term);
    bool help_ran = false;
    // F1 is bound so each case can check that the dialog never runs this key binding while it
    // waits.
    rt.keys.bind(key::kF1, [&] { help_ran = true; });
    for (int k : c.keys) term.push(k);
    EXPECT_EQ(answer(rt, c.allowed), c.outcome) << c.what;
    EXPECT_FALSE(help_ran) << c.what;
  }
}

TEST(ErrorDialog, ShowsTheErrorAndRestoresTheScreen) {
  HeadlessTerminal term;
  Runtime rt(term);
  rt.screen.set_colour("W/B,W/N+");
  rt.screen.put(10, 20, "texto por baixo");
  rt.screen.set_cursor(3, 4);
  const SavedArea before = rt.screen.save_all();

  // No key is queued, so NoMoreKeys is thrown while the dialog is still drawn, and its rows can be
  // read below.
  EXPECT_THROW(answer(rt, kAllowRetry | kAllowDefault), NoMoreKeys);  // stops while shown
  EXPECT_NE(rt.screen.row_text(8).find(cp437(" Erro na tabela ")), std::string::npos);
  EXPECT_EQ(rt.screen.text(10, 13, 22), "A tabela D.DBF falhou.");
  const std::string choices = rt.screen.row_text(14);
  EXPECT_NE(choices.find(" Encerrar "), std::string::npos);
  EXPECT_NE(choices.find(" Repetir "), std::string::npos);
  EXPECT_NE(choices.find(" Prosseguir "), std::string::npos);

  // The interrupted dialog left its rows on the screen, so the screen and colour are reset by hand
  // before a second call, which must end normally on 'r'.
  rt.screen.restore(before);
  rt.screen.set_colour("W/B,W/N+");
  term.push('r');
  EXPECT_EQ(answer(rt, kAllowRetry), Outcome::kRetry);
  EXPECT_EQ(rt.screen.save_all().cells, before.cells);
  EXPECT_EQ(rt.screen.cursor_row(), 3);
  EXPECT_EQ(rt.screen.cursor_col(), 4);
  EXPECT_EQ(rt.screen.colour(), "W/B,W/N+");
}

TEST(ErrorDialog, WithErrorDialogRetriesOrGoesOnWithTheDefault) {
  HeadlessTerminal term;
  Runtime rt(term);
  int calls = 0;
  auto flaky = [&] {
    if (++calls < 3) throw CreateError("nao foi possivel criar");
    return 42;
  };
  // The first failure is answered by 'r' and the second by Enter, which takes Retry, so flaky runs
  // three times and returns 42.
  term.push('r');
  term.push(key::kEnter);
  EXPECT_EQ(with_error_dialog(rt, flaky, kAllowRetry | kAllowDefault), 42);
  EXPECT_EQ(calls, 3);

  // From -10 the first call makes calls -9 and throws; 'p' then returns the given default -1 with
  // no further call.
  calls = -10;
  term.push('p');
  EXPECT_EQ(with_error_dialog(rt, flaky, kAllowRetry | kAllowDefault, -1), -1);
  EXPECT_EQ(calls, -9);
  calls = -10;
  term.push('p');
  EXPECT_EQ(with_error_dialog(rt, flaky, kAllowDefault), 0);

  int writes = 0;
  term.push('e');
  EXPECT_THROW(with_error_dialog(
                   rt,
                   [&] {
                     ++writes;
                     throw DataWidthError("largo");
                   },
                   kAllowDefault),
               QuitProgram);
  EXPECT_EQ(writes, 1);
  // Other exceptions are not the dialog's.
  EXPECT_THROW(with_error_dialog(
                   rt, [] { throw std::logic_error("x"); }, kAllowRetry),
               std::logic_error);
}

}  // namespace
}  // namespace platform
