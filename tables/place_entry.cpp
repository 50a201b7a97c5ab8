/*
 * Reads a name and a municipality in a boxed form, asks for confirmation, and appends them as one
 * row together with the value named NUMEROBV. Every failure goes to the error dialog. append_place
 * runs every check that can throw before append_blank, so neither Retry nor Default can leave a
 * half-written row.
 */
#include "tables/place_entry.h"

#include <string>

#include "platform/base/cp437.h"
#include "platform/base/format.h"
#include "platform/forms/field_editor.h"
#include "platform/run/error_dialog.h"
#include "platform/run/names.h"
#include "platform/run/runtime.h"

namespace tables {
namespace {

using platform::Table;
using platform::Value;

// Numeric and floating columns take NUMEROBV as a number; a column of any other type takes it as
// text.
bool numeric(const platform::Column& c) { return c.type == 'N' || c.type == 'F'; }

// Appends the row, after checking everything that could fail half-way, so that either the
// whole row is written or nothing is appended.
bool append_place(platform::Runtime& rt, const std::string& LOCALV, const Value& NUMEROBV,
                  const std::string& MUNICV) {
  Table& t = rt.tables.table();
  for (const char* name : {"LOCAL", "NUMERO", "MUNIC"})
    (void)t.text(name);  // the engine's error for a column the table does not have
  const platform::Column& numero = *t.column("NUMERO");
  if (NUMEROBV.is_number() && numeric(numero) && !t.fits("NUMERO", NUMEROBV.number()))
    throw platform::DataWidthError(
        platform::cp437("O número ") + platform::format_fixed(NUMEROBV.number(), 20, 2) +
        platform::cp437(" nao cabe na coluna NUMERO da tabela ") + t.file_name() + ".");
  t.append_blank();
  t.write_text("LOCAL", LOCALV);
  // A number going into a character column is written at the column's width with no decimals, so 7
  // in width 3 becomes "  7". With no value at all, NUMERO stays blank.
  if (NUMEROBV.is_number() && numeric(numero))
    t.write_number("NUMERO", NUMEROBV.number());
  else if (NUMEROBV.is_number())
    t.write_text("NUMERO", platform::format_fixed(NUMEROBV.number(), numero.width, 0));
  else if (NUMEROBV.is_text())
    t.write_text("NUMERO", NUMEROBV.text());
  else if (NUMEROBV.is_logical())
    t.write_text("NUMERO", NUMEROBV.logical() ? "T" : "F");
  t.write_text("MUNIC", MUNICV);
  return true;
}

}  // namespace

void CADASTRAVURN(platform::Runtime& rt) {
  platform::Screen& s = rt.screen;
  s.box(6, 4, 9, 46, 2);
  // The lengths of these blank texts set the field widths, 30 and 20.
  std::string LOCALV(30, ' ');
  std::string MUNICV(20, ' ');
  std::string CONF4 = " ";
  while (CONF4 != "S") {
    s.put(7, 5, "NOME......");
    platform::add_text_field(rt, 7, 16, LOCALV, "@!");
    s.put(8, 5, "MUNICIPIO.");
    platform::add_text_field(rt, 8, 16, MUNICV, "@!");
    // Resetting the answer to a blank makes the question loop run again after an "N".
    CONF4 = ' ';
    // Only Esc on the form leaves. Esc at the question leaves the answer blank, so the question is
    // asked again.
    if (platform::READ(rt) == platform::key::kEsc) return;
    while (CONF4 != "S" && CONF4 != "N") {
      s.clear(20, 3, 20, 75);
      s.put(20, 3, "CONFIRMA A INCLUSAO (S/N)? ");
      platform::add_text_field(rt, 20, 31, CONF4, "!");
      platform::READ(rt);
    }
    s.clear(20, 3, 20, 75);
    if (CONF4 == "S") {
      // NUMEROBV is read only after "S", so the value is taken as it stands at that moment.
      const Value NUMEROBV = platform::read_name(rt, "NUMEROBV");
      // A Default here appends nothing, but the routine still ends because CONF4 is "S".
      platform::with_error_dialog(
          rt, [&] { return append_place(rt, LOCALV, NUMEROBV, MUNICV); },
          platform::kAllowRetry | platform::kAllowDefault, false);
    }
  }
}

}  // namespace tables
