// The overhead-rate half of a pass of the price entry, on the proposal table open in the
// current work area: the scan that forms the groups on BDI, the rate prompts with their
// checks, and the write-back of BDIN.
#pragma once

#include "entry/rate_groups.h"
#include "platform/run/runtime.h"
#include "platform/table/table.h"

namespace entry {

// The groups of the visible rows in row-number order (the scan leaves the table at its end).
RateGroups scan_rate_groups(platform::Table& table);

// Whether BDIN can hold the preset of every group whose rate is asked (its stored rate):
// a rate field could not be left with a preset that the column cannot hold again.
bool presets_fit(const platform::Table& table, const RateGroups& groups);

// The rate prompts at rows 5, 7 and 9 (group 1 always, groups 2 and 3 when their old rate
// is not 0), each read at once and checked before the next one is shown. `lint` ends on the
// row of the last prompt shown. False when a new rate is above its group's old rate:
// "B.D.I. Invalido!!!!" stands at row 23, column 3 and a key has been waited for. A rate
// that BDIN cannot hold is refused on row 23 and asked again, so that every rate of the
// groups fits before anything is written; should the preset of a group that is not asked
// not fit (a damaged column), the message stays on row 23, a key is waited for and the
// result is false as well.
bool ask_rates(platform::Runtime& rt, platform::Table& table, RateGroups& groups, int& lint);

// Writes the new rates into BDIN, in row-number order: a visible row whose BDI equals a
// group's old rate gets that group's new rate (the last such group of the three decides);
// a row that matches none keeps its rate. Each row is written once, whole, in runs of rows
// written in one write each; a table that may no longer be written (removed, replaced, or
// cut short by another program) gets none of them. A signal waits until the last run is
// written. A failure goes to the error dialog: Retry writes the failed run again and goes
// on, Default gives the write up there. The table is left at its end. False when given up.
bool write_rates(platform::Runtime& rt, platform::Table& table, const RateGroups& groups);

}  // namespace entry
