/*
 * Builds forms and runs the modal read over them. add_field and the show_ variants draw a field at
 * once and append it to rt.GETLIST, the show_ ones marked display-only. READ takes the list and
 * walks its entry fields with edit_field. edit_field runs a TextEdit or NumberEdit through the
 * shared key loop edit_with, and writes the value back only when the field was left changed and
 * not with Esc.
 */
#include "platform/forms/field_editor.h"

#include <utility>

#include "platform/console/keyboard.h"
#include "platform/forms/number_edit.h"
#include "platform/forms/picture.h"
#include "platform/forms/text_edit.h"
#include "platform/run/runtime.h"

namespace platform {

void add_field(Runtime& rt, int row, int col, FieldValue value, std::string_view picture,
               FieldOptions options) {
  Field f{row, col, std::move(value), std::string(picture), std::move(options), false};
  draw_field(rt, f);
  // The field is drawn before it joins the list, so it shows even if no READ follows.
  rt.GETLIST.push_back(std::move(f));
}

void add_text_field(Runtime& rt, int row, int col, std::string& variable, std::string_view picture,
                    FieldOptions options) {
  add_field(rt, row, col, FieldValue::of(variable), picture, std::move(options));
}

void add_number_field(Runtime& rt, int row, int col, double& variable, std::string_view picture) {
  add_field(rt, row, col, FieldValue::of(variable), picture);
}

namespace {

void add_shown(Runtime& rt, int row, int col, FieldValue value, std::string_view picture) {
  Field f{row, col, std::move(value), std::string(picture), {}, true};
  draw_field(rt, f);
  rt.GETLIST.push_back(std::move(f));
}

}  // namespace

void show_text_field(Runtime& rt, int row, int col, std::string_view text, std::string_view picture) {
  add_shown(rt, row, col, FieldValue::constant(std::string(text)), picture);
}

void show_number_field(Runtime& rt, int row, int col, double value, std::string_view picture) {
  add_shown(rt, row, col, FieldValue::constant(value), picture);
}

std::string field_text(const Field& field) {
  // Numbers and texts go through the matching format_picture overload with the same picture
  // string.
  if (field.value.is_number()) return format_picture(field.value.get_number(), field.picture);
  const std::string text = field.value.get_text();
  return format_picture(std::string_view(text), field.picture);
}

void draw_field(Runtime& rt, const Field& field) {
  rt.screen.put(field.row, field.col, field_text(field), rt.screen.enhanced());
}

namespace {

enum class Leave { kNext, kPrevious, kEnd, kAbandon };

Leave leave_for(int k) {
  switch (k) {
    case key::kEnter:
    case key::kTab:
    case key::kDown:
      return Leave::kNext;
    case key::kUp:
    case key::kShiftTab:
      return Leave::kPrevious;
    case key::kPgUp:
    case key::kPgDn:
    case key::kCtrlW:
      return Leave::kEnd;
    case key::kEsc:
      return Leave::kAbandon;
    default:
      return Leave::kNext;  // a filled field
  }
}

// Codes 32 to 255, except 127, are typed into the field; every other code goes to the switch in
// edit_with.
bool is_character(int k) { return k >= 32 && k <= 255 && k != 127; }

// Edits one field with an editor (TextEdit or NumberEdit) until a key leaves it; the
// editor is adapted by `type`. Returns how the field was left.
template <typename Editor, typename Type>
Leave edit_with(Runtime& rt, const Field& f, Editor& ed, Type type) {
  auto show = [&] {
    rt.screen.put(f.row, f.col, ed.shown(), rt.screen.enhanced());
    rt.screen.set_cursor(f.row, f.col + ed.cursor_offset());
  };
  while (true) {
    show();
    const int k = rt.keys.wait_interactive();
    if (is_character(k)) {
      // A character that fills the field redraws it and leaves as Enter would, so the read's last
      // key is that character.
      if (type(ed, static_cast<char>(k)) == EditOutcome::kFilled) {
        show();
        return Leave::kNext;
      }
      continue;
    }
    switch (k) {
      case key::kLeft: ed.left(); break;
      case key::kRight: ed.right(); break;
      case key::kHome: ed.home(); break;
      case key::kEnd: ed.end(); break;
      case key::kBackspace: ed.backspace(); break;
      case key::kDel: ed.del(); break;
      case key::kIns: rt.insert_mode = !rt.insert_mode; break;
      case key::kEnter: case key::kTab: case key::kDown: case key::kUp: case key::kShiftTab:
      case key::kPgUp: case key::kPgDn: case key::kCtrlW: case key::kEsc:
        return leave_for(k);
      default:
        break;  // other keys do nothing in a field
    }
  }
}

Leave edit_field(Runtime& rt, const Field& f) {
  Leave how;
  if (f.value.is_number()) {
    NumberEdit ed(f.value.get_number(), f.picture);
    how = edit_with(rt, f, ed, [](NumberEdit& e, char c) { return e.type(c); });
    if (how != Leave::kAbandon && ed.changed()) f.value.set_number(ed.value());
  } else {
    TextEdit ed(f.value.get_text(), f.picture, f.options.end_word);
    // A text field whose editor reports itself empty is passed over without a wait, as if Enter
    // had been pressed.
    if (ed.empty()) return Leave::kNext;
    how = edit_with(rt, f, ed, [&rt](TextEdit& e, char c) { return e.type(c, rt.insert_mode); });
    if (how != Leave::kAbandon && ed.changed()) f.value.set_text(ed.stored());
  }
  // The field shows its value as kept: the one written, or on Esc the one it showed.
  draw_field(rt, f);
  return how;
}

}  // namespace

int READ(Runtime& rt) {
  // The list is taken out first: a routine bound to a key may build and read its own.
  FieldList fields = std::exchange(rt.GETLIST, {});
  // Holds the indices of entry fields only: with field 1 of three display-only, entries is {0, 2},
  // and Up from the first entry stays on it.
  std::vector<size_t> entries;
  for (size_t i = 0; i < fields.size(); ++i)
    if (!fields[i].display_only) entries.push_back(i);
  if (entries.empty()) return 0;

  size_t at = 0;
  while (true) {
    const Leave how = edit_field(rt, fields[entries[at]]);
    if (how == Leave::kAbandon || how == Leave::kEnd) break;
    if (how == Leave::kPrevious) {
      if (at > 0) --at;
      continue;
    }
    // Leaving the last entry field forward ends the read.
    if (++at == entries.size()) break;
  }
  rt.GETLIST.clear();
  return rt.keys.last_key();
}

void clear_fields(Runtime& rt) { rt.GETLIST.clear(); }

}  // namespace platform
