// The proposal price entry, reached by the main menu's first entry ("ENTRADA").
//
// One loop of passes: the proposal prompt; the proposal table opened in the current work
// area; the overhead-rate groups on BDI with their prompts and the write-back of BDIN; the
// indexes "compi" and "indice" built; the composition prompt, the item list and the picker,
// with the item form and the write of VALOR for each item picked. An invalid rate, or the
// picker ending without a choice, begins a new pass. Esc or a blank number at the proposal
// prompt, or "FIM" at the composition prompt, close all tables, clear the screen and end
// the entry; a missing or held proposal table ends it after its message, leaving the rest
// to the main loop. The entry's colours stay in force afterwards.
//
// Nothing is written that its column cannot hold: a rate or a price too wide for BDIN or
// VALOR is refused and asked again before any row is written.
#pragma once

#include "platform/run/runtime.h"

namespace entry {

void ANEXOD(platform::Runtime& rt);

}  // namespace entry
