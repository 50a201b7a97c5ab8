// The edit buffer of a text field under a text picture (picture.h). Typing writes over
// the character at the cursor (or inserts it, shifting the rest of the field right) and
// moves to the next editable position, skipping literal positions; a character typed at
// the last editable position fills the field. Characters that the position's mask does not
// admit are refused. Text fields do not clear when typing begins.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/forms/picture.h"

namespace platform {

// What a key did to a field's edit buffer.
enum class EditOutcome { kRefused, kDone, kFilled };

class TextEdit {
 public:
  // `end_word`: letters that the field also admits at their own positions (the first
  // editable positions), typed in either case and stored in upper case.
  TextEdit(std::string_view text, std::string_view picture, std::string_view end_word = {});

  EditOutcome type(char c, bool insert);
  void left();
  void right();
  void home();
  void end();        // just after the last non-blank character
  void backspace();  // deletes the character left of the cursor
  void del();        // deletes the character at the cursor

  // No editable position at all: the field cannot be edited.
  bool empty() const { return edit_.empty(); }
  bool changed() const { return changed_; }
  // What the field shows, and the cursor's offset within it.
  std::string shown() const;
  int cursor_offset() const;
  // The text to store: the edited positions, the literals of a template without "@R",
  // and whatever the original text had beyond the template.
  std::string stored() const { return stored_; }

 private:
  char& at(size_t edit_index);
  char at(size_t edit_index) const;

  std::string picture_;
  std::string end_word_;
  std::vector<TextSlot> slots_;
  std::vector<size_t> edit_;  // indices into slots_ of the editable positions
  std::string stored_;
  size_t cursor_ = 0;         // index into edit_
  bool changed_ = false;
};

}  // namespace platform
