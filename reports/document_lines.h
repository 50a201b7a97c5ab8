// The texts of the document listing ("anexod.doc"): its page header, item lines, total
// lines and the overhead-rate groups of its end section. Each text is given with the
// printer column it is placed at; the printer channel turns the positions into bytes.
// Amounts, quantities and item rates carry a decimal comma and thousands dots; the header's
// discount and the rates inside the group labels a decimal point and no separators.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "tables/money.h"

namespace reports {

// A text and the printer column it starts at.
struct PlacedText {
  int col = 0;
  std::string text;
};

// --- page header, rows 1 to 7 (row 0 and row 6 stay empty) ---
// Rows 1 and 4: 60 dashes at column 2.
const std::string& doc_dashes();
// Row 2, column 2: "DATA : " and the date.
std::string doc_date_line(std::string_view today);
// Row 3, column 2: the title and the page number right-aligned in 3 columns (asterisks
// from 1000 on).
std::string doc_title_line(int PAG);
// Row 5, column 2: the budget as stored and the discount, PERCENTUAL with its sign
// reversed in 6 columns with 2 decimals (no sign for zero, asterisks when it does not fit),
// then "%".
std::string doc_budget_line(std::string_view ORCAMENTO, double PERCENTUAL);
// Row 7, column 1: the column heading (106 characters).
const std::string& doc_heading();

// --- item line ---
// The eight fields of an item line, left to right: NORDEM at 1, COMPOSICAO at 5, UNIDADE
// at 19 (as stored), the quantity at 25, the unit price at 41, the total without overhead
// at 61, the rate at 81 and the total with overhead at 89.
std::array<PlacedText, 8> doc_item_line(std::string_view NORDEM, std::string_view COMPOSICAO,
                                        std::string_view UNIDADE, double QUANTIDADE, double VALOR,
                                        double BDIN, const tables::ItemTotals& totals);

// --- total lines: the label at column 41, the amount at column 69 ---
inline constexpr int kDocLabelCol = 41;
inline constexpr int kDocAmountCol = 69;
// The amount of a total line, under "@E ###,###,###,###.##".
std::string doc_amount(double value);

extern const char* const kDocBudgetTotal;    // "TOTAL ORCAMENTO         :"
extern const char* const kDocTotalWithout;   // "TOTAL GERAL s/BDI       :"
extern const char* const kDocOverheadTotal;  // "BDI Total               : "
extern const char* const kDocTotalWith;      // "TOTAL GERAL c/BDI       :"
// The label of overhead-rate group g (0 to 2) with its rate: "BDI Padrao       (",
// "BDI Diferenciado (" or "BDI Fantasma     (", the rate text, "): ".
std::string doc_group_label(int g, double rate);
// A group's rate as text: 6 characters with 2 decimals and a point, trimmed ("25.00").
std::string doc_rate_text(double rate);

// The three overhead-rate groups of the end section: the first three distinct BDIN values
// in the order the rows are given (a third is taken only after a second), each with the sum
// of its items' overheads (the overhead of the Item totals). A group without a rate has the rate 0,
// which only a row with a zero rate, and so a zero overhead, can match; rows of a fourth rate
// belong to no group.
class DocRateGroups {
 public:
  void add(double BDIN, double overhead);

  double rate(int g) const { return rate_[static_cast<size_t>(g)]; }
  double sum(int g) const { return sum_[static_cast<size_t>(g)]; }

 private:
  std::array<double, 3> rate_{};
  std::array<bool, 3> taken_{};
  std::array<double, 3> sum_{};
};

}  // namespace reports
