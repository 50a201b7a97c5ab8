// The confirmation box, timed messages and framed titles.
#pragma once

#include <optional>
#include <string_view>

#include "platform/run/runtime.h"

namespace shell {

// Asks a yes/no question in a double-line box on rows 19-22, centred for a width
// w = max(length + 2, 16): columns (80 - w) / 2 to (80 + w) / 2, the question on row 20 from
// column (84 - w) / 2, the prompts "Sim" (21,35) and "Nao" (21,41) drawn in "w/b,n/w" with
// the highlight on "Sim". Returns 1 for "Sim", 2 for "Nao", 0 for Esc. Rows 19-23 and the
// colour setting are exactly as before when it returns.
int CONFIRMA(platform::Runtime& rt, std::string_view pergunta);

// Blanks 60 columns at (row, col), writes the text there, waits for a key (at most `espera`
// seconds when it is given and at least a hundredth of a second; a plain wait, so F1 just
// ends it), and blanks the 60 columns again.
void MENSAGEM(platform::Runtime& rt, int row, int col, std::string_view texto,
              std::optional<double> espera = std::nullopt);

// With all six arguments: when `moldura` is true, clears the rectangle and draws the
// single-line frame on it; a title that is not empty goes on the top row at column
// left + (right - left - length) / 2. When any argument is missing it only writes
// "NUMERO DE PARAMETROS INVALIDOS" at row 23, column 10.
void MOLDURA(platform::Runtime& rt, std::optional<int> top = std::nullopt,
             std::optional<int> left = std::nullopt, std::optional<int> bottom = std::nullopt,
             std::optional<int> right = std::nullopt, std::optional<bool> moldura = std::nullopt,
             std::optional<std::string_view> titulo = std::nullopt);

}  // namespace shell
