// The form-field editor. A screen adds entry fields (and display-only fields) to the
// form field list rt.GETLIST, each drawn at once at its position in the enhanced colour
// (the second pair of the colour string); READ then edits the entry fields in order and
// empties the list.
//
// Keys during a read (waits run the routine bound to a key, F1 the help, and go on):
// - characters are typed into the field (text_edit.h, number_edit.h say how); a field
//   filled to its last position goes on as Enter does, so a one-character field ends on
//   one key;
// - Enter, Tab, Down: the next field; after the last one the read ends;
// - Up, Shift-Tab: the previous field (the first one stays);
// - PgUp, PgDn, Ctrl-W: the read ends;
// - Esc: the read ends and the field being edited shows and keeps the value it showed;
//   fields left before keep what they were given;
// - Left, Right, Home, End, Backspace, Del edit inside the field; Ins turns insert mode
//   over (text fields).
// A field writes its value when it is left changed (not on Esc). The key that ended the
// read is rt.keys.last_key() (for a filled field, the character typed).
#pragma once

#include <string>
#include <string_view>

#include "platform/run/field_list.h"

namespace platform {

struct Runtime;

// Adds an entry field for any value (a variable, a table column ...) and draws it.
void add_field(Runtime& rt, int row, int col, FieldValue value, std::string_view picture = {},
               FieldOptions options = {});
// Entry fields bound to a variable of the caller, which must outlive the read. A text
// field is as wide as its picture's positions (without a template, as its text).
void add_text_field(Runtime& rt, int row, int col, std::string& variable,
                    std::string_view picture = {}, FieldOptions options = {});
// A numeric field; without a template the picture is "##########.##".
void add_number_field(Runtime& rt, int row, int col, double& variable, std::string_view picture);

// Display-only fields: drawn at once like entry fields and kept in the list, never edited.
void show_text_field(Runtime& rt, int row, int col, std::string_view text, std::string_view picture = {});
void show_number_field(Runtime& rt, int row, int col, double value, std::string_view picture);

// What a field shows for its current value.
std::string field_text(const Field& field);
// Draws a field at its position in the enhanced colour.
void draw_field(Runtime& rt, const Field& field);

// The modal read of the entry fields of rt.GETLIST; empties the list. Returns the key
// that ended the read (also rt.keys.last_key()), or 0 when the list had no entry field.
int READ(Runtime& rt);

// Empties the form field list without a read.
void clear_fields(Runtime& rt);

}  // namespace platform
