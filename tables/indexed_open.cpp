/*
 * Opens a table with its index files after checking that the files exist. ABREARQ makes its
 * arguments visible as ARQUIVO and INDICE1-3 for "&" substitution, checks the table file and the
 * highest given index file, and offers to go on when that index is missing. open_with_indexes then
 * opens the table and attaches each index through the error dialog. The result is nullopt when the
 * table file is missing or no index is given, otherwise whether the table opened.
 */
#include "tables/indexed_open.h"

#include <sys/stat.h>

#include <array>
#include <vector>

#include "platform/base/file_lookup.h"
#include "platform/run/error_dialog.h"
#include "platform/run/names.h"
#include "platform/run/runtime.h"
#include "shell/dialogs.h"

namespace tables {
namespace {

using platform::Runtime;

// Found in any letter case, as the table engine finds the file it then opens.
bool file_exists(const std::string& name) {
  struct stat st {};
  // Requiring a regular file means a folder with the table's name counts as missing.
  return ::stat(platform::find_file(name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens the table in the lowest-numbered free work area and attaches the index files;
// `left_out` (when not empty) is a missing file that the user chose to go on without.
// False when the table could not be opened; the work areas are then as they were.
bool open_with_indexes(Runtime& rt, const std::string& table_file,
                       const std::vector<std::string>& index_files, const std::string& left_out) {
  const int previous = rt.tables.selected();
  const bool open = platform::with_error_dialog(
      rt,
      [&] {
        rt.tables.select(0);
        return rt.tables.open(table_file);
      },
      platform::kAllowRetry | platform::kAllowDefault, false);
  if (!open) {
    // in_use is read while the failed work area is still selected, before the previous one is
    // restored.
    const bool in_use = rt.tables.in_use();
    rt.tables.select(previous);
    if (in_use) shell::MENSAGEM(rt, 23, 10, "ARQUIVO " + table_file + " EM USO POR OUTRO PROCESSO");
    return false;
  }
  for (const std::string& index : index_files) {
    // A Default in one index's error dialog leaves that index off but keeps the table and the
    // other indexes open.
    if (index == left_out) continue;
    platform::with_error_dialog(
        rt, [&] { rt.tables.table().open_index(index); },
        platform::kAllowRetry | platform::kAllowDefault);
  }
  return true;
}

}  // namespace

std::optional<bool> ABREARQ(Runtime& rt, const std::string& ARQUIVO,
                            const std::optional<std::string>& INDICE1,
                            const std::optional<std::string>& INDICE2,
                            const std::optional<std::string>& INDICE3) {
  platform::Names::Scope scope(rt.names);
  const std::array<const std::optional<std::string>*, 3> given = {&INDICE1, &INDICE2, &INDICE3};
  scope.own("ARQUIVO", ARQUIVO);
  for (std::size_t i = 0; i < given.size(); ++i)
    scope.own("INDICE" + std::to_string(i + 1),
              *given[i] ? platform::Value(**given[i]) : platform::Value());

  const std::string table_file = ARQUIVO + ".DBF";
  if (!file_exists(table_file)) {
    shell::MENSAGEM(rt, 23, 10, "ARQUIVO " + ARQUIVO + " NAO ENCONTRADO..");
    return std::nullopt;
  }
  if (!INDICE1) {
    // Opened with no index, and nullopt is returned whether the open succeeded or not.
    open_with_indexes(rt, table_file, {}, {});
    return std::nullopt;
  }

  // In each pattern the first "." ends the name and the second starts the extension; for example,
  // INDICE2 "PRECO" gives "PRECO.NTX".
  static constexpr std::array<const char*, 3> kTested = {"&indice1..NTX", "&INDICE2..NTX",
                                                         "&indice3..NTX"};
  static constexpr std::array<const char*, 3> kAdvice = {
      "EXECUTAR ROTINA DE REINDEXACAO.. ANTES DE CONTINUAR",
      "EXECUTAR ROTINA DE INDEXACAO.. ANTES DE CONTINUAR",
      "EXECUTAR ROTINA DE REINDEXACAO.. ANTES DE CONTINUAR"};
  // Only the highest given index is checked for existence. The loop stops at the first absent
  // argument, so with INDICE1 and INDICE3 but no INDICE2 only INDICE1's file is attached.
  const std::size_t highest = INDICE3 ? 2 : INDICE2 ? 1 : 0;
  std::vector<std::string> index_files;
  for (std::size_t i = 0; i <= highest && *given[i]; ++i)
    index_files.push_back(**given[i] + ".NTX");
  const std::string tested = platform::substitute(rt.names, kTested[highest]);

  // When the checked file exists, the lower index files are not checked here; a missing one
  // reaches the error dialog during the open.
  if (file_exists(tested)) return open_with_indexes(rt, table_file, index_files, {});

  shell::MENSAGEM(rt, 23, 10, "ARQUIVO INDICE " + **given[highest] + " NAO ENCONTRADO");
  shell::MENSAGEM(rt, 23, 10, kAdvice[highest]);
  // "Nao" or Esc gives false and opens nothing. "Sim" opens the table without the missing index
  // file.
  if (shell::CONFIRMA(rt, "REINDEXA AGORA?") != 1) return false;
  return open_with_indexes(rt, table_file, index_files, tested);
}

}  // namespace tables
