#include "entry/price_entry.h"

namespace entry {

void ANEXOD(platform::Runtime& rt) { (void)rt; }

}  // namespace entry
