// The failures that go to the error dialog: a platform service (the table engine, the file
// and printer targets) throws one of these; the routine that can retry the operation catches
// it through with_error_dialog() (platform/run/error_dialog.h). This header sits below both
// the engine and the dialog, so the engine depends on nothing above it.
#pragma once

#include <exception>
#include <stdexcept>
#include <string>

namespace platform {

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

}  // namespace platform
