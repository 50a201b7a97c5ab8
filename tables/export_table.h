// The spreadsheet export table: one character column DRUX of 130 characters, no index, no
// memo file; one row per line of the listing.
#pragma once

#include <string>

namespace platform {
struct Runtime;
}

namespace tables {

// Creates the export table under the name its caller keeps in ARQUIVO1 (".dbf" added when
// the name has no extension), emptying a file of that name: 67 bytes, the header dated
// today, no rows. The table is left closed; no work area changes. When the file cannot be
// created the error dialog offers Retry (create again) and Default (give it up: false, and
// no part of a table is left under the name). True when the table was created.
bool CRIASTRU(platform::Runtime& rt, const std::string& ARQUIVO1);

}  // namespace tables
