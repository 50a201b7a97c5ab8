#include "reports/report_menu.h"

namespace reports {

void RELATME(platform::Runtime& rt) { (void)rt; }

}  // namespace reports
