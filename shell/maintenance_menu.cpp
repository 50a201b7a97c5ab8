/*
 * Builds the maintenance menu for one kind of record from a fixed table, putting the kind into
 * each message and storing the result in MENU before drawing it.
 */
#include "shell/maintenance_menu.h"

#include "shell/frame.h"

namespace shell {

void MENUMANUT(platform::Runtime& rt, int row, int col, const platform::Value& tipo) {
  platform::Names::Scope scope(rt.names);
  rt.names.assign("TIPO", tipo);
  const MenuTable entries = {
      {"INCLUSAO    ", "INCLUSAO DE &TIPO.                          "},
      {"ALTERACAO  ", "ALTERACAO DE &TIPO.                         "},
      {"CONSULTA   ", "CONSULTA  AO  ARQUIVO DE &TIPO.             "},
      {"EXCLUSAO   ", "EXCLUSAO  DE  REGISTROS DO ARQUIVO DE &TIPO."},
      {"F I M      ", "RETORNA AO MENU ANTERIOR                    "},
  };
  MenuTable menu;
  for (const MenuEntry& e : entries)
    menu.push_back({e.label, platform::substitute(rt.names, e.message)});
  // MENU is stored before drawing, so the caller can read the built table back with visible_menu.
  rt.names.assign("MENU", menu_value(menu));
  MONTAMENU(rt, row, col, menu);
}

}  // namespace shell
