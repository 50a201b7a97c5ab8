#include "shell/frame.h"

#include <string>

#include "platform/base/cp437.h"
#include "platform/forms/menu.h"
#include "shell/platform_calls.h"

namespace shell {

void TELAPADRAO(platform::Runtime& rt, std::string_view titulo) {
  platform::Screen& s = rt.screen;
  s.clear_all();
  empty_form_fields(rt);
  s.box(0, 0, 3, 39, 2);
  s.box(0, 40, 3, 79, 2);
  s.box(4, 0, 21, 79, platform::Screen::shading_frame());
  s.box(4, 0, 21, 79, 1);
  s.box(22, 0, 24, 79, 2);
  s.put(1, 1, rt.EMPRESA);
  s.put(1, 41, rt.SISTEMA);
  s.put(1, 73, rt.time_of_day().substr(0, 5));
  s.put(2, 1, rt.VERSAO);
  s.put(2, 41, titulo);
  s.put(2, 70, rt.today());
  s.put(23, 1, "MENSAGEM:");
}

void MONTAMENU(platform::Runtime& rt, int row, int col, const platform::MenuTable& menu) {
  if (menu.empty()) return;
  const int n = static_cast<int>(menu.size());
  const int width = static_cast<int>(menu.front().label.size());
  static const std::string frame = platform::cp437("╒═╕│╛═╘│ ");
  rt.screen.box(row, col, row + n + 1, col + width + 1, frame);
  for (int i = 1; i <= n; ++i) {
    const platform::MenuEntry& e = menu[static_cast<size_t>(i - 1)];
    platform::add_prompt(rt, row + i, col + 1, e.label, e.message);
  }
}

}  // namespace shell
