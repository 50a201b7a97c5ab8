#include "reports/spreadsheet_listing.h"

namespace reports {

void RELATXLS(platform::Runtime& rt) { (void)rt; }

}  // namespace reports
