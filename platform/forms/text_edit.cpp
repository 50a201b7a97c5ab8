/*
 * Keeps the field's stored text beside the picture's slots, plus the list of editable slots that
 * the cursor moves through. The constructor widens the stored text to reach every slot that has a
 * stored index and writes the literal slots' masks into it. After that, typing, deleting and
 * moving go only through at(), so they reach editable positions and never literal ones. shown()
 * formats the stored text through the picture.
 */
#include "platform/forms/text_edit.h"

#include "platform/base/cp437.h"

namespace platform {

TextEdit::TextEdit(std::string_view text, std::string_view picture, std::string_view end_word)
    : picture_(picture), end_word_(end_word), slots_(text_slots(picture, text.size())), stored_(text) {
  size_t stored_len = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    const TextSlot& s = slots_[i];
    // Ends as the index of the last slot that has one, plus one.
    if (s.index >= 0) stored_len = static_cast<size_t>(s.index) + 1;
    if (!s.literal) edit_.push_back(i);
  }
  if (stored_.size() < stored_len) stored_.resize(stored_len, ' ');
  for (const TextSlot& s : slots_)
    if (s.literal && s.index >= 0) stored_[static_cast<size_t>(s.index)] = s.mask;
}

char& TextEdit::at(size_t edit_index) {
  return stored_[static_cast<size_t>(slots_[edit_[edit_index]].index)];
}
char TextEdit::at(size_t edit_index) const {
  return stored_[static_cast<size_t>(slots_[edit_[edit_index]].index)];
}

EditOutcome TextEdit::type(char c, bool insert) {
  if (edit_.empty()) return EditOutcome::kRefused;
  std::optional<char> ch = admit_char(slots_[edit_[cursor_]].mask, c);
  // While the cursor is within end_word, a character the mask refuses still passes if its upper
  // case is end_word's letter there, and that letter is stored: with end_word "END" at position 0,
  // typing 'e' stores 'E'.
  if (!ch && cursor_ < end_word_.size() && raise_case(c) == end_word_[cursor_]) ch = end_word_[cursor_];
  if (!ch) return EditOutcome::kRefused;
  if (insert)
    for (size_t i = edit_.size() - 1; i > cursor_; --i) at(i) = at(i - 1);
  at(cursor_) = *ch;
  changed_ = true;
  // At the last editable position the cursor stays put.
  if (cursor_ + 1 == edit_.size()) return EditOutcome::kFilled;
  ++cursor_;
  return EditOutcome::kDone;
}

void TextEdit::left() {
  if (cursor_ > 0) --cursor_;
}

void TextEdit::right() {
  if (cursor_ + 1 < edit_.size()) ++cursor_;
}

void TextEdit::home() { cursor_ = 0; }

void TextEdit::end() {
  size_t last = edit_.size();
  while (last > 0 && at(last - 1) == ' ') --last;
  // With five positions holding "AB   ", last is 2 and the cursor lands on the first blank. When
  // no position is blank it lands on the last one.
  cursor_ = edit_.empty() ? 0 : (last < edit_.size() ? last : edit_.size() - 1);
}

void TextEdit::del() {
  if (edit_.empty()) return;
  for (size_t i = cursor_; i + 1 < edit_.size(); ++i) at(i) = at(i + 1);
  // The vacated last position becomes blank.
  at(edit_.size() - 1) = ' ';
  changed_ = true;
}

void TextEdit::backspace() {
  if (cursor_ == 0) return;
  --cursor_;
  del();
}

std::string TextEdit::shown() const { return format_picture(std::string_view(stored_), picture_); }

// The slot's index in slots_ serves as the offset.
int TextEdit::cursor_offset() const { return edit_.empty() ? 0 : static_cast<int>(edit_[cursor_]); }

}  // namespace platform
