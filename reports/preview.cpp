#include "reports/preview.h"

namespace reports {

void CONSUL1(platform::Runtime& rt) { (void)rt; }

}  // namespace reports
