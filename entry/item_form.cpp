#include "entry/item_form.h"

#include "entry/entry_prompts.h"
#include "entry/entry_screens.h"
#include "entry/proposal_columns.h"
#include "platform/base/end_signals.h"
#include "platform/forms/field_editor.h"
#include "platform/run/error_dialog.h"
#include "tables/indexes.h"
#include "tables/money.h"
#include "tables/proposal.h"

namespace entry {

using platform::Runtime;
using platform::Table;

namespace {

constexpr int kLabelCol = 27;
constexpr int kValueCol = 39;
constexpr const char* kPricePicture = "@E #,###,###,###.##";

// Reads the price until VALOR can hold it; Esc gets back to the stored price.
void read_price(Runtime& rt, Table& table, double& preco) {
  const double stored = preco;
  while (true) {
    read_number(rt, 8, kValueCol, preco, kPricePicture, stored);
    if (table.fits("VALOR", preco)) return;
    show_message_row(rt,
                     "Preco nao cabe na coluna VALOR da proposta (ate " +
                         column_limit_text(*table.column("VALOR")) + ")!!!!",
                     true);
  }
}

}  // namespace

void edit_item(Runtime& rt, Table& table, double& preco) {
  draw_item_form_box(rt.screen);
  preco = table.number("VALOR");
  const std::string compant = table.text("COMPOSICAO");
  const double quantidade = table.number("QUANTIDADE");
  const double bdin = table.number("BDIN");

  auto& s = rt.screen;
  s.put(3, kLabelCol, "Orcamento: ");
  platform::show_text_field(rt, 3, kValueCol, table.text("ORCAMENTO"));
  s.put(5, kLabelCol, "Composic.: ");
  platform::show_text_field(rt, 5, kValueCol, compant);
  s.put(6, kLabelCol, "Unidade..: ");
  platform::show_text_field(rt, 6, kValueCol, table.text("UNIDADE"));
  s.put(7, kLabelCol, "Quant....: ");
  platform::show_number_field(rt, 7, kValueCol, quantidade, "@E ###,###,###.##");
  s.put(8, kLabelCol, "Preco....: ");
  read_price(rt, table, preco);

  const tables::ItemTotals totals = tables::item_totals(preco, quantidade, bdin);
  s.put(9, kLabelCol, "BDI Novo.: ");
  platform::show_number_field(rt, 9, kValueCol, bdin, "@E ###.##");
  s.put(10, kLabelCol, "Total....: ");
  platform::show_number_field(rt, 10, kValueCol, totals.with_overhead, kPricePicture);
  platform::clear_fields(rt);

  if (!tables::BLOQUEIA(rt, 5)) {
    show_failure(rt, "Registro Indisponivel!!!!");
    return;
  }
  if (confirm_data(rt)) write_composition_price(rt, table, compant, preco);
  tables::use_index(rt, tables::kIndice);
}

int write_composition_price(Runtime& rt, Table& table, const std::string& composition,
                            double price) {
  if (!tables::use_index(rt, tables::kCompi)) return 0;
  rt.tables.set_soft_seek(false);
  // A failure goes to the error dialog: Retry writes the price into every row again,
  // Default gives the write up.
  return platform::with_error_dialog(
      rt,
      [&] {
        // The price reaches every row of the composition or, for a signal, none: the
        // signal is acted on once the last row is written. A failure ends the deferring
        // first, so that the dialog acts on signals as any wait for a key does.
        const platform::DeferEndSignals whole_write;
        // A table that may no longer be written gets none of the rows.
        table.check_writable();
        // The whole width, trailing blanks included: the seek lands on the composition's
        // first row and never on a longer code that begins like it.
        rt.tables.seek(composition);
        int written = 0;
        while (!table.eof() && table.text("COMPOSICAO") == composition) {
          table.write_number("VALOR", price);
          ++written;
          table.skip();
        }
        return written;
      },
      platform::kAllowRetry | platform::kAllowDefault, 0);
}

}  // namespace entry
