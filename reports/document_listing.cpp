#include "reports/document_listing.h"

namespace reports {

void RELDOC(platform::Runtime& rt) { (void)rt; }

}  // namespace reports
