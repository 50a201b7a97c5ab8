// The error dialog and the failures that go to it.
//
// A platform service that fails in a way the user must decide on throws one of the RunError
// types (platform/base/failures.h); the routine that can retry the operation wraps it in
// with_error_dialog(), which shows the dialog and acts on the answer:
//   - Retry (where the operation allows it) runs the operation again;
//   - Default (where the operation allows it) gives up the operation and goes on with a
//     default result (a value-initialised one, or the value given);
//   - Quit ends the program: the dialog throws QuitProgram.
//
// QuitProgram is caught only by the program's main(), which then closes every table
// (Runtime::tables.close_all()), restores the terminal and ends the program with exit
// status 1. Nothing else catches it, so the stack unwinds through every routine on the way.
#pragma once

#include <string>
#include <type_traits>
#include <utility>

#include "platform/base/failures.h"

namespace platform {

struct Runtime;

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
