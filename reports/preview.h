// The budget preview, reached by the main menu's third entry.
#pragma once

#include "platform/runtime.h"

namespace reports {

// Shows a proposal's totals without overhead, per overhead rate and overall. For now it
// returns at once.
void CONSUL1(platform::Runtime& rt);

}  // namespace reports
