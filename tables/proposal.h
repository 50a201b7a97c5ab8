// Opening a table with the retry question while another process holds it, and locking the
// current row with a timed retry.
#pragma once

#include <string>

namespace platform {
struct Runtime;
}

namespace tables {

// Opens the table named VR_ARQUIVO in the current work area, first closing what is open
// there (with its index files), exclusively, with no index and the first row current.
// True when the table is open. While another process holds the file it asks on row 23
// "Arquivo sendo usado. Repete (S/N)? " with a one-character answer at column 47 (Enter,
// Esc, "S" or "s" try again; any other character gives up, returning false with the work
// area empty), and blanks row 23, columns 10 to 59, after each answer. Any other open
// failure goes to the error dialog (Retry opens again; Default returns false with the work
// area empty).
bool ABRE(platform::Runtime& rt, const std::string& VR_ARQUIVO);

// Locks the current row of the table open in the current work area, trying once per
// started half second of VR_TEMPO, with a wait of at most half a second (ended and
// discarded by a key, bound keys not run) after each refused try. True when the lock is
// held; false when the time ran out, at once when VR_TEMPO is 0 or less. A table opened
// exclusively grants the lock at the first try. With no table open no lock is granted.
bool BLOQUEIA(platform::Runtime& rt, double VR_TEMPO);

}  // namespace tables
