// The report menu, reached by the main menu's second entry.
#pragma once

#include "platform/runtime.h"

namespace reports {

// Offers the three forms of the "ANEXO D" listing; leaves `OP` at 0. For now it returns at
// once.
void RELATME(platform::Runtime& rt);

}  // namespace reports
