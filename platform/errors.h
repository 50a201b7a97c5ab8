// The error dialog and the failures that go to it.
//
// A platform service that fails in a way the user must decide on throws one of the RunError
// types below; the routine that can retry the operation wraps it in with_error_dialog(),
// which shows the dialog and acts on the answer:
//   - Retry (where the operation allows it) runs the operation again;
//   - Default (where the operation allows it) gives up the operation and goes on with a
//     default result (a value-initialised one, or the value given);
//   - Quit ends the program: the dialog throws QuitProgram.
//
// QuitProgram is caught only by the program's main(), which then closes every table
// (Runtime::tables.close_all()), restores the terminal and ends the program with exit
// status 1. Nothing else catches it, so the stack unwinds through every routine on the way.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>

namespace platform {

struct Runtime;

// A failure for the error dialog. what() is the message shown, in code page 437.
class RunError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  // The dialog's title for this kind of failure, in code page 437.
  virtual std::string title() const = 0;
};

// A table or index file that cannot be opened, read or written, or is not a valid one;
// also a table operation that needs an open table or an active index when there is none.
class TableError : public RunError {
 public:
  using RunError::RunError;
  std::string title() const override;
};

// A file that cannot be created (a table, an index file, an output file).
class CreateError : public RunError {
 public:
  using RunError::RunError;
  std::string title() const override;
};

// A number too wide for the numeric column it is written into.
class DataWidthError : public RunError {
 public:
  using RunError::RunError;
  std::string title() const override;
};

// Thrown by the dialog's Quit: the program ends (see the header comment).
struct QuitProgram : std::exception {
  const char* what() const noexcept override { return "program ended from the error dialog"; }
};

// The choices that the failed operation allows besides Quit (bit flags).
enum ErrorChoice : unsigned {
  kQuitOnly = 0,
  kAllowRetry = 1,
  kAllowDefault = 2,
};

enum class ErrorAnswer { kRetry, kDefault };

// Shows the dialog for the error over the middle of the screen (rows 8 to 15, columns 10
// to 69, saved before and restored after) and waits for a choice: Left, Right and Tab move
// the highlight, Enter takes it, the first letter of a choice takes that choice at once.
// The choices are "Encerrar" (Quit), "Repetir" (Retry) and "Prosseguir" (Default), the last
// two only when `allowed` has them. Quit throws QuitProgram. Bound keys do not run here.
ErrorAnswer error_dialog(Runtime& rt, const RunError& error, unsigned allowed);

// Runs op(); when it throws a RunError, shows the dialog: Retry runs op() again, Default
// returns `fallback`.
template <class F, class R = std::invoke_result_t<F&>>
requires(!std::is_void_v<R>) R with_error_dialog(Runtime& rt, F op, unsigned allowed, R fallback) {
  for (;;) {
    try {
      return op();
    } catch (const RunError& e) {
      if (error_dialog(rt, e, allowed) == ErrorAnswer::kDefault) return fallback;
    }
  }
}

// As above; Default returns a value-initialised result (nothing for a void operation).
template <class F>
auto with_error_dialog(Runtime& rt, F op, unsigned allowed) -> std::invoke_result_t<F&> {
  using R = std::invoke_result_t<F&>;
  for (;;) {
    try {
      return op();
    } catch (const RunError& e) {
      if (error_dialog(rt, e, allowed) == ErrorAnswer::kDefault) {
        if constexpr (std::is_void_v<R>)
          return;
        else
          return R{};
      }
    }
  }
}

}  // namespace platform
