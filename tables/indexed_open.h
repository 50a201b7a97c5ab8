// Opening a table with its index files in a new work area, after checking that the files
// are there.
#pragma once

#include <optional>
#include <string>

namespace platform {
struct Runtime;
}

namespace tables {

// Opens ARQUIVO + ".DBF" (current directory) exclusively in the lowest-numbered free work
// area, which becomes the current one, with the index files INDICE1, INDICE2, INDICE3 +
// ".NTX" (given from the first on) attached in that order; the first attached controls the
// order and the table stands at its first key. The four names are this routine's own
// variables while it runs.
// - Table file missing: "ARQUIVO " + ARQUIVO + " NAO ENCONTRADO.." with MENSAGEM at row 23,
//   column 10; returns nothing, nothing opened.
// - No index name: opens without index and returns nothing.
// - Only the highest-numbered index file given is tested. When it is missing: two messages
//   with MENSAGEM at row 23, column 10 ("ARQUIVO INDICE " + its name + " NAO ENCONTRADO",
//   then the advice to index again), then CONFIRMA "REINDEXA AGORA?": "Sim" opens as above
//   without that index and returns true; "Nao" or Esc return false with nothing opened.
// - True when the table was opened with its indexes. An index file below the tested one that
//   cannot be attached goes to the error dialog (Retry attaches again, Default leaves it
//   out). A table held by another process is said with MENSAGEM at row 23, column 10, and an
//   invalid one goes to the error dialog (Retry, Default); both return false with the work
//   areas as they were.
std::optional<bool> ABREARQ(platform::Runtime& rt, const std::string& ARQUIVO,
                            const std::optional<std::string>& INDICE1 = std::nullopt,
                            const std::optional<std::string>& INDICE2 = std::nullopt,
                            const std::optional<std::string>& INDICE3 = std::nullopt);

}  // namespace tables
