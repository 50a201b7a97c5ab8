// The price entry's writes on a proposal that another program changes while the entry has
// it open: cut short, grown or replaced, it gets nothing written (the price, the rates, the
// header at closing), the error dialog says why once, and "Prosseguir" goes on without the
// write. An ending signal at that dialog ends
// the program as at any wait for a key: the first at the next wait, a second one at once.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/end_signals.h"
#include "platform/console/keyboard.h"
#include "tests/entry/entry_fixture.h"

namespace entry_testing {
namespace {

using platform::key::kEsc;
using platform::key::kRight;

// Two budgets of composition 0101 and one of 0102, at rate 25.
std::vector<ProposalRow> rows() {
  return {item("001", "0001", "0101").valor(1).rate(25),
          item("001", "0002", "0102").valor(2).rate(25),
          item("002", "0001", "0101").valor(3).rate(25)};
}

// Where the other program acts: at the picker (the price write-back follows), at the rate
// prompt (the rate write-back follows), or at the composition prompt once the rates are
// written (the header's date and row count at closing follow).
enum class At { kPicker, kRatePrompt, kCompositionPrompt };

bool shows(const platform::Screen& s, At at) {
  switch (at) {
    case At::kPicker:
      return s.text(1, 31, 19) == "INCLUSAO DE VALORES";
    case At::kRatePrompt:
      return s.text(5, 27, 19) == "Equivalente ao BDI ";
    case At::kCompositionPrompt:
      return s.text(9, 27, 13) == "Composicao.: ";
  }
  return false;
}

bool dialog_on(const platform::Screen& s) { return s.text(8, 10, 1) == platform::cp437("╔"); }

// The keys from the proposal prompt to the write: the rate kept, then at the composition
// prompt the end word, or at the picker the first item of composition 0101 priced 12,00 and
// confirmed.
void type_to_the_write(EntryScenario& s, At at) {
  s.type(kNumber).type("\r");
  if (at == At::kCompositionPrompt) s.type("FIM\r");
  if (at == At::kPicker) s.type("0101\r").type("\r").type("12\r").type("S");
}

// What another program does to the proposal at `path`.
using Change = std::function<void(const std::string& path)>;

void cut_to(const std::string& path, std::uintmax_t size) {
  std::filesystem::resize_file(path, size);
}

struct ChangeCase {
  const char* what;
  At at;
  Change change;
  const char* reason;  // in the dialog's message
};

std::vector<ChangeCase> change_cases() {
  auto header = [](const std::string& path) {
    const std::string b = testing_support::read_file(path);
    return platform::parse_dbf_header(b, b.size(), path);
  };
  const Change to_nothing = [](const std::string& path) { cut_to(path, 0); };
  const Change mid_way = [=](const std::string& path) {
    const platform::DbfHeader h = header(path);
    cut_to(path, static_cast<std::uintmax_t>(h.header_length + h.row_length + 7));
  };
  const Change grown = [](const std::string& path) {
    std::filesystem::resize_file(path, std::filesystem::file_size(path) + 40);
  };
  const Change replaced = [](const std::string& path) {
    const std::string copy = path + ".copy";
    std::filesystem::copy_file(path, copy);
    std::filesystem::rename(copy, path);
  };
  const char* size = "nao confere mais com o cabe";
  return {
      {"price, cut to nothing", At::kPicker, to_nothing, size},
      {"price, cut mid-way", At::kPicker, mid_way, size},
      {"price, grown", At::kPicker, grown, size},
      {"price, replaced", At::kPicker, replaced, "substitu"},
      {"rates, cut to nothing", At::kRatePrompt, to_nothing, size},
      {"rates, cut mid-way", At::kRatePrompt, mid_way, size},
      {"header at closing, cut mid-way", At::kCompositionPrompt, mid_way, size},
      {"header at closing, grown", At::kCompositionPrompt, grown, size},
  };
}

TEST(EntryWriteBack, AProposalChangedUnderTheEntryGetsNothingAndProsseguirGoesOnWithoutTheWrite) {
  for (const ChangeCase& c : change_cases()) {
    SCOPED_TRACE(c.what);
    EntryScenario s;
    s.make_table(rows());
    bool done = false;
    std::string changed;
    s.term.at_wait = [&](const platform::Screen& shown) {
      if (done || !shows(shown, c.at)) return;
      done = true;
      c.change(s.path());
      changed = testing_support::read_file(s.path());
    };
    type_to_the_write(s, c.at);
    s.type("P");  // "Prosseguir" in the error dialog
    // Back at the picker (Esc leaves it) or at the proposal prompt; then the way out.
    if (c.at == At::kPicker) s.press(kEsc);
    if (c.at != At::kCompositionPrompt) s.press(kEsc);
    s.run();

    ASSERT_TRUE(done);
    // One dialog, with its reason and the three choices; none when the table closes.
    int dialogs = 0;
    size_t after = 0;
    for (size_t i = 0; i < s.term.shown.size(); ++i)
      if (dialog_on(s.term.shown[i])) ++dialogs, after = i + 1;
    ASSERT_EQ(dialogs, 1);
    const platform::Screen& dialog = s.term.shown[after - 1];
    std::string message;
    for (int row = 10; row < 13; ++row) message += dialog.text(row, 13, 54);
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    const std::string choices = c.at == At::kCompositionPrompt
                                    ? "Encerrar    Prosseguir"
                                    : "Encerrar    Repetir    Prosseguir";
    EXPECT_NE(dialog.text(14, 10, 60).find(choices), std::string::npos);
    // "Prosseguir" goes back to the picker, from the rates to the proposal prompt, and at
    // closing on the way out.
    if (c.at == At::kCompositionPrompt) {
      EXPECT_EQ(after, s.term.shown.size());
      EXPECT_EQ(s.rt.tables.current(), nullptr);
    } else {
      ASSERT_LT(after, s.term.shown.size());
      if (c.at == At::kPicker)
        EXPECT_TRUE(shows(s.term.shown[after], At::kPicker));
      else
        EXPECT_EQ(s.term.shown[after].text(3, 27, 10), "PROPOSTA :");
    }
    // Nothing written to the file by the program, the header at closing included.
    EXPECT_EQ(testing_support::read_file(s.path()), changed);
  }
}

// The ending signals raised at the first wait that shows the error dialog of a write-back,
// in a child process of the test, which the program's handlers then govern.
struct SignalCase {
  const char* name;
  At at;
  std::vector<int> signals;
};
void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.name; }

class EntryWriteBackSignalsDeathTest : public ::testing::TestWithParam<SignalCase> {};

TEST_P(EntryWriteBackSignalsDeathTest, ASignalAtTheErrorDialogEndsTheProgramAsAtAnyWait) {
  const SignalCase& c = GetParam();
  EntryScenario s;
  s.make_table(rows());
  bool cut = false, raised = false;
  s.term.at_wait = [&](const platform::Screen& shown) {
    if (!cut && shows(shown, c.at)) {
      cut = true;
      cut_to(s.path(), 0);
    } else if (cut && !raised && dialog_on(shown)) {
      raised = true;
      for (int sig : c.signals) ::raise(sig);
      if (c.signals.size() > 1) {
        std::fputs("still running after a second signal\n", stderr);
        std::_Exit(3);
      }
    }
  };
  type_to_the_write(s, c.at);
  s.press(kRight);  // at the dialog: a key that takes no choice, so the dialog waits again
  const int first = c.signals.front();
  // As main() does: the tables closed with the run's context, then the end by the signal.
  EXPECT_EXIT(
      {
        platform::install_end_signals();
        try {
          entry::ANEXOD(s.rt);
        } catch (const platform::EndSignal& e) {
          const bool at_dialog = dialog_on(s.shown(-1)) && s.term.pending() == 0;
          s.rt.tables.close_all();
          std::fprintf(stderr, "ended by signal %d %s\n", e.signal_number,
                       at_dialog ? "at the dialog" : "elsewhere");
          platform::end_by_signal(e.signal_number);
        }
        std::_Exit(2);
      },
      ::testing::KilledBySignal(first),
      c.signals.size() > 1 ? std::string()
                           : "ended by signal " + std::to_string(first) + " at the dialog");
  EXPECT_EQ(testing_support::read_file(s.path()), "") << "nothing written, at closing neither";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryWriteBackSignalsDeathTest,
    ::testing::Values(SignalCase{"PriceTerminate", At::kPicker, {SIGTERM}},
                      SignalCase{"PriceHangUp", At::kPicker, {SIGHUP}},
                      SignalCase{"RatesInterrupt", At::kRatePrompt, {SIGINT}},
                      SignalCase{"PriceTerminateTwice", At::kPicker, {SIGTERM, SIGTERM}},
                      SignalCase{"RatesTerminateTwice", At::kRatePrompt, {SIGTERM, SIGTERM}}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace entry_testing
