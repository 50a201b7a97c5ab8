/*
 * Converts menu tables to and from the nested-list value kept under MENU, and draws the standard
 * frame and menu boxes. TELAPADRAO redraws the whole screen and takes its texts from visible
 * names. MONTAMENU only draws its box and registers prompts, so it must come before the prompt
 * menu that is meant to use them.
 */
#include "shell/frame.h"

#include <string>

#include "platform/base/cp437.h"
#include "platform/forms/menu.h"
#include "shell/platform_calls.h"

namespace shell {

namespace {

// The text held in the visible variable of that name; empty when there is none.
std::string text_of(const platform::Runtime& rt, std::string_view name) {
  const platform::Value* v = rt.names.find(name);
  return v ? v->text() : std::string();
}

}  // namespace

platform::Value menu_value(const MenuTable& menu) {
  std::vector<platform::Value> entries;
  entries.reserve(menu.size());
  for (const MenuEntry& e : menu)
    entries.emplace_back(std::vector<platform::Value>{e.label, e.message});
  return entries;
}

MenuTable menu_table(const platform::Value& value) {
  MenuTable menu;
  for (const platform::Value& e : value.list()) {
    const std::vector<platform::Value>& pair = e.list();
    // An entry of any other shape is dropped without an error, so a damaged MENU gives a shorter
    // menu rather than a failure.
    if (pair.size() == 2 && pair[0].is_text() && pair[1].is_text())
      menu.push_back({pair[0].text(), pair[1].text()});
  }
  return menu;
}

MenuTable visible_menu(const platform::Runtime& rt) {
  const platform::Value* v = rt.names.find("MENU");
  return v ? menu_table(*v) : MenuTable{};
}

void TELAPADRAO(platform::Runtime& rt, std::string_view titulo) {
  platform::Screen& s = rt.screen;
  s.clear_all();
  empty_form_fields(rt);
  s.box(0, 0, 3, 39, 2);
  s.box(0, 40, 3, 79, 2);
  // The shaded fill is drawn first and the single line over its edge, so only the inside keeps the
  // shading; the other order would cover the line.
  s.box(4, 0, 21, 79, platform::Screen::shading_frame());
  s.box(4, 0, 21, 79, 1);
  s.box(22, 0, 24, 79, 2);
  s.put(1, 1, text_of(rt, "EMPRESA"));
  s.put(1, 41, text_of(rt, "SISTEMA"));
  s.put(1, 73, rt.time_of_day().substr(0, 5));
  s.put(2, 1, text_of(rt, "VERSAO"));
  s.put(2, 41, titulo);
  s.put(2, 70, rt.today());
  s.put(23, 1, "MENSAGEM:");
}

void MONTAMENU(platform::Runtime& rt, int row, int col, const MenuTable& menu) {
  if (menu.empty()) return;
  const int n = static_cast<int>(menu.size());
  // The width comes from the first label alone, so labels must share one length. For example, the
  // main menu's 11-character labels at (6, 5) give a box on rows 6-11, columns 5-17.
  const int width = static_cast<int>(menu.front().label.size());
  // Static, so the frame string is converted only once.
  static const std::string frame = platform::cp437("╒═╕│╛═╘│ ");
  rt.screen.box(row, col, row + n + 1, col + width + 1, frame);
  for (int i = 1; i <= n; ++i) {
    const MenuEntry& e = menu[static_cast<size_t>(i - 1)];
    platform::add_prompt(rt, row + i, col + 1, e.label, e.message);
  }
}

}  // namespace shell
