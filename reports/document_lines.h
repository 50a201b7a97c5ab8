// The texts of the document listing ("anexod.doc"): its page header, item lines, total
// lines and the overhead-rate groups of its end section. Each text is given with the
// printer column it is placed at; the printer channel turns the positions into bytes.
// Amounts, quantities and item rates carry a decimal comma and thousands dots; the header's
// discount and the rates inside the group labels a decimal point and no separators.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "platform/run/printer_channel.h"
#include "reports/item_row.h"
#include "reports/listing_pictures.h"
#include "tables/money.h"

namespace reports {

// --- page header, rows 1 to 7 (row 0 and row 6 stay empty) ---
// Rows 1 and 4: 60 dashes at column 2.
const std::string& doc_dashes();
// Row 2, column 2: "DATA : " and the date.
std::string doc_date_line(std::string_view today);
// Row 5, column 2: the budget as stored and the discount, PERCENTUAL with its sign
// reversed in 6 columns with 2 decimals (no sign for zero, asterisks when it does not fit),
// then "%".
std::string doc_budget_line(std::string_view ORCAMENTO, double PERCENTUAL);
// Row 7, column 1: the column heading (106 characters).
const std::string& doc_heading();

// --- item line ---
// The eight fields of an item line, left to right: NORDEM at 1, COMPOSICAO at 5, UNIDADE
// at 19 (as stored), the quantity at 25, the unit price at 41, the total without overhead
// at 61, the rate at 81 and the total with overhead at 89. The numbers are formatted into
// `numbers` (cleared first); the texts stay valid while it and the row do.
std::array<platform::PlacedBytes, 8> doc_item_line(const ItemRow& item,
                                                   const tables::ItemTotals& totals,
                                                   LineNumbers& numbers);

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

}  // namespace reports
