// The signals that end the program: hang-up (the terminal went away), terminate, interrupt
// and quit. Once install_end_signals() has run, such a signal does not end the program
// where it stands: it is recorded, and acted on at the next wait for a key, where
// act_on_end_signal() throws EndSignal. That unwinds every routine to main(), which closes
// the tables as on a normal exit (header date and row count written), gives the console
// back and then ends the program by the same signal.
//
// A user action that writes several rows (a price into every row of its composition, the
// rates into every row of their groups) is all or nothing for a signal: it runs inside a
// DeferEndSignals, and a signal that arrives meanwhile waits until the write is finished.
// No wait for a key runs inside one: a write that fails ends its DeferEndSignals before the
// error dialog waits, so that the dialog acts on a signal as any wait does.
// A second signal outside such a write, while the first is still waiting to be acted on,
// ends the program at once (after the last-resort hook), for a program that is stuck.
//
// A file half written under a temporary name (platform/base/own_file.h) is registered with a
// RemoveOnSuddenEnd while it lives, so that an end at once also removes it.
//
// The signal state belongs to the process, as signals do; it is the one thing kept outside
// the run's context.
#pragma once

#include <signal.h>

#include <exception>

namespace platform {

// Thrown at a wait for a key once an ending signal has arrived (see above).
struct EndSignal : std::exception {
  explicit EndSignal(int number) : signal_number(number) {}
  const char* what() const noexcept override { return "program ended by a signal"; }
  int signal_number;
};

// Installs the handlers (once; a signal that the process ignores stays ignored, as under
// nohup). `last_resort`, when given, must be async-signal-safe: it runs before the program
// ends at once on a second signal (the console's restore).
void install_end_signals(void (*last_resort)() = nullptr);

// Throws EndSignal when an ending signal is pending and no DeferEndSignals lives.
void act_on_end_signal();

// Adds the ending signals to `set` (for a thread that leaves them to the one that acts on
// them).
void add_end_signals(sigset_t& set);

// Ends the process by the signal with its default action (after main() has cleaned up).
[[noreturn]] void end_by_signal(int number);

// While one lives, ending signals are only recorded. Nests.
class DeferEndSignals {
 public:
  DeferEndSignals();
  ~DeferEndSignals();
  DeferEndSignals(const DeferEndSignals&) = delete;
  DeferEndSignals& operator=(const DeferEndSignals&) = delete;
};

// While one lives, an end at once on a second signal removes the file at `path` first (a
// temporary file that would otherwise be left behind). A few can live at a time; a path
// longer than the room kept for it is not registered.
class RemoveOnSuddenEnd {
 public:
  explicit RemoveOnSuddenEnd(const char* path);
  ~RemoveOnSuddenEnd();
  RemoveOnSuddenEnd(const RemoveOnSuddenEnd&) = delete;
  RemoveOnSuddenEnd& operator=(const RemoveOnSuddenEnd&) = delete;

 private:
  int slot_ = -1;
};

}  // namespace platform
