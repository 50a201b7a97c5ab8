// The money rule and the item totals that every amount of the system is computed with.
#pragma once

namespace platform {
class Table;
}

namespace tables {

// Cuts an amount: NUMERO - 0.499 / 10^DECIMAIS, written as fixed-width text of TAMANHO
// characters with DECIMAIS decimals and read back as a number (an amount that does not fit
// gives 0; never a negative zero). With 2 decimals a positive amount keeps its cents,
// rising one cent only when the rest is 0.00999 or more. Always called with 18 and 2.
double TRUNCAR(double NUMERO, int TAMANHO, int DECIMAIS);

struct ItemTotals {
  double without_overhead = 0;  // TRUNCAR(VALOR x QUANTIDADE, 18, 2)
  double overhead = 0;          // TRUNCAR(without_overhead x BDIN / 100, 18, 2)
  double with_overhead = 0;     // their sum, not cut again
};

// The totals of one item from its unit price, quantity and new overhead rate.
ItemTotals item_totals(double VALOR, double QUANTIDADE, double BDIN);
// The totals of the current row of a proposal table (its VALOR, QUANTIDADE and BDIN).
ItemTotals item_totals(const platform::Table& row);

}  // namespace tables
