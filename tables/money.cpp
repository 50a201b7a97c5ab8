/*
 * Computes item amounts with TRUNCAR, which cuts a value by subtracting just under half a unit of
 * the last decimal and then letting the fixed-width formatting round.
 */
#include "tables/money.h"

#include <cmath>
#include <string>

#include "platform/base/format.h"
#include "platform/table/table.h"

namespace tables {

double TRUNCAR(double NUMERO, int TAMANHO, int DECIMAIS) {
  // With 2 decimals VALTRUNC is 0.00499, so 10.126 becomes 10.12101 and formats as "10.12".
  const double VALTRUNC = 0.499 / std::pow(10.0, DECIMAIS);
  const std::string CARACT = platform::format_fixed(NUMERO - VALTRUNC, TAMANHO, DECIMAIS);
  const double NUMBER = platform::text_to_number(CARACT);
  // The comparison with 0 turns a negative zero read back from "-0.00" into plain 0.0.
  return NUMBER == 0 ? 0.0 : NUMBER;
}

ItemTotals item_totals(double VALOR, double QUANTIDADE, double BDIN) {
  ItemTotals t;
  t.without_overhead = TRUNCAR(VALOR * QUANTIDADE, 18, 2);
  t.overhead = TRUNCAR(t.without_overhead * BDIN / 100, 18, 2);
  // Both parts already have two decimals, so their sum is not cut again.
  t.with_overhead = t.without_overhead + t.overhead;
  return t;
}

ItemTotals item_totals(const platform::Table& row) {
  return item_totals(row.number("VALOR"), row.number("QUANTIDADE"), row.number("BDIN"));
}

}  // namespace tables
