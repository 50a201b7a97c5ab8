#include "entry/price_entry.h"

#include "entry/entry_prompts.h"
#include "entry/entry_screens.h"
#include "entry/entry_state.h"
#include "entry/item_form.h"
#include "entry/item_list.h"
#include "entry/proposal_columns.h"
#include "entry/rate_entry.h"
#include "platform/forms/field_editor.h"
#include "platform/forms/picker.h"
#include "platform/run/error_dialog.h"
#include "shell/platform_calls.h"
#include "tables/indexes.h"
#include "tables/proposal.h"
#include "tables/proposal_name.h"

namespace entry {

using platform::Runtime;
using platform::Table;

namespace {

enum class PassEnd {
  kNewPass,  // back to the proposal prompt
  kWayOut,   // tables closed, screen cleared
  kReturn,   // after a failure message, as the screen stands
};

// The item list and the picker, with the item form for every item picked, until the
// picker ends without a choice.
void pick_items(Runtime& rt, Table& table, EntryState& st, const ItemList& list) {
  rt.screen.clear_all();
  int resp = 1;
  while (true) {
    draw_picker_screen(rt.screen);
    resp = platform::pick_list(rt, 2, 2, 22, 29, list.lines, resp);
    if (resp == 0) return;
    table.go_to(list.rows[static_cast<size_t>(resp - 1)]);
    edit_item(rt, table, st.PRECO);
  }
}

PassEnd run_pass(Runtime& rt, EntryState& st) {
  draw_proposal_screen(rt.screen);
  if (!ask_proposal(rt, st.PROP)) return PassEnd::kWayOut;

  const std::string arquivo = tables::proposal_file_name(st.PROP);
  if (!tables::table_file_exists(rt, arquivo)) {
    show_failure(rt, "Arquivo de Proposta Inexistente!!!!!!");
    return PassEnd::kReturn;
  }
  if (!tables::ABRE(rt, arquivo)) {
    // Given up while another copy held it, or not readable as a table (the error dialog
    // went on without it).
    show_failure(rt, rt.tables.in_use() ? "Arquivo de sendo usado!!!!!!"
                                        : "Arquivo de Proposta nao pode ser lido!!!!!!");
    return PassEnd::kReturn;
  }
  Table& table = rt.tables.table();
  // Whatever the entry needs of the columns is checked before anything is written.
  if (const std::string column = missing_column(table); !column.empty()) {
    show_failure(rt, "Proposta sem a coluna " + column + "!!!!!!");
    return PassEnd::kReturn;
  }
  if (const std::string column = wrong_type_column(table); !column.empty()) {
    show_failure(rt, "Proposta com a coluna " + column + " de tipo errado!!!!!!");
    return PassEnd::kReturn;
  }

  RateGroups groups = scan_rate_groups(table);
  if (!presets_fit(table, groups)) {
    show_failure(rt, "Proposta com a coluna BDIN estreita demais!!!!!!");
    return PassEnd::kReturn;
  }
  if (!ask_rates(rt, table, groups, st.LINT)) return PassEnd::kNewPass;
  // Given up in the error dialog: the proposal prompt again.
  if (!write_rates(rt, table, groups)) return PassEnd::kNewPass;

  table.go_top();
  // Without both indexes there is no list to pick from: the proposal prompt again.
  if (!tables::build_indexes(rt, {tables::kCompi, tables::kIndice})) return PassEnd::kNewPass;

  ask_composition(rt, st.LINT, st.DESCRELEMV);
  if (is_end_word(st.DESCRELEMV)) return PassEnd::kWayOut;
  const ItemList list = build_item_list(rt, table, st.DESCRELEMV);
  pick_items(rt, table, st, list);
  return PassEnd::kNewPass;
}

void clear_screen(Runtime& rt) {
  rt.screen.clear_all();
  platform::clear_fields(rt);
}

}  // namespace

void ANEXOD(Runtime& rt) {
  set_entry_colours(rt.screen);
  rt.tables.set_hide_deleted(true);
  clear_screen(rt);
  EntryState st;
  while (true) {
    switch (run_pass(rt, st)) {
      case PassEnd::kNewPass:
        continue;
      case PassEnd::kReturn:
        return;
      case PassEnd::kWayOut:
        shell::close_all_tables(rt);
        clear_screen(rt);
        return;
    }
  }
}

}  // namespace entry
