/*
 * Runs the whole program. Start-up settings are applied once. Each pass of the loop then redraws
 * the standard frame, builds and runs the main menu, calls the chosen entry's routine and closes
 * whatever tables it left open. The loop ends when the user confirms leaving or chooses "S A I R".
 */
#include "shell/main_loop.h"

#include "entry/price_entry.h"
#include "platform/menu.h"
#include "reports/preview.h"
#include "reports/report_menu.h"
#include "shell/dialogs.h"
#include "shell/engine_calls.h"
#include "shell/frame.h"
#include "shell/help.h"

namespace shell {
namespace {

platform::MenuTable main_menu() {
  return {
      {"ENTRADA    ", "ENTRADA DE PRECO NO ORCAMENTO             "},
      {"RELATORIO  ", "EMITE RELATORIO                           "},
      {"PREVIA     ", "MOSTRA PREVIA DO ORCAMENTO                "},
      {"S A I R    ", "RETORNA AO SISTEMA OPERACIONAL            "},
  };
}

void start_up(platform::Runtime& rt) {
  rt.EMPRESA = "D R U X - VALTREMA";
  rt.SISTEMA = "TARNEVIO";
  rt.VERSAO = "Versao 1.00";
  rt.status_display = false;
  rt.four_digit_years = false;
  rt.menu_wrap = true;
  hide_deleted_rows(rt);
  rt.message_row = 23;
  rt.message_centre = true;
  // OP is both the entry run_menu starts on and, afterwards, the entry chosen (0 for Esc). Because
  // it is kept across passes, the menu reopens on the last choice.
  rt.OP = 1;
  // F1 runs the help for the whole run; the handler holds rt by reference.
  rt.keys.bind(platform::key::kF1, [&rt] { AJUDA(rt); });
  rt.screen.set_colour(rt.screen.shows_colour() ? "W/B,W/N+" : "W/N,N/W");
}

void clear_for_exit(platform::Runtime& rt) {
  rt.screen.clear_all();
  empty_form_fields(rt);
}

}  // namespace

void MAIN(platform::Runtime& rt) {
  start_up(rt);
  while (true) {
    TELAPADRAO(rt, "MAIN");
    rt.MENU = main_menu();
    MONTAMENU(rt, 6, 5, rt.MENU);
    platform::run_menu(rt, rt.OP);
    // After Esc, "Nao" or Esc in the confirmation box returns to the menu; only "Sim" leaves.
    if (rt.OP == 0) {
      if (CONFIRMA(rt, "Abandona o sistema?") == 1) {
        clear_for_exit(rt);
        break;
      }
      continue;
    }
    // "S A I R" leaves without asking.
    if (rt.OP == 4) {
      clear_for_exit(rt);
      break;
    }
    switch (rt.OP) {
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
    // Closing after every entry means each pass starts with no table open, whatever the routine
    // left behind.
    close_all_tables(rt);
  }
  // Status display and bell are set on again on the way out.
  rt.status_display = true;
  rt.bell = true;
  close_all_tables(rt);
}

}  // namespace shell
