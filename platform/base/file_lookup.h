// Finding a file by its name in any letter case. Proposals arrive from systems whose file
// names ignore case, so "DA00126.DBF" may stand in the folder as "da00126.dbf" or
// "Da00126.Dbf"; every file the program looks for by name is found through here and then
// used under its own name (nothing is renamed or copied).
#pragma once

#include <string>

namespace platform {

// The name under which the file `name` stands: `name` itself when a file of exactly that
// name exists (the exact name wins over its twins in other cases) or when no entry of its
// folder answers to it; otherwise the folder's entry whose last part differs from it only in
// the case of ASCII letters, the lowest in byte order when several do. The folder part of
// `name` is taken as it stands.
std::string find_file(const std::string& name);

// Whether two file names are the same but for the case of ASCII letters.
bool same_file_name(const std::string& a, const std::string& b);

// The full path of the file `name` of the current directory, as an outside program is
// handed it ("./name" when the current directory cannot be read).
std::string full_path(const std::string& name);

// The current directory's full path ("." when it cannot be read).
std::string current_folder();

}  // namespace platform
