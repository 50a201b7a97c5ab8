#include "tables/observation_edit.h"

#include <optional>
#include <string>

#include "platform/base/blanks.h"
#include "platform/base/cp437.h"
#include "platform/forms/memo_editor.h"
#include "platform/run/error_dialog.h"
#include "tables/proposal.h"

namespace tables {
namespace {

// A saved screen as a text: each cell's character and attribute.
std::string saved_screen_text(const platform::SavedArea& area) {
  std::string out;
  out.reserve(area.cells.size() * 2);
  for (const platform::Cell& c : area.cells) {
    out += static_cast<char>(c.ch);
    out += static_cast<char>(c.attr);
  }
  return out;
}

// The text of OBSERVACAO in the current row, its trailing blanks dropped. Throws TableError
// when no table is open, it has no such column (the engine's error) or the column is not a
// character column (a memo pointer or a number must not be written over with text).
std::string memo_text(platform::Runtime& rt) {
  const platform::Table& t = rt.tables.table();
  const std::string text = t.text("OBSERVACAO");
  if (t.column("OBSERVACAO")->type != 'C')
    throw platform::TableError(platform::cp437("A coluna OBSERVACAO da tabela ") + t.file_name() +
                               platform::cp437(" nao é uma coluna de texto."));
  return std::string(platform::trim_right(text));
}

}  // namespace

void EDITAMEMO(platform::Runtime& rt, platform::Value PR, platform::Value LI, platform::Value VA) {
  platform::Names::Scope scope(rt.names);
  scope.own("PR", std::move(PR));
  scope.own("LI", std::move(LI));
  scope.own("VA", std::move(VA));
  platform::Screen& s = rt.screen;

  const platform::SavedArea TELAMEMO = s.save(0, 0, 24, 79);
  rt.names.assign("TELAMEMO", saved_screen_text(TELAMEMO));
  const std::string Q1 = platform::cp437("╔═╗║╝═╚║ ");
  rt.names.assign("Q1", Q1);

  if (!tables::BLOQUEIA(rt, 5)) {
    rt.keys.poll_key();
    return;
  }
  s.box(10, 30, 24, 79, platform::cp437("█████████"));
  s.box(9, 29, 23, 78, Q1);

  const std::optional<std::string> text = platform::with_error_dialog(
      rt, [&]() -> std::optional<std::string> { return memo_text(rt); },
      platform::kAllowRetry | platform::kAllowDefault, std::optional<std::string>());
  if (text) {
    const std::string edited = platform::edit_memo(rt, 10, 30, 22, 77, *text);
    platform::with_error_dialog(
        rt, [&] { rt.tables.table().write_text("OBSERVACAO", edited); },
        platform::kAllowRetry | platform::kAllowDefault);
  }
  s.restore(TELAMEMO);
}

}  // namespace tables
