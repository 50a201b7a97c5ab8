// What the program asks of the operating system's command interpreter: renaming a file
// without ever replacing another, and opening a document with the program that opens
// documents of its type. Nothing goes through a shell: each name is one literal operand,
// whatever characters it holds (blanks, quotes, "$", ";", a leading "-", bytes above 127).
#pragma once

#include <string>

namespace platform {

// Gives the file `from` the name `to`, in this process. An existing `to` is never replaced
// (nor removed): the rename is then refused and `from` keeps its name. Also refused when
// `from` is missing or the file system can do no rename that is safe against replacing.
// True when `from` now bears the name `to`.
bool rename_no_replace(const std::string& from, const std::string& to);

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
