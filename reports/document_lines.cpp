#include "reports/document_lines.h"

#include "platform/base/format.h"
#include "platform/forms/picture.h"
#include "reports/listing_pictures.h"
#include "reports/overhead_groups.h"

namespace reports {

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

std::array<platform::PlacedBytes, 8> doc_item_line(const ItemRow& item,
                                                   const tables::ItemTotals& totals,
                                                   LineNumbers& numbers) {
  numbers.clear();
  return {{{1, item.NORDEM},
           {5, item.COMPOSICAO},
           {19, item.UNIDADE},
           {25, numbers.add(item.QUANTIDADE, quantity_picture())},
           {41, numbers.add(item.VALOR, document_amount_picture())},
           {61, numbers.add(totals.without_overhead, document_amount_picture())},
           {81, numbers.add(item.BDIN, rate_picture())},
           {89, numbers.add(totals.with_overhead, document_amount_picture())}}};
}

std::string doc_amount(double value) {
  return platform::format_picture(value, document_amount_picture());
}

std::string doc_group_label(int g, double rate) {
  static const char* const kLabels[3] = {"BDI Padrao       (", "BDI Diferenciado (",
                                         "BDI Fantasma     ("};
  return kLabels[g] + rate_text(rate) + "): ";
}

}  // namespace reports
