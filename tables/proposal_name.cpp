/*
 * Builds a proposal's table file name and tests whether the file exists. Names that a path
 * separator or a control character would make unusable are refused.
 */
#include "tables/proposal_name.h"

#include <sys/stat.h>

#include <cstdio>

#include "platform/base/cp437.h"
#include "platform/base/file_lookup.h"
#include "platform/run/runtime.h"

namespace tables {

std::string proposal_file_name(std::string_view number) {
  std::string name(1, 'D');
  // "A12345" gives "DA12345.DBF", and blanks in the number are kept.
  name.append(number).append(".DBF");
  return name;
}

std::string refused_file_name(std::string_view name) {
  for (char ch : name) {
    const auto b = static_cast<unsigned char>(ch);
    // The first refused character met decides the message.
    if (ch == '/' || ch == '\\') {
      return platform::cp437("Proposta inválida: \"") + ch +
             platform::cp437("\" nao pode estar no nome do arquivo");
    }
    if (b < 0x20 || b == 0x7F) {
      return platform::cp437("Proposta inválida: caractere de controle no nome do arquivo");
    }
  }
  return {};
}

bool table_file_exists(platform::Runtime& rt, const std::string& name) {
  const std::string refused = refused_file_name(name);
  if (!refused.empty()) {
    // The row is blanked first, so a longer earlier message leaves no trailing characters.
    rt.screen.put(23, 10, std::string(60, ' '));
    rt.screen.put(23, 10, refused);
    return false;
  }
  struct stat st {};
  // find_file resolves the name in any letter case before stat tests it.
  return ::stat(platform::find_file(name).c_str(), &st) == 0;
}

}  // namespace tables
