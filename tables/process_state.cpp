/*
 * Shows the seven process states as a prompt menu over a saved screen and stores the chosen
 * state's text in TIPOV. The screen is then put back, and the cursor stays where the menu or the
 * clearing left it.
 */
#include "tables/process_state.h"

#include <array>

#include "platform/forms/field_editor.h"
#include "platform/forms/menu.h"
#include "platform/run/runtime.h"
#include "shell/frame.h"

namespace tables {

void TABELA(platform::Runtime& rt) {
  // The scope makes TIPOV and MENU this routine's own unless the caller already sees them.
  platform::Names::Scope scope(rt.names);
  platform::Screen& s = rt.screen;
  const platform::SavedArea saved = s.save(0, 0, 24, 79);

  const shell::MenuTable menu = {
      {"INSCRICAO   ", "PROCESSO A SER INSCRITO                   "},
      {"RENOVACAO   ", "PROCESSO A SER RENOVADO                   "},
      {"ALTERACAO   ", "PROCESSO SENDO ALTERADO                   "},
      {"EXIGENCIA   ", "PROCESSO EM EXIGENCIA                     "},
      {"ARQUIVADO   ", "PROCESSO ARQUIVADO                        "},
      {"DESARQUIVADO", "PROCESSO DESARQUIVADO                     "},
      {"ANDAMENTO  ", "PROCESSO EM ANDAMENTO                     "},
  };
  // Indexed by the choice minus one. The seventh menu label reads "ANDAMENTO", while its stored
  // text is "EM ANDAMENTO".
  static constexpr std::array<const char*, 7> kStates = {"INSCRICAO",   "RENOVACAO", "ALTERACAO",
                                                         "EXIGENCIA",   "ARQUIVADO", "DESARQUIVADO",
                                                         "EM ANDAMENTO"};
  rt.names.assign("MENU", shell::menu_value(menu));
  shell::MONTAMENU(rt, 5, 65, menu);
  // Starting at 1 highlights the first entry; run_menu sets 0 on Esc.
  int OP1 = 1;
  platform::run_menu(rt, OP1);

  if (OP1 == 0) {
    s.clear_all();
    platform::clear_fields(rt);
  } else {
    rt.names.assign("TIPOV", kStates[static_cast<std::size_t>(OP1 - 1)]);
  }
  // The cursor is read before restore and set again afterwards, because restoring does not move
  // it.
  const int row = s.cursor_row(), col = s.cursor_col();
  s.restore(saved);
  s.set_cursor(row, col);
}

}  // namespace tables
