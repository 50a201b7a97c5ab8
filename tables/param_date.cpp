/*
 * Checks a date text against the PARAM column of PARAM.DBF, which is opened in work area 9. The
 * two-character piece at position 3 is compared first, and the piece at position 1 decides only on
 * a tie.
 */
#include "tables/param_date.h"

#include <sys/stat.h>

#include <optional>

#include "platform/base/compare.h"
#include "platform/base/file_lookup.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"
#include "shell/dialogs.h"

namespace tables {
namespace {

constexpr const char* kParamFile = "PARAM.DBF";

// Characters from..from+1 (counted from 1) of a date text, or what of them it has.
std::string piece(const std::string& date, std::size_t from) {
  // A date shorter than `from` gives a short or empty piece instead of throwing; "05" gives "" for
  // `from` 3.
  return from - 1 < date.size() ? date.substr(from - 1, 2) : std::string();
}

}  // namespace

bool TESTAPARAM(platform::Runtime& rt, const std::string& DATA) {
  // Area 9 is selected before the file test, so a missing file also closes whatever area 9 held.
  rt.tables.select(9);
  struct stat st {};
  if (::stat(platform::find_file(kParamFile).c_str(), &st) != 0) {
    rt.tables.close();
    shell::MENSAGEM(rt, 23, 10, "ARQUIVO PARAM NAO ENCONTRADO..");
    return false;
  }
  const std::optional<std::string> PARAM = platform::with_error_dialog(
      rt,
      [&]() -> std::optional<std::string> {
        if (!rt.tables.open(kParamFile)) return std::nullopt;
        return rt.tables.table().text("PARAM");
      },
      platform::kAllowRetry | platform::kAllowDefault, std::optional<std::string>());
  if (!PARAM) {
    // in_use() tells a file held by another process apart from the dialog's Default, which leaves
    // nothing open and shows no further message.
    if (rt.tables.in_use()) shell::MENSAGEM(rt, 23, 10, "ARQUIVO PARAM EM USO POR OUTRO PROCESSO");
    return false;
  }
  // Example: DATA "1224" against PARAM "0125" compares "24" with "25" and gives false.
  const std::string major = piece(DATA, 3), reference_major = piece(*PARAM, 3);
  if (platform::text_less(major, reference_major)) return false;
  if (platform::text_equals(major, reference_major) &&
      platform::text_less(piece(DATA, 1), piece(*PARAM, 1)))
    return false;
  return true;
}

}  // namespace tables
