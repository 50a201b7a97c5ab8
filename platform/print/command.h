// What the program asks of the operating system's command interpreter: renaming a file
// without ever replacing another, and opening a document with the program that opens
// documents of its type. Nothing goes through a shell: each name is one literal operand,
// whatever characters it holds (blanks, quotes, "$", ";", a leading "-", bytes above 127).
#pragma once

#include <string>
#include <vector>

namespace platform {

// Gives the file `from` the name `to`, in this process. An existing `to` is never replaced
// (nor removed): the rename is then refused and `from` keeps its name. Also refused when
// `from` is missing or the file system can do no rename that is safe against replacing.
// True when `from` now bears the name `to`.
bool rename_no_replace(const std::string& from, const std::string& to);

// How a run_program() went.
struct ProgramRun {
  int start_error = 0;  // why the program could not be started (an errno value), else 0
  int wait_error = 0;   // why its end could not be waited for (an errno value), else 0
  int status = 0;       // its wait status, once it ran and was waited for
};

// Starts argv[0] (looked up on PATH, or a path) with the argument vector `argv`, never
// through a shell: standard input from the descriptor `input` (/dev/null when it is -1),
// output and errors sent to /dev/null, every signal at its default and none blocked, in a
// session of its own when `own_session` (no controlling terminal: it cannot draw on the
// console or take keys); waits until it ends.
ProgramRun run_program(const std::vector<std::string>& argv, int input, bool own_session);

// How an opener run ended.
enum class OpenResult {
  kOpened,      // the opener ran and reported success (exit status 0)
  kFailed,      // it ran and reported a failure (no application, no graphical session ...)
  kNotStarted,  // the opener program was not found or could not be started
};

// Has `opener` (a program name looked up on PATH, or a path) open `document`: it is started
// with the argument vector {opener, document}, in a session of its own, standard input
// from /dev/null and its output and errors sent to /dev/null, so nothing of it reaches the
// screen or reads the keyboard; waits until it returns. Openers such as xdg-open return
// once they have started the application, which then goes on by itself.
OpenResult open_document(const std::string& opener, const std::string& document);

}  // namespace platform
