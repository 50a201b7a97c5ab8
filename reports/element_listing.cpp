/*
 * Prints a page-headed listing of the current table's rows through the printer channel. Each
 * printed name is read by read_name, as a column or else a visible variable. The line counter L
 * lives in rt.names, so IMPRIMELEM and PROCCAB share it: PROCCAB resets it to 8, and each row adds
 * 2. Every name is checked before anything is printed, and Names::Scope limits the variables the
 * call assigns to its own lifetime unless the caller can see them.
 */
#include "reports/element_listing.h"

#include <string>
#include <string_view>

#include "platform/base/blanks.h"
#include "platform/base/format.h"
#include "platform/forms/picture.h"
#include "platform/run/names.h"
#include "platform/run/printer_channel.h"
#include "platform/table/table.h"

namespace reports {

using platform::Runtime;
using platform::Value;

namespace {

constexpr int kLastLine = 58;

// Where each name of a row is printed.
struct RowName {
  const char* name;
  int col;
};
constexpr RowName kRowNames[] = {
    {"CODELEM", 3}, {"DELEM", 16}, {"UELEM", 63}, {"VELEM", 73}, {"COMENT", 97}};

// A value as it is printed: a text as it stands, a logical as T or F, a number as its
// decimal text. VELEM goes under its picture instead (value_text below).
std::string plain_text(const Value& v) {
  if (v.is_text()) return v.text();
  if (v.is_logical()) return v.logical() ? "T" : "F";
  if (v.is_number()) {
    // Four decimals, then trailing zeros are dropped: 12.5 gives "12.5000", then "12.5"; 3 gives
    // "3.", then "3".
    std::string out(platform::trim_left(platform::format_fixed(v.number(), 20, 4)));
    while (out.back() == '0') out.pop_back();
    if (out.back() == '.') out.pop_back();
    return out;
  }
  return {};
}

std::string value_text(std::string_view name, const Value& v) {
  constexpr std::string_view kValuePicture = "999,999,999,999.9999";
  if (name != "VELEM") return plain_text(v);
  if (v.is_number()) return platform::format_picture(v.number(), kValuePicture);
  // A VELEM that is not a number goes through the text form of the same picture.
  return platform::format_picture(plain_text(v), kValuePicture);
}

// The first name the listing cannot read, empty when every one can be.
std::string unreadable_name(const Runtime& rt) {
  for (const RowName& n : kRowNames)
    if (platform::read_name(rt, n.name).is_nothing()) return n.name;
  // MA must be text because PROCCAB takes substrings of it.
  if (!platform::read_name(rt, "MA").is_text()) return "MA";
  return {};
}

int current_line(const Runtime& rt) {
  const Value* L = rt.names.find("L");
  return L ? static_cast<int>(L->number()) : 0;
}

std::string variable_text(const Runtime& rt, std::string_view name) {
  const Value* v = rt.names.find(name);
  return v ? v->text() : std::string();
}

void print_row(Runtime& rt) {
  const int L = current_line(rt);
  for (const RowName& n : kRowNames)
    rt.printer.say(L, n.col, value_text(n.name, platform::read_name(rt, n.name)));
}

}  // namespace

void IMPRIMELEM(Runtime& rt) {
  platform::Names::Scope scope(rt.names);
  platform::Table* table = rt.tables.current();
  if (table) table->go_top();
  // L is set even when nothing is printed.
  rt.names.assign("L", 1);
  if (!table || table->eof()) return;

  rt.screen.put(19, 10, "ATENCAO !  VERIFIQUE SE A IMPRESSORA ESTA LIGADA");
  rt.screen.put(20, 10, " TECLE \"ENTER\" QUANDO PRONTO ");
  rt.keys.wait_key();
  if (const std::string name = unreadable_name(rt); !name.empty()) {
    rt.screen.put(23, 10, "Listagem de elementos sem " + name + "!!!");
    rt.keys.wait_key();
    return;
  }
  rt.screen.put(23, 10, "IMPRIMINDO ...                 ");

  rt.printer.set_echo(true);
  rt.printer.set_device_printer(true);
  rt.names.assign("TITULO", "LISTAGEM CRITICA DO MOV. DE ELEMENTARES");
  rt.names.assign("TITULO1",
                  "COD.ELEM       DESCRICAO                                    UNIDADE       "
                  "VALOR                COMENTARIO");
  PROCCAB(rt);
  while (!table->eof()) {
    print_row(rt);
    // L is read again because PROCCAB resets it through the same variable: a row on 58 makes L 60,
    // which is past 58, so the next page starts at 8.
    rt.names.assign("L", current_line(rt) + 2);
    if (current_line(rt) > kLastLine) PROCCAB(rt);
    table->skip();
  }
  rt.printer.set_echo(false);
  rt.printer.set_device_printer(false);
  // No eject follows the last row; end_listing completes the listing on its target.
  rt.printer.end_listing();
}

void PROCCAB(Runtime& rt) {
  platform::Names::Scope scope(rt.names);
  const std::string hyphens(131, '-');
  // The eject puts the head at row 0 before header rows 1 to 6, and L = 8 places the first row
  // below the heading.
  rt.printer.eject();
  rt.names.assign("L", 8);
  const std::string MA = platform::read_name(rt, "MA").text();
  rt.printer.say(1, 1, hyphens);
  rt.printer.say(2, 30, " D R U X  -  VALTREMA");
  // An MA shorter than 2 is used whole on both sides: "7" gives "7/7", and an empty MA gives "/".
  rt.printer.say(2, 100, MA.substr(0, 2) + "/" + MA.substr(MA.size() < 2 ? 0 : MA.size() - 2));
  rt.printer.say(3, 5, variable_text(rt, "TITULO"));
  rt.printer.say(3, 70, "***  BRELMONTO  ***");
  rt.printer.say(4, 1, hyphens);
  rt.printer.say(6, 1, variable_text(rt, "TITULO1"));
}

}  // namespace reports
