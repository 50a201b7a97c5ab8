// The document form of the "ANEXO D" listing, reached by the report menu's third entry.
#pragma once

#include "platform/runtime.h"

namespace reports {

// Writes a proposal's listing into "anexod.doc" through the printer channel and has it
// opened. For now it returns at once.
void RELDOC(platform::Runtime& rt);

}  // namespace reports
