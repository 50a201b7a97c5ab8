/*
 * Draws its boxes and messages straight onto the screen, with no state kept between calls.
 * CONFIRMA saves rows 19-23 and the colour setting, registers two prompts, runs the prompt menu
 * and then puts both back. MENSAGEM blanks its 60 columns both before and after the text, so it
 * leaves nothing on the row.
 */
#include "shell/dialogs.h"

#include <algorithm>
#include <string>

#include "platform/forms/menu.h"

namespace shell {

int CONFIRMA(platform::Runtime& rt, std::string_view pergunta) {
  // For example, "Abandona o sistema?" has 19 characters, so w = 21, the box spans columns 29 to
  // 50, and the question starts at column 31.
  const int w = std::max(static_cast<int>(pergunta.size()) + 2, 16);
  const int left = (80 - w) / 2;
  const int right = (80 + w) / 2;
  platform::Screen& s = rt.screen;
  const platform::SavedArea saved = s.save(19, 0, 23, 79);
  const std::string colour = s.colour();
  s.set_colour("w/b,n/w");
  s.clear(19, left, 22, right);
  s.box(19, left, 22, right, 2);
  s.put(20, (84 - w) / 2, pergunta);
  platform::add_prompt(rt, 21, 35, "Sim");
  platform::add_prompt(rt, 21, 41, "Nao");
  int choice = 1;
  // Only run_menu's return value is given back; choice sets the entry the menu starts on.
  const int answer = platform::run_menu(rt, choice);
  s.set_colour(colour);
  s.restore(saved);
  return answer;
}

void MENSAGEM(platform::Runtime& rt, int row, int col, std::string_view texto,
              std::optional<double> espera) {
  const std::string blanks(60, ' ');
  rt.screen.put(row, col, blanks);
  rt.screen.put(row, col, texto);
  // A wait of less than a hundredth of a second, including 0, becomes a wait for a key with no
  // time limit rather than no wait at all.
  if (espera && *espera >= 0.01)
    rt.keys.wait_key(*espera);
  else
    rt.keys.wait_key();
  rt.screen.put(row, col, blanks);
}

void MOLDURA(platform::Runtime& rt, std::optional<int> top, std::optional<int> left,
             std::optional<int> bottom, std::optional<int> right, std::optional<bool> moldura,
             std::optional<std::string_view> titulo) {
  if (!top || !left || !bottom || !right || !moldura || !titulo) {
    rt.screen.put(23, 10, "NUMERO DE PARAMETROS INVALIDOS");
    return;
  }
  if (*moldura) {
    rt.screen.clear(*top, *left, *bottom, *right);
    rt.screen.box(*top, *left, *bottom, *right, 1);
  }
  // The title is written even when moldura is false. For example, left 1, right 79 and "TEXTO DE
  // AUXILIO" (16 characters) put it at column 1 + (78 - 16) / 2 = 32.
  if (!titulo->empty())
    rt.screen.put(*top, *left + (*right - *left - static_cast<int>(titulo->size())) / 2, *titulo);
}

}  // namespace shell
