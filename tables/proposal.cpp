/*
 * ABRE retries an open through the error dialog, and through a question while another process
 * holds the file. BLOQUEIA polls a row lock in half-second steps.
 */
#include "tables/proposal.h"

#include "platform/base/cp437.h"
#include "platform/forms/field_editor.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace tables {

using platform::Runtime;

bool ABRE(Runtime& rt, const std::string& VR_ARQUIVO) {
  // Starting at "S" makes the first pass try; Enter and Esc keep that value, so they retry.
  std::string VR_TENTAR = "S";
  while (VR_TENTAR == "S") {
    const bool open = platform::with_error_dialog(
        rt, [&] { return rt.tables.open(VR_ARQUIVO); },
        platform::kAllowRetry | platform::kAllowDefault, false);
    if (open) return true;
    if (!rt.tables.in_use()) return false;  // the error dialog's Default: nothing is open

    rt.screen.clear(23, 10, 23, 78);
    rt.screen.put(23, 11, platform::cp437("Arquivo sendo usado. Repete (S/N)? "));
    platform::add_text_field(rt, 23, 47, VR_TENTAR, "!");
    platform::READ(rt);
    // Fifty blanks from column 10 clear columns 10 to 59.
    rt.screen.put(23, 10, std::string(50, ' '));
  }
  return false;
}

bool BLOQUEIA(Runtime& rt, double VR_TEMPO) {
  while (VR_TEMPO > 0) {
    if (platform::Table* t = rt.tables.current(); t && t->lock_row()) return true;
    // Example: 1.2 seconds gives tries at 1.2, 0.7 and 0.2, which is three tries, each followed by
    // a wait when refused.
    VR_TEMPO -= 0.5;
    rt.keys.wait_key(0.5);
  }
  return false;
}

}  // namespace tables
