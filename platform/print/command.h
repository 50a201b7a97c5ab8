// What the program asks of the operating system's command interpreter: running a program
// and waiting for it (a print command), and opening a document with the program that opens
// documents of its type (renaming a file without replacing another is rename_no_replace() of
// platform/base/own_file.h). Nothing goes through a shell: each name is one literal operand,
// whatever characters it holds (blanks, quotes, "$", ";", a leading "-", bytes above 127).
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace platform {

// Asked again and again while a started program runs: it waits a short while (at most a
// fraction of a second; less once `ended_fd` can be read, when that is not -1: the program
// has ended) and says whether to go on waiting. False stops the program; an exception
// thrown from it (an ending signal) stops the program as well and is then passed on.
using ProgramWatch = std::function<bool(int ended_fd)>;

// The paths a program name stands for, in the order they are tried when it is started: a
// name with a slash as it stands, any other one in each folder of PATH (an empty folder is
// the current one; without PATH, /bin and /usr/bin).
std::vector<std::string> program_paths(const std::string& name);

// How a run_program() went.
struct ProgramRun {
  int start_error = 0;   // why the program could not be started (an errno value), else 0
  int wait_error = 0;    // why its end could not be waited for (an errno value), else 0
  int status = 0;        // its wait status, once it ran and was waited for
  bool stopped = false;  // the watch stopped it before it ended
};

// Starts argv[0] (looked up on PATH, or a path) with the argument vector `argv`, never
// through a shell: standard input from the descriptor `input` (/dev/null when it is -1),
// output and errors sent to /dev/null, every signal at its default and none blocked, in a
// process group of its own (the console's Ctrl-C reaches this program, not it); waits until
// it ends. With a watch, the wait asks it between looks at the program; a program stopped by
// the watch is ended as a whole group: SIGTERM, and SIGKILL for what of the group still runs
// two seconds later, even when the program itself has ended by then. It is always waited
// for: no zombie is left.
ProgramRun run_program(const std::vector<std::string>& argv, int input,
                       const ProgramWatch& watch = {});

// How starting an opener went.
enum class OpenResult {
  kStarted,     // the opener was started; it goes on by itself
  kNotStarted,  // the opener program was not found or could not be started
};

// Has `opener` (a program name looked up on PATH, or a path) open `document`: it is started
// with the argument vector {opener, document}, in a session of its own, standard input
// from /dev/null and its output and errors sent to /dev/null, so nothing of it reaches the
// screen or reads the keyboard. It is not waited for: an opener that stays (a viewer in
// the foreground) never holds the program up. It is started through a short-lived child
// that is waited for at once, so the opener is no child of this program and leaves no
// zombie when it ends. Other threads may run meanwhile: everything the opener needs is made
// before the fork, and the children make only async-signal-safe calls.
OpenResult open_document(const std::string& opener, const std::string& document);

}  // namespace platform
