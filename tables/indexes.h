// The two index files of the proposal tables, in the current directory, one pair for all
// proposals, and building or choosing them with the error dialog for a failure.
#pragma once

#include <initializer_list>

namespace platform {
struct Runtime;
}

namespace tables {

struct IndexFile {
  const char* file;  // ".ntx" is added
  const char* key;   // the key text, recorded in the file as written here
};

inline constexpr IndexFile kIndice{"indice", "orcamento+nordem+composicao"};
inline constexpr IndexFile kCompi{"compi", "composicao+orcamento+nordem"};

// Builds the index on the table of the current work area (the file created or
// overwritten): it becomes the only open index and the active order, and its first row
// becomes current. A failure (the file held by another process, the directory not
// writable, no table open) goes to the error dialog: Retry builds again, Default goes on
// without it. True when the index was built.
bool build_index(platform::Runtime& rt, const IndexFile& index);

// Builds the index files one after the other as build_index() does, from one pass over the
// table: the last one becomes the only open index and the active order. A failure goes to
// the error dialog as above: Retry builds them all again, Default goes on without the
// rest. True when every index was built.
bool build_indexes(platform::Runtime& rt, std::initializer_list<IndexFile> indexes);

// Makes the index file the active order of the current work area: the area's index files
// are closed and this one is opened, and its first row becomes current. A failure goes to
// the error dialog as above. True when the index is active.
bool use_index(platform::Runtime& rt, const IndexFile& index);

}  // namespace tables
