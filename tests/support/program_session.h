// End-to-end helpers: the real program in a tmux session of its own, in a folder holding a copy
// of the sample proposal "DA00126.DBF", its normal end from the main menu, and a listing of the
// sample made in-process to compare with what the program wrote.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/base/settings.h"
#include "platform/console/headless_terminal.h"
#include "platform/run/runtime.h"
#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"
#include "tests/support/tmux_session.h"

namespace testing_support {

// Copies the sample proposal delivered with the program into the folder; gives the copy's path.
inline std::string copy_sample_proposal(const TempFolder& folder) {
  const std::string copy = folder.file("DA00126.DBF");
  std::filesystem::copy_file(std::string(TARNEVIO_SOURCE_DIR) + "/examples/DA00126.DBF", copy);
  return copy;
}

// The program in the folder, in a UTF-8 locale with the environment settings given (words of
// the form NAME=value, already quoted); when it ends, its exit status shows as
// "PROGRAMA-SAIU-<status>" and the pane stays open. Its process number goes into "prog.pid";
// a program that still runs when the session ends is ended by it.
inline TmuxSession start_program(const TempFolder& folder, const std::string& environment = "") {
  const std::string pid_file = folder.file("prog.pid");
  const std::string command =
      noting_pid(pid_file, "env LANG=C.UTF-8 LC_ALL=C.UTF-8 " +
                               (environment.empty() ? "" : environment + " ") +
                               quoted(TARNEVIO_BINARY)) +
      "; echo PROGRAMA-SAIU-$?; exec sleep 600";
  return TmuxSession(folder.file("tmux.sock"), folder.path().string(), command, pid_file);
}

// At the main menu: "S" ends the program, which exits with status 0. Fatal when the program
// does not end (call it inside ASSERT_NO_FATAL_FAILURE).
inline void quit_from_main_menu(const TmuxSession& tmux, std::string& pane) {
  tmux.keys("S");
  ASSERT_TRUE(tmux.wait_for_text("PROGRAMA-SAIU-", pane)) << pane;
  EXPECT_TRUE(has(pane, "PROGRAMA-SAIU-0")) << pane;
}

// Runs a listing in-process on the sample proposal in `folder`, today, as the program would
// after its start-up (rows marked deleted hidden), with the proposal number and "S" typed;
// gives the bytes of the listing's `file` in the folder.
inline std::string listing_in_process(const TempFolder& folder, platform::Settings settings,
                                      void (*listing)(platform::Runtime&),
                                      const std::string& file) {
  platform::HeadlessTerminal term;
  platform::Runtime rt(term, std::move(settings));
  rt.tables.set_hide_deleted(true);
  InDirectory in(folder.path().string());
  term.type("A00126S");
  listing(rt);
  return read_file(folder.file(file));
}

}  // namespace testing_support
