/*
 * Runs the report menu loop. Each pass builds the four-entry menu table, publishes it as MENU,
 * lets run_menu change the choice taken from OP, and then runs one of the three listings. Two
 * screen copies are taken once before the loop: the whole screen, put back by the fourth entry,
 * and rows 0 to 24, put back after each report.
 */
#include "reports/report_menu.h"

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/forms/field_editor.h"
#include "platform/forms/menu.h"
#include "reports/document_listing.h"
#include "reports/printed_listing.h"
#include "reports/spreadsheet_listing.h"
#include "shell/frame.h"
#include "shell/platform_calls.h"

namespace reports {

using platform::Runtime;

namespace {

shell::MenuTable report_menu() {
  return {
      {"ANEXO D    ", "IMPRIME RELATORIO FINAL COM VALORES       "},
      {"ANEXO D XLS", platform::cp437("CRIA ARQUIVO P/EXCEL S/CABEÇALHO E QUEBRAS")},
      {"ANEXO D DOC", "CRIA ARQUIVO Para Word                    "},
      {"S A I R    ", "RETORNA AO MENU ANTERIOR                  "},
  };
}

}  // namespace

void RELATME(Runtime& rt) {
  platform::Screen& s = rt.screen;
  rt.names.assign("OP", 0);
  const platform::SavedArea whole = s.save_all();
  const platform::SavedArea TELA = s.save(0, 0, 24, 79);
  while (true) {
    s.put(2, 41, "RELATME");
    const shell::MenuTable menu = report_menu();
    rt.names.assign("MENU", shell::menu_value(menu));
    shell::MONTAMENU(rt, 9, 13, menu);
    int choice = static_cast<int>(rt.names.find("OP")->number());
    platform::run_menu(rt, choice);
    rt.names.assign("OP", choice);
    // Esc is checked before the choice, so whatever run_menu left in choice is ignored on that way
    // out.
    if (rt.keys.last_key() == platform::key::kEsc) {
      s.clear_all();
      platform::clear_fields(rt);
      rt.names.assign("OP", 0);
      return;
    }
    switch (choice) {
      case 1:
        RELAT1(rt);
        break;
      case 2:
        RELATXLS(rt);
        break;
      case 3:
        RELDOC(rt);
        break;
      // Any choice other than 1 to 3, the fourth entry included, leaves the menu.
      default:
        s.restore(whole);
        rt.names.assign("OP", 0);
        return;
    }
    shell::close_all_tables(rt);
    // The screen copy puts back the cells only; the cursor stays where the report left it.
    const int row = s.cursor_row(), col = s.cursor_col();
    s.restore(TELA);
    s.set_cursor(row, col);
  }
}

}  // namespace reports
