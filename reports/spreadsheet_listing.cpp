#include "reports/spreadsheet_listing.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/base/cp437.h"
#include "platform/base/file_lookup.h"
#include "platform/base/format.h"
#include "platform/print/command.h"
#include "platform/run/error_dialog.h"
#include "platform/table/table.h"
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
using platform::Runtime;
using platform::Table;

namespace {

const std::string kBlankLine(100, ' ');
const std::string kColumnHeader =
    "SEQ  COMPOSICAO   UNID     QUANTIDADE                PRECO           TOTALs/BDI  BDI    "
    "TOTALc/BDI";

// Rows that GRAVANDO holds before it writes them, in bytes.
constexpr size_t kBatchBytes = 256 * 1024;

void append(Runtime& rt, XlsListing& run, std::string line) {
  run.LINHA = std::move(line);
  GRAVANDO(rt, run);
}

// The column that only this listing reads besides those the reports share.
bool has_number_column(const Table& t, const char* name) {
  const platform::Column* c = t.column(name);
  return c && (c->type == 'N' || c->type == 'F');
}

std::string money(double v) { return format_fixed(v, 17, 2); }

std::string detail_line(const Table& t, const tables::ItemTotals& item) {
  std::string line = t.text("NORDEM");
  line.append(5, ' ').append(t.text("COMPOSICAO"));
  line.append(3, ' ').append(t.text("UNIDADE"));
  line.append(13, ' ').append(format_fixed(t.number("QUANTIDADE"), 10, 2));
  line.append(13, ' ').append(money(t.number("VALOR")));
  line.append(1, ' ').append(money(item.without_overhead));
  line.append(2, ' ').append(format_fixed(t.number("BDIN"), 6, 2));
  line.append(money(item.with_overhead));
  return line;
}

// Every line after the confirmation, in one pass over the rows in "indice" order: the
// header, the items budget by budget, the totals and the groups. The groups are gathered in
// the same pass; they come out as a second pass over the same rows would give them.
void write_listing(Runtime& rt) {
  Table& t = rt.tables.table();
  XlsListing run;
  OverheadGroups groups;
  double T1 = 0, T2 = 0;
  std::string ORCANT = t.text("ORCAMENTO");
  CABECXLS(rt, run);
  for (; !t.eof(); t.skip()) {
    std::string orcamento = t.text("ORCAMENTO");
    if (orcamento != ORCANT) {
      append(rt, run, "TOTAL ORCAM.........: " + money(T2));
      T2 = 0;
      append(rt, run, kBlankLine);
      append(rt, run, "NUMERO DO ORCAMENTO: " + orcamento);
      ORCANT = std::move(orcamento);
      append(rt, run, kColumnHeader);
    }
    const tables::ItemTotals item = tables::item_totals(t);
    append(rt, run, detail_line(t, item));
    T1 += item.without_overhead;
    T2 += item.with_overhead;
    groups.add(t.number("BDIN"), item.overhead);
  }

  append(rt, run, "TOTAL ORCAM...............: " + money(T2));
  append(rt, run, kBlankLine);
  append(rt, run, kBlankLine);
  append(rt, run, "TOTAL GERAL SEM BDI.......: " + money(T1));
  append(rt, run, kBlankLine);

  static const char* const kLabels[3] = {"BDI Padrao      (", "BDI Diferencial (",
                                         "BDI Fantasma    ("};
  const std::string dots = ")................: ";
  for (int i = 0; i < 3; ++i) {
    if (i > 0 && groups.rate(i) == 0) continue;
    append(rt, run,
           kLabels[i] + rate_text(groups.rate(i)) + dots + money(groups.sum(i)));
  }
  const double TOTALBDI = groups.sum(0) + groups.sum(1) + groups.sum(2);
  append(rt, run, "Total de BDI    (" + std::string(6, ' ') + dots + money(TOTALBDI));
  append(rt, run, kBlankLine);
  const double T3 = T1 + groups.sum(0) + groups.sum(1) + groups.sum(2);
  append(rt, run, "TOTAL GERAL COM BDI.......: " + money(T3));
  flush_listing(rt, run);
}

}  // namespace

void GRAVANDO(Runtime& rt, XlsListing& run) {
  rt.tables.select(2);
  const Table& exported = rt.tables.table();
  const platform::Column* drux = exported.column("DRUX");
  if (!drux)
    throw platform::TableError("A tabela " + exported.file_name() + " nao tem a coluna DRUX.");
  size_t length = 1;
  for (const platform::Column& c : exported.columns())
    length = std::max(length, static_cast<size_t>(c.offset + c.width));
  std::string row(length, ' ');
  const auto width = static_cast<size_t>(drux->width);
  row.replace(static_cast<size_t>(drux->offset), std::min(run.LINHA.size(), width), run.LINHA, 0,
              width);
  run.pending += row;
  rt.tables.select(1);
  if (run.pending.size() >= kBatchBytes) flush_listing(rt, run);
}

void flush_listing(Runtime& rt, XlsListing& run) {
  rt.tables.select(2);
  platform::with_error_dialog(
      rt, [&] { rt.tables.table().append_rows(run.pending); }, platform::kAllowRetry);
  run.pending.clear();
  rt.tables.select(1);
}

void CABECXLS(Runtime& rt, XlsListing& run) {
  const Table& t = rt.tables.table();
  const std::string hyphens(126, '-');
  append(rt, run, hyphens);
  append(rt, run, "DATA : " + rt.today());
  append(rt, run, listing_title_line(run.PAG));
  append(rt, run, hyphens);
  append(rt, run,
         "NUMERO DO ORCAMENTO: " + t.text("ORCAMENTO") +
             "       Desconto: " + format_fixed(t.number("PERCENTUAL"), 6, 2));
  append(rt, run, kColumnHeader);
  run.PAG += 1;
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

  // The export table is created, or emptied, before the proposal is looked for.
  tables::CRIASTRU(rt, ARQUIVO1);
  rt.tables.select(2);
  if (!tables::ABRE(rt, ARQUIVO1)) {
    show_report_failure(rt, "Arquivo sendo usado!!!!!");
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

  // A failure of the table on the way (a proposal cut short by another program) goes to the
  // error dialog; the listing is then given up: the export table is neither renamed nor
  // opened.
  const bool written = platform::with_error_dialog(
      rt,
      [&] {
        write_listing(rt);
        return true;
      },
      platform::kAllowDefault, false);
  if (!written) {
    rt.tables.select(1);
    clear_report_area(rt);
    return;
  }

  // The export table is closed before it is renamed; the rename never replaces an ".xls"
  // that is there already (the user may have edited it), so the note and the opener name
  // whichever file really holds this listing.
  shell::close_all_tables(rt);
  const std::string listing = platform::rename_no_replace(ARQUIVO1, ARQFINAL) ? ARQFINAL : ARQUIVO1;
  shell::MENSAGEM(rt, 22, 10, closing_note(listing, platform::current_folder()));
  clear_report_area(rt);
  platform::open_document(rt.settings.opener, platform::full_path(listing));
}

}  // namespace reports
