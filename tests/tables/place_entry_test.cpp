/*
 * Tests CADASTRAVURN, which draws a form for a place name and municipality and echoes typed text
 * in upper case. It then asks "CONFIRMA A INCLUSAO (S/N)?" on row 20. 'N' returns to the form with
 * the values kept, and Esc in the form ends without appending. 'S' or 's' appends one row, with
 * NUMERO taken from NUMEROBV when that name exists.
 */
#include "tables/place_entry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "tests/support/scenario.h"

namespace tables {
namespace {

namespace key = platform::key;
using platform::cp437;
using testing_support::Scenario;

// One row's three columns as text; the defaulted equality lets whole row lists be compared.
struct Place {
  std::string local, numero, munic;
  bool operator==(const Place&) const = default;
};

// Printed by gtest when a comparison of rows fails.
std::ostream& operator<<(std::ostream& out, const Place& p) {
  return out << '[' << p.local << '|' << p.numero << '|' << p.munic << ']';
}

// The table of places open in the current work area; NUMERO numeric (6 digits) or text.
std::string open_places(Scenario& sc, char numero_type = 'N') {
  const std::string path = sc.folder.file("LOCAIS.DBF");
  // NUMERO is six wide, numeric by default, so a number is right-aligned and text left-aligned.
  platform::DbfFile::create(
      path, {{"LOCAL", 'C', 30, 0}, {"NUMERO", numero_type, 6, 0}, {"MUNIC", 'C', 20, 0}}, 0);
  EXPECT_TRUE(sc.rt.tables.open(path));
  return path;
}

std::vector<Place> rows(Scenario& sc) {
  std::vector<Place> out;
  platform::Table& t = sc.rt.tables.table();
  // Reads every row of the current area from the top until end of file.
  for (t.go_top(); !t.eof(); t.skip())
    out.push_back({t.text("LOCAL"), t.text("NUMERO"), t.text("MUNIC")});
  return out;
}

std::string pad(std::string s, std::size_t n) {
  s.resize(n, ' ');
  return s;
}

// Queues keys such as Esc that type() cannot spell.
void keys(Scenario& sc, const std::vector<int>& ks) {
  for (int k : ks) sc.term.push(k);
}

TEST(CadastraVurn, NThenACorrectionThenSAppendsOneRowWithTheCorrectedValues) {
  Scenario sc;
  open_places(sc);
  sc.rt.names.assign("NUMEROBV", 42);
  sc.term.type("joao\r");
  sc.term.type("rio\r");
  sc.term.type("n");
  // After 'N' the form returns holding the previous values. PEDRO replaces the name, and the
  // second Enter keeps "RIO".
  sc.term.type("PEDRO\r\r");
  sc.term.type("s");
  CADASTRAVURN(sc.rt);
  // The number 42 is right-aligned in the six-wide numeric column.
  EXPECT_EQ(rows(sc), (std::vector<Place>{{pad("PEDRO", 30), "    42", pad("RIO", 20)}}));
  // The question line is cleared after the answer.
  EXPECT_EQ(sc.screen().text(20, 3, 73), std::string(73, ' '));
  EXPECT_EQ(sc.screen().text(7, 16, 30), pad("PEDRO", 30));  // the form stays on the screen
  EXPECT_EQ(sc.term.pending(), 0u);
}

TEST(CadastraVurn, DrawsItsBoxFieldsAndQuestion) {
  Scenario sc;
  open_places(sc);
  sc.term.type("a\r\r");
  // 'x', Enter and Esc do not answer the question; 'N' returns to the form, and Esc there leaves.
  keys(sc, {'x', key::kEnter, key::kEsc, 'N', key::kEsc});
  CADASTRAVURN(sc.rt);
  const platform::Screen& form = sc.shown(0);
  EXPECT_EQ(form.text(6, 4, 43), cp437("╔═════════════════════════════════════════╗"));
  EXPECT_EQ(form.text(7, 4, 12), cp437("║NOME...... "));
  EXPECT_EQ(form.text(8, 5, 11), "MUNICIPIO. ");
  EXPECT_EQ(form.text(7, 16, 30), std::string(30, ' '));
  EXPECT_EQ(form.text(9, 46, 1), cp437("╝"));
  // The fourth wait is the first one on the question.
  const platform::Screen& question = sc.shown(3);
  EXPECT_EQ(question.text(20, 3, 29), "CONFIRMA A INCLUSAO (S/N)?   ");  // the answer at 31
  // "x", Enter and Esc do not answer: the question stays until "N".
  EXPECT_EQ(sc.shown(4).text(20, 31, 1), "X");
  EXPECT_EQ(sc.shown(6).text(20, 3, 27), "CONFIRMA A INCLUSAO (S/N)? ");
  EXPECT_TRUE(rows(sc).empty());  // N, then Esc in the form: nothing appended
}

TEST(CadastraVurn, ALowerCaseSAnswersAndWithoutNumerobvNumeroStaysBlank) {
  Scenario sc;
  open_places(sc, 'C');
  sc.term.type("Ana\rSalvador\rs");
  CADASTRAVURN(sc.rt);
  // Without NUMEROBV the column is written blank.
  EXPECT_EQ(rows(sc), (std::vector<Place>{{pad("ANA", 30), "      ", pad("SALVADOR", 20)}}));

  Scenario text;
  open_places(text, 'C');
  text.rt.names.assign("NUMEROBV", "A-17");
  text.term.type("x\ry\rS");
  CADASTRAVURN(text.rt);
  // A text NUMEROBV is stored left-aligned in a text NUMERO.
  EXPECT_EQ(rows(text)[0].numero, "A-17  ");
}

TEST(CadastraVurn, ANumberTooWideAppendsNothing) {
  Scenario sc;
  open_places(sc);
  // Eight digits do not fit the six-wide column, so the append fails through the error dialog.
  sc.rt.names.assign("NUMEROBV", 12345678);
  sc.term.type("x\ry\rS");
  sc.term.push('p');  // the error dialog: go on without the row
  CADASTRAVURN(sc.rt);
  EXPECT_TRUE(rows(sc).empty());
}

}  // namespace
}  // namespace tables
