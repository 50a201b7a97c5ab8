/*
 * Runs the program's top loop. start_up sets the shared runtime values once. Each pass then
 * redraws the frame, rebuilds the menu, reads a choice through OP and calls the entry, report or
 * preview routine, closing all tables afterwards. OP carries the last choice into the next pass,
 * so the menu opens on it.
 */
#include "app/main_loop.h"

#include "entry/price_entry.h"
#include "platform/forms/menu.h"
#include "reports/preview.h"
#include "reports/report_menu.h"
#include "shell/dialogs.h"
#include "shell/frame.h"
#include "shell/help.h"
#include "shell/platform_calls.h"

namespace app {
namespace {

shell::MenuTable main_menu() {
  return {
      {"ENTRADA    ", "ENTRADA DE PRECO NO ORCAMENTO             "},
      {"RELATORIO  ", "EMITE RELATORIO                           "},
      {"PREVIA     ", "MOSTRA PREVIA DO ORCAMENTO                "},
      {"S A I R    ", "RETORNA AO SISTEMA OPERACIONAL            "},
  };
}

void start_up(platform::Runtime& rt) {
  rt.names.assign("EMPRESA", "D R U X - VALTREMA");
  rt.names.assign("SISTEMA", "TARNEVIO");
  rt.names.assign("VERSAO", "Versao 1.00");
  rt.status_display = false;
  rt.four_digit_years = false;
  rt.menu_wrap = true;
  shell::hide_deleted_rows(rt);
  rt.message_row = 23;
  rt.message_centre = true;
  rt.names.assign("OP", 1);
  // The binding captures rt by reference, which stays valid because rt lives in main for the whole
  // of MAIN.
  rt.keys.bind(platform::key::kF1, [&rt] { shell::AJUDA(rt); });
  rt.screen.set_colour(rt.screen.shows_colour() ? "W/B,W/N+" : "W/N,N/W");
}

void clear_for_exit(platform::Runtime& rt) {
  rt.screen.clear_all();
  shell::empty_form_fields(rt);
}

}  // namespace

void MAIN(platform::Runtime& rt) {
  start_up(rt);
  while (true) {
    shell::TELAPADRAO(rt, "MAIN");
    const shell::MenuTable menu = main_menu();
    rt.names.assign("MENU", shell::menu_value(menu));
    shell::MONTAMENU(rt, 6, 5, menu);
    // The menu starts on the choice held in OP: 1 after start-up, and after that the last one
    // picked.
    int choice = static_cast<int>(rt.names.find("OP")->number());
    platform::run_menu(rt, choice);
    rt.names.assign("OP", choice);
    // Choice 0 means the menu ended without an entry; any answer from CONFIRMA other than 1 brings
    // the menu back.
    if (choice == 0) {
      if (shell::CONFIRMA(rt, "Abandona o sistema?") == 1) {
        clear_for_exit(rt);
        break;
      }
      continue;
    }
    // The fourth entry leaves without the confirmation that Esc asks for.
    if (choice == 4) {
      clear_for_exit(rt);
      break;
    }
    switch (choice) {
      case 1:
        entry::ANEXOD(rt);
        break;
      case 2:
        reports::RELATME(rt);
        break;
      case 3:
        reports::CONSUL1(rt);
        break;
      default:
        break;
    }
    // Closing here means that no pass starts with tables left open by the routine just run.
    shell::close_all_tables(rt);
  }
  rt.status_display = true;
  rt.bell = true;
  shell::close_all_tables(rt);
}

}  // namespace app
