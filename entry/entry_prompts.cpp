/*
 * Each prompt draws its label, places one field at after_label and runs a modal READ. The value
 * comes back to the caller through the reference argument, and only the return value tells how the
 * read ended.
 */
#include "entry/entry_prompts.h"

#include "platform/base/blanks.h"
#include "platform/console/keyboard.h"
#include "platform/forms/field_editor.h"
#include "platform/forms/picture.h"

namespace entry {

using platform::Runtime;

namespace {

// The column of a field that stands one column after its label at `col`.
int after_label(int col, const std::string& label) {
  // For example, "PROPOSTA :" (10 characters) at column 27 puts its field at column 38.
  return col + static_cast<int>(label.size()) + 1;
}

}  // namespace

bool ask_proposal(Runtime& rt, std::string& prop) {
  const std::string label = "PROPOSTA :";
  rt.screen.put(3, 27, label);
  platform::add_text_field(rt, 3, after_label(27, label), prop, "@R X999/99");
  // Esc and a blank number both end the entry; any other ending key goes on only when a number was
  // typed.
  if (platform::READ(rt) == platform::key::kEsc) return false;
  return !platform::is_blank(prop);
}

void read_number(Runtime& rt, int row, int col, double& value, std::string_view picture,
                 double before) {
  platform::add_number_field(rt, row, col, value, picture);
  // After any key other than Esc the typed value stands. Esc redraws `before` in the enhanced
  // colour, so the screen does not keep showing the abandoned text.
  if (platform::READ(rt) != platform::key::kEsc) return;
  value = before;
  rt.screen.put(row, col, platform::format_picture(value, picture), rt.screen.enhanced());
}

void ask_rate(Runtime& rt, int row, const std::string& label, double& rate, double before) {
  rt.screen.put(row, 27, label);
  read_number(rt, row, after_label(27, label), rate, "@E ###.##", before);
}

void ask_composition(Runtime& rt, int lint, std::string& code) {
  rt.screen.put(lint + 2, 27, "ENTRE ITEM A ALTERAR   (OU FIM)");
  const std::string label = "Composicao.: ";
  rt.screen.put(lint + 4, 27, label);
  platform::add_text_field(rt, lint + 4, after_label(27, label), code, "#############",
                           platform::FieldOptions{"FIM"});
  platform::READ(rt);
}

// A code shorter than three characters is compared whole against "FIM", so "FI" does not end the
// entry.
bool is_end_word(const std::string& code) { return code.compare(0, 3, "FIM") == 0; }

bool confirm_data(Runtime& rt) {
  std::string yn = " ";
  while (yn != "S" && yn != "N") {
    const std::string label = "DADOS OK(S/N)? ";
    rt.screen.put(23, 50, label);
    platform::add_text_field(rt, 23, after_label(50, label), yn, "!");
    platform::READ(rt);
  }
  return yn == "S";
}

void show_failure(Runtime& rt, const std::string& text) {
  rt.screen.put(20, 3, text);
  rt.keys.wait_key();
}

void show_message_row(Runtime& rt, const std::string& text, bool restore) {
  // The row is saved before it is written over, so restore brings back whatever it held, such as
  // an earlier prompt.
  const platform::SavedArea row = rt.screen.save(23, 0, 23, rt.screen.max_col());
  rt.screen.put(23, 3, text);
  rt.keys.wait_key();
  if (restore) rt.screen.restore(row);
}

}  // namespace entry
