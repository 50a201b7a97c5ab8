// The proposal price entry, reached by the main menu's first entry.
#pragma once

#include "platform/runtime.h"

namespace entry {

// Asks for a proposal, sets its equivalent overhead rates and takes unit prices item by
// item. For now it returns at once.
void ANEXOD(platform::Runtime& rt);

}  // namespace entry
