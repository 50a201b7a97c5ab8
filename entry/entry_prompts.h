// The one-field questions of the price entry, each a modal read of one field drawn in the
// enhanced colour one column after its label.
#pragma once

#include <string>
#include <string_view>

#include "platform/run/runtime.h"

namespace entry {

// "PROPOSTA :" at row 3, column 27 and the number under "@R X999/99" at column 38, showing
// `prop`. False when the contractor leaves: the read ended with Esc, or the number is blank.
bool ask_proposal(platform::Runtime& rt, std::string& prop);

// A modal read of one number field under `picture` at (row, col), showing `value`. Esc
// ends the read with `value` put back at `before` and shown so: the value the field held
// before the user typed anything in this item or group. A field read again after its value
// was refused shows the refused value, yet Esc still gets back to `before`.
void read_number(platform::Runtime& rt, int row, int col, double& value, std::string_view picture,
                 double before);

// A rate prompt at `row`, column 27: the label and, one column after it, the new rate
// under "@E ###.##". Esc puts the rate back at `before` (the group's preset).
void ask_rate(platform::Runtime& rt, int row, const std::string& label, double& rate,
              double before);

// "ENTRE ITEM A ALTERAR   (OU FIM)" at row `lint` + 2 and "Composicao.: " at row `lint` + 4,
// column 27, with the 13-character code field under "#############" at column 41, which
// also admits the end word "FIM". Esc leaves the code as it was shown.
void ask_composition(platform::Runtime& rt, int lint, std::string& code);

// Whether the code asks to end the entry: its first three characters are exactly "FIM".
bool is_end_word(const std::string& code);

// "DADOS OK(S/N)? " at row 23, column 50 and a one-character "!" field at column 66, asked
// again until the answer is "S" or "N" (Esc and any other answer bring the question back).
// True for "S".
bool confirm_data(platform::Runtime& rt);

// A message at row 20, column 3, then a wait for any key.
void show_failure(platform::Runtime& rt, const std::string& text);

// A message at row 23, column 3 and a wait for any key; the row is put back as it was
// before the message when `restore` is set.
void show_message_row(platform::Runtime& rt, const std::string& text, bool restore);

}  // namespace entry
