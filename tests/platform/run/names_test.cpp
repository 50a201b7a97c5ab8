/*
 * Checks name lookup in the runtime. Assignments reach the nearest visible variable, matched in
 * any case, or else make one owned by the innermost Names::Scope, and own() hides a caller's
 * variable until its scope ends. read_name prefers the current work area's table column,
 * substitute replaces &NAME with text values, and text comparison reads only as far as the
 * right-hand text.
 */
#include "platform/run/names.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/base/compare.h"
#include "platform/table/dbf.h"
#include "tests/support/scenario.h"

namespace platform {
namespace {

using testing_support::Scenario;

TEST(Names, AnAssignmentReachesTheCallersVariableOrEndsWithTheRoutine) {
  Names names;
  {
    Names::Scope caller(names);
    caller.own("TIPOV", "antes");
    {
      Names::Scope routine(names);
      // TIPOV is visible from the caller's scope, so the assignment changes it rather than making
      // a new variable.
      names.assign("tipov", "depois");  // any case
      names.assign("ANT", "W/B");       // none visible: the routine's own
      ASSERT_NE(names.find("ANT"), nullptr);
    }
    EXPECT_EQ(names.find("TIPOV")->text(), "depois");
    EXPECT_EQ(names.find("ANT"), nullptr);
  }
  EXPECT_EQ(names.find("TIPOV"), nullptr);
}

TEST(Names, ARoutinesOwnVariableHidesTheCallersWhileItRuns) {
  Names names;
  Names::Scope caller(names);
  caller.own("PR", 7);
  {
    Names::Scope routine(names);
    // own() with no value gives the routine a variable holding nothing, hiding PR = 7 until the
    // routine's scope closes.
    routine.own("PR");
    EXPECT_TRUE(names.find("PR")->is_nothing());
    names.assign("PR", 1);
    EXPECT_EQ(names.find("PR")->number(), 1);
  }
  EXPECT_EQ(names.find("PR")->number(), 7);
}

TEST(Names, ReadingANameTakesTheCurrentTablesColumnFirst) {
  Scenario sc;
  const std::string path = sc.folder.file("T.DBF");
  DbfFile::create(path, {{"TIT", 'C', 5, 0}, {"QTD", 'N', 5, 1}}, 0);
  {
    auto t = Table::open_exclusive(path);
    t->append_blank();
    t->write_text("TIT", "col");
    t->write_number("QTD", 2.5);
    t->close();
  }
  sc.rt.names.assign("TIT", "variavel");
  sc.rt.names.assign("SOMBRA", 2);
  EXPECT_EQ(read_name(sc.rt, "TIT").text(), "variavel");  // no table open
  ASSERT_TRUE(sc.rt.tables.open(path));
  // The column is matched in any case and read at its full width of 5, padded with blanks.
  EXPECT_EQ(read_name(sc.rt, "tit"), Value("col  "));
  EXPECT_EQ(read_name(sc.rt, "QTD"), Value(2.5));
  EXPECT_EQ(read_name(sc.rt, "SOMBRA"), Value(2));
  EXPECT_TRUE(read_name(sc.rt, "NENHUM").is_nothing());
  sc.rt.tables.select(2);  // the table of another work area is not read
  EXPECT_EQ(read_name(sc.rt, "TIT").text(), "variavel");
}

TEST(Names, SubstitutionPutsAVariablesTextInPlaceOfItsName) {
  Names names;
  names.assign("INDICE3", "ind3");
  names.assign("TIPO", "OBRAS");
  names.assign("NUMERO", 5);
  struct Case {
    const char* text;
    const char* expected;
  };
  // A period right after a name ends it and is dropped, so "&indice3..NTX" keeps one period; a
  // text after a name stays as written.
  const std::vector<Case> cases = {
      {"&indice3..NTX", "ind3.NTX"},
      {"INCLUSAO DE &TIPO.   ", "INCLUSAO DE OBRAS   "},
      {"&TIPO", "OBRAS"},
      {"&Tipo-&tipo", "OBRAS-OBRAS"},
      {"&NUMERO.", "&NUMERO."},          // not a text
      {"&NENHUM. e &", "&NENHUM. e &"},  // no such variable, a lone "&"
  };
  for (const Case& c : cases) EXPECT_EQ(substitute(names, c.text), c.expected) << c.text;
}

TEST(TextComparison, LooksAtAsManyCharactersAsTheRightHandText) {
  EXPECT_TRUE(text_equals("0012  ", "0012"));
  // The right-hand text has no characters, so any left text counts as equal.
  EXPECT_TRUE(text_equals("abc", ""));
  EXPECT_FALSE(text_equals("00", "0012"));
  EXPECT_FALSE(text_equals("0013", "0012"));
  EXPECT_TRUE(text_less("05", "06"));
  EXPECT_TRUE(text_less("0", "06"));  // the left text ends first
  EXPECT_FALSE(text_less("06", ""));
  // A blank sorts below '0' by byte code, so "06" is not less than two blanks.
  EXPECT_FALSE(text_less("06", "  "));
  EXPECT_FALSE(text_less("\xB0", "Z"));  // by the byte's code, not signed char
}

}  // namespace
}  // namespace platform
