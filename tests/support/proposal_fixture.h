// Scenario helpers for the routines that read a proposal: a run's context as the start-up
// leaves it, working in its own folder, with the proposal table "DA12345.DBF" built in code,
// and an opener that records what it is handed.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "platform/run/runtime.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"
#include "tests/support/temp_folder.h"

namespace testing_support {

// A small opener at `dir`/`name` that appends each argument it is given, one per line, to the
// file `record` beside itself; gives the opener's path.
inline std::string write_opener_recorder(const TempFolder& dir, const std::string& name,
                                         const std::string& record) {
  const std::string path = dir.file(name);
  write_file(path,
             "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \"$(dirname \"$0\")/" +
                 record + "\"\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

struct ProposalScenario : Scenario {
  // As the start-up leaves it: rows marked deleted hidden.
  ProposalScenario() { rt.tables.set_hide_deleted(true); }

  // Creates the proposal table kTableName with the rows, with the delivered columns or others.
  void make_table(const std::vector<ProposalRow>& rows,
                  const std::vector<platform::ColumnSpec>& cols = proposal_columns()) {
    make_proposal(folder.file(kTableName), rows, cols);
  }

  // Types the keys and runs the routine; the keys must all be taken.
  void run_routine(void (*routine)(platform::Runtime&), const std::string& keys) {
    term.type(keys);
    routine(rt);
    EXPECT_EQ(term.pending(), 0u) << "keys left over";
  }
};

}  // namespace testing_support
