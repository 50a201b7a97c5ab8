// The five-entry maintenance menu for a kind of record.
#pragma once

#include "platform/run/names.h"
#include "platform/run/runtime.h"

namespace shell {

// Sets `TIPO` to the kind, builds in `MENU` (a caller's visible one keeps it; otherwise it
// ends with the call, as `TIPO` does) the five entries "INCLUSAO    ", "ALTERACAO  ",
// "CONSULTA   ", "EXCLUSAO   " and "F I M      ", whose messages carry the kind in place of
// "&TIPO." (left as it stands when the kind is not a text), and draws them with `MONTAMENU`
// at (row, col): the box on rows row..row+6, columns col..col+13, the prompts registered for
// the caller's next prompt menu. It waits for nothing.
void MENUMANUT(platform::Runtime& rt, int row, int col, const platform::Value& tipo);

}  // namespace shell
