/*
 * Builds the fixed texts of the document listing and the printer columns of its item fields. The
 * three numeric pictures are parsed once, on first use, and shared by every item line and total.
 * The total labels are constants, and the header parts are either static strings or strings built
 * from the current budget and date.
 */
#include "reports/document_lines.h"

#include "platform/base/format.h"
#include "platform/forms/picture.h"
#include "reports/overhead_groups.h"

namespace reports {

namespace {

// The pictures, parsed once: a listing writes them on every item line.
const platform::NumericPicture& quantity_picture() {
  // A function-local static is initialized once, on the first call.
  static const auto p = platform::NumericPicture::parse("@E ##,###,###.##");
  return p;
}
const platform::NumericPicture& amount_picture() {
  static const auto p = platform::NumericPicture::parse("@E ###,###,###,###.##");
  return p;
}
const platform::NumericPicture& rate_picture() {
  static const auto p = platform::NumericPicture::parse("@E ###.##");
  return p;
}

}  // namespace

const char* const kDocBudgetTotal = "TOTAL ORCAMENTO         :";
const char* const kDocTotalWithout = "TOTAL GERAL s/BDI       :";
const char* const kDocOverheadTotal = "BDI Total               : ";
const char* const kDocTotalWith = "TOTAL GERAL c/BDI       :";

const std::string& doc_dashes() {
  static const std::string dashes(60, '-');
  return dashes;
}

std::string doc_date_line(std::string_view today) { return "DATA : " + std::string(today); }

std::string doc_budget_line(std::string_view ORCAMENTO, double PERCENTUAL) {
  std::string line = "NUMERO DO ORCAMENTO: ";
  line.append(ORCAMENTO);
  line += "       Desconto: ";
  // The sign is reversed, so a stored PERCENTUAL of 12.5 appears as -12.50.
  line += platform::format_fixed(-PERCENTUAL, 6, 2);
  line += '%';
  return line;
}

const std::string& doc_heading() {
  static const std::string heading =
      "SEQ  COMPOSICAO   UNID     QUANTIDADE                PRECO           TOTALsBDI   BDI"
      "             TOTALcBDI";
  return heading;
}

std::array<PlacedText, 8> doc_item_line(std::string_view NORDEM, std::string_view COMPOSICAO,
                                        std::string_view UNIDADE, double QUANTIDADE, double VALOR,
                                        double BDIN, const tables::ItemTotals& totals) {
  // The picture templates are 13, 18 and 6 characters long: the quantity at 25 ends before 41,
  // each amount ends before the field 20 columns further on, and the rate at 81 ends before 89.
  return {{{1, std::string(NORDEM)},
           {5, std::string(COMPOSICAO)},
           {19, std::string(UNIDADE)},
           {25, platform::format_picture(QUANTIDADE, quantity_picture())},
           {41, platform::format_picture(VALOR, amount_picture())},
           {61, platform::format_picture(totals.without_overhead, amount_picture())},
           {81, platform::format_picture(BDIN, rate_picture())},
           {89, platform::format_picture(totals.with_overhead, amount_picture())}}};
}

std::string doc_amount(double value) { return platform::format_picture(value, amount_picture()); }

std::string doc_group_label(int g, double rate) {
  static const char* const kLabels[3] = {"BDI Padrao       (", "BDI Diferenciado (",
                                         "BDI Fantasma     ("};
  // g picks the label directly; rate_text gives the rate placed between the parentheses.
  return kLabels[g] + rate_text(rate) + "): ";
}

}  // namespace reports
