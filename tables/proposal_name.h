// The file name of a proposal's table, and the test that it exists.
//
// A proposal number is six characters as stored by its mask "@R X999/99" (the slash is not
// stored); its table is "D" + those characters as they are, blanks included, + ".DBF", in
// the current directory. The number's first position takes any character, so a name built
// from it could hold a path separator or a character the file system refuses: such a name
// is never used; it is answered with a clear message and counts as a table that does not
// exist.
#pragma once

#include <string>
#include <string_view>

namespace platform {
struct Runtime;
}

namespace tables {

// "D" + number + ".DBF".
std::string proposal_file_name(std::string_view number);

// Why the name cannot stand for a file in the current directory ("/" or "\" would reach
// another folder, a NUL or control character is refused), as a message of at most 60
// characters in code page 437; empty when the name is usable.
std::string refused_file_name(std::string_view name);

// Whether a file of that name, in any letter case, exists in the current directory. A refused name
// shows its message on row 23 from column 10 (blanking columns 10 to 69 first) and gives false, so
// the caller goes on with its own message for a missing table.
bool table_file_exists(platform::Runtime& rt, const std::string& name);

}  // namespace tables
