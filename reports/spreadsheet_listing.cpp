#include "reports/spreadsheet_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/cp437.h"
#include "platform/base/file_lookup.h"
#include "platform/base/format.h"
#include "platform/base/own_file.h"
#include "platform/print/command.h"
#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
#include "reports/item_row.h"
#include "reports/overhead_groups.h"
#include "reports/report_proposal.h"
#include "shell/dialogs.h"
#include "shell/platform_calls.h"
#include "tables/export_table.h"
#include "tables/money.h"
#include "tables/proposal.h"
#include "tables/proposal_name.h"

namespace reports {

using platform::format_fixed;
using platform::format_fixed_to;
using platform::Runtime;
using platform::Table;

namespace {

const std::string kBlankLine(100, ' ');
const std::string kColumnHeader =
    "SEQ  COMPOSICAO   UNID     QUANTIDADE                PRECO           TOTALs/BDI  BDI    "
    "TOTALc/BDI";

// Rows that GRAVANDO holds before it writes them, in bytes.
constexpr size_t kBatchBytes = 256 * 1024;

void append(Runtime& rt, XlsListing& listing, std::string_view line) {
  listing.LINHA.assign(line);
  GRAVANDO(rt, listing);
}

// The column that only this listing reads besides those the reports share.
bool has_number_column(const Table& t, const char* name) {
  const platform::Column* c = t.column(name);
  return c && (c->type == 'N' || c->type == 'F');
}

constexpr int kMoneyWidth = 17;

std::string money(double v) { return format_fixed(v, kMoneyWidth, 2); }

// Appends `blanks` blanks and the value as fixed-width text to the line.
void append_fixed(std::string& line, std::size_t blanks, double value, int width) {
  line.append(blanks, ' ');
  const std::size_t at = line.size();
  line.append(static_cast<std::size_t>(width), ' ');
  format_fixed_to(value, width, 2, line.data() + at);
}

// The item line of a row, built in `line` (its room kept from row to row).
void detail_line(std::string& line, const ItemRow& row, const tables::ItemTotals& item) {
  line.assign(row.NORDEM);
  line.append(5, ' ').append(row.COMPOSICAO);
  line.append(3, ' ').append(row.UNIDADE);
  append_fixed(line, 13, row.QUANTIDADE, 10);
  append_fixed(line, 13, row.VALOR, kMoneyWidth);
  append_fixed(line, 1, item.without_overhead, kMoneyWidth);
  append_fixed(line, 2, row.BDIN, 6);
  append_fixed(line, 0, item.with_overhead, kMoneyWidth);
}

// Every line after the confirmation, in one pass over the rows in "indice" order: the
// header, the items budget by budget, the totals and the groups. The groups are gathered in
// the same pass; they come out as a second pass over the same rows would give them. Stops
// at once when the export table could not be written and the listing was given up.
void write_listing(Runtime& rt, XlsListing& listing) {
  Table& t = rt.tables.table();
  const ItemColumns columns(t);
  OverheadGroups groups;
  double total_without_overhead = 0;  // `T1`: over the whole proposal
  double budget_total = 0;            // `T2`: totals with overhead of the current budget
  std::string ORCANT = t.text("ORCAMENTO");
  CABECXLS(rt, listing);
  for (; !t.eof() && !listing.given_up; t.skip()) {
    const ItemRow row(t, columns);
    if (row.ORCAMENTO != ORCANT) {
      append(rt, listing, "TOTAL ORCAM.........: " + money(budget_total));
      budget_total = 0;
      append(rt, listing, kBlankLine);
      ORCANT = row.ORCAMENTO;
      append(rt, listing, "NUMERO DO ORCAMENTO: " + ORCANT);
      append(rt, listing, kColumnHeader);
    }
    const tables::ItemTotals item = tables::item_totals(row.VALOR, row.QUANTIDADE, row.BDIN);
    detail_line(listing.LINHA, row, item);
    GRAVANDO(rt, listing);
    total_without_overhead += item.without_overhead;
    budget_total += item.with_overhead;
    groups.add(row.BDIN, item.overhead);
  }
  if (listing.given_up) return;

  append(rt, listing, "TOTAL ORCAM...............: " + money(budget_total));
  append(rt, listing, kBlankLine);
  append(rt, listing, kBlankLine);
  append(rt, listing, "TOTAL GERAL SEM BDI.......: " + money(total_without_overhead));
  append(rt, listing, kBlankLine);

  static const char* const kLabels[3] = {"BDI Padrao      (", "BDI Diferencial (",
                                         "BDI Fantasma    ("};
  const std::string dots = ")................: ";
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && groups.rate(i) == 0) continue;
    append(rt, listing, kLabels[i] + rate_text(groups.rate(i)) + dots + money(groups.sum(i)));
  }
  const double TOTALBDI = groups.sum(0) + groups.sum(1) + groups.sum(2);
  append(rt, listing, "Total de BDI    (" + std::string(6, ' ') + dots + money(TOTALBDI));
  append(rt, listing, kBlankLine);
  // `T3`: the grand total with overhead.
  const double total_with_overhead =
      total_without_overhead + groups.sum(0) + groups.sum(1) + groups.sum(2);
  append(rt, listing, "TOTAL GERAL COM BDI.......: " + money(total_with_overhead));
  flush_listing(rt, listing);
}

// Closes the export table (work area 2) before it is renamed. When its header cannot be
// written the error dialog says why, the table is removed and the answer is false.
bool close_export_table(Runtime& rt) {
  const std::string name = rt.tables.in(2)->file_name();
  const bool closed = platform::with_error_dialog(
      rt,
      [&] {
        rt.tables.close(2);
        return true;
      },
      platform::kAllowDefault, false);
  // Held until the failed write: the file under its name is still the table.
  std::error_code ignored;
  if (!closed) std::filesystem::remove(name, ignored);
  return closed;
}

}  // namespace

void GRAVANDO(Runtime& rt, XlsListing& listing) {
  rt.tables.select(2);
  if (listing.row_length == 0) {
    // The export table's row, looked up on the first line: the table stays the same.
    const Table& exported = rt.tables.table();
    const platform::Column* drux = exported.column("DRUX");
    if (!drux)
      throw platform::TableError("A tabela " + exported.file_name() + " nao tem a coluna DRUX.");
    size_t length = 1;
    for (const platform::Column& c : exported.columns())
      length = std::max(length, static_cast<size_t>(c.offset + c.width));
    listing.line_offset = static_cast<size_t>(drux->offset);
    listing.line_width = static_cast<size_t>(drux->width);
    listing.row_length = length;
  }
  const size_t at = listing.pending.size();
  listing.pending.append(listing.row_length, ' ');
  listing.LINHA.copy(listing.pending.data() + at + listing.line_offset,
                     std::min(listing.LINHA.size(), listing.line_width));
  rt.tables.select(1);
  if (listing.pending.size() >= kBatchBytes) flush_listing(rt, listing);
}

void flush_listing(Runtime& rt, XlsListing& listing) {
  rt.tables.select(2);
  if (!listing.given_up)
    listing.given_up = !platform::with_error_dialog(
        rt,
        [&] {
          rt.tables.table().append_rows(listing.pending);
          return true;
        },
        platform::kAllowRetry | platform::kAllowDefault, false);
  listing.pending.clear();
  rt.tables.select(1);
}

void CABECXLS(Runtime& rt, XlsListing& listing) {
  const Table& t = rt.tables.table();
  const std::string hyphens(126, '-');
  append(rt, listing, hyphens);
  append(rt, listing, "DATA : " + rt.today());
  append(rt, listing, listing_title_line(listing.PAG));
  append(rt, listing, hyphens);
  append(rt, listing,
         "NUMERO DO ORCAMENTO: " + t.text("ORCAMENTO") +
             "       Desconto: " + format_fixed(t.number("PERCENTUAL"), 6, 2));
  append(rt, listing, kColumnHeader);
  listing.PAG += 1;
}

std::string closing_note(const std::string& file, const std::string& folder) {
  const std::string head = platform::cp437("O arquivo se chamará: ") + file + " na pasta ";
  std::string place = platform::cp437_from_utf8(folder, [](char32_t) { return '?'; });
  const size_t room = head.size() < 60 ? 60 - head.size() : 0;
  if (place.size() > room) {
    const size_t keep = room > 3 ? room - 3 : 0;
    std::string tail = place.substr(place.size() - keep);
    // Start the tail at a folder boundary when there is one.
    if (const size_t slash = tail.find('/');
        slash != std::string::npos && slash > 0 && slash + 1 < tail.size())
      tail.erase(0, slash);
    place = std::string("...").substr(0, room) + tail;
  }
  return head + place;
}

void RELATXLS(Runtime& rt) {
  std::string ORC(6, ' ');
  rt.screen.clear(4, 0, 24, rt.screen.max_col());
  rt.screen.put(2, 41, "RELATXLS");
  if (!ask_report_proposal(rt, ORC)) return;

  const std::string ARQUIVO = tables::proposal_file_name(ORC);
  const std::string ARQUIVO1 = "X" + ORC + ".DBF";
  const std::string ARQFINAL = "X" + ORC + ".xls";
  // A number that would put a path separator into the names touches no file at all: why
  // stands on row 23, and the proposal counts as missing.
  if (!tables::refused_file_name(ARQUIVO).empty()) {
    tables::table_file_exists(rt, ARQUIVO);
    show_report_failure(rt, "Arquivo de proposta inexistente!!!");
    return;
  }

  // The export table is created, or emptied, before the proposal is looked for. One that
  // cannot be created or opened has had its error dialog: back to the report menu, with the
  // message only when another copy of the program holds it.
  if (!tables::CRIASTRU(rt, ARQUIVO1)) return;
  rt.tables.select(2);
  if (!tables::ABRE(rt, ARQUIVO1)) {
    if (rt.tables.in_use()) show_report_failure(rt, "Arquivo sendo usado!!!!!");
    return;
  }
  rt.tables.select(1);
  if (!open_report_proposal(rt, ORC)) return;
  if (!has_number_column(rt.tables.table(), "PERCENTUAL")) {
    show_report_failure(rt, "Proposta sem a coluna PERCENTUAL!!!");
    return;
  }
  if (!confirm_report(rt, "Cria arquivo para o EXCEL? <S> p/confirmar...")) {
    clear_report_area(rt);
    return;
  }

  // A failure of the proposal on the way (cut short by another program) goes to the error
  // dialog; the listing is then given up: the export table is neither renamed nor opened.
  // A failure of the export table (a full disk) goes to the dialog of the write; given up
  // there, the rows written so far make no listing and the table is removed.
  XlsListing listing;
  const bool written = platform::with_error_dialog(
      rt,
      [&] {
        write_listing(rt, listing);
        return true;
      },
      platform::kAllowDefault, false);
  if (listing.given_up) rt.tables.close_and_remove(2);
  if (!written || listing.given_up || !close_export_table(rt)) {
    rt.tables.select(1);
    clear_report_area(rt);
    return;
  }

  // The rename never replaces an ".xls" that is there already (the user may have edited it),
  // so the note and the opener name whichever file really holds this listing.
  shell::close_all_tables(rt);
  const std::string file = platform::rename_no_replace(ARQUIVO1, ARQFINAL) ? ARQFINAL : ARQUIVO1;
  shell::MENSAGEM(rt, 22, 10, closing_note(file, platform::current_folder()));
  clear_report_area(rt);
  platform::open_document(rt.settings.opener, platform::full_path(file));
}

}  // namespace reports
