/*
 * Tests ABREARQ, which opens a table in the lowest free work area and attaches the index files it
 * is given. Its result is nullopt when no index is involved or the table fails to open. Otherwise
 * it is true or false, as decided by the answer to the question about a missing index. Each
 * message waits at row 23 for a key queued on the terminal and is then cleared. On failure the
 * selected area and area 2 are left as they were.
 */
#include "tables/indexed_open.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/console/keyboard.h"
#include "platform/table/dbf.h"
#include "tests/support/scenario.h"
#include "tests/support/table_fixture.h"

namespace tables {
namespace {

namespace key = platform::key;
using testing_support::Scenario;

// The advice line shown after a missing index. Which of the two texts appears depends on the case;
// the case table pairs each missing name with its text.
const std::string kReindex = "EXECUTAR ROTINA DE REINDEXACAO.. ANTES DE CONTINUAR";
const std::string kIndex = "EXECUTAR ROTINA DE INDEXACAO.. ANTES DE CONTINUAR";

// A table CLI.DBF with rows in the order C, A, B of NOME (codes 3, 1, 2 of CODIGO), the
// index files named here built on NOME (the first) and on CODIGO (the others), and
// another table open in work area 1.
class AbreArq : public ::testing::Test {
 protected:
  void SetUp() override {
    platform::DbfFile::create("CLI.DBF", {{"NOME", 'C', 5, 0}, {"CODIGO", 'C', 2, 0}}, 0);
    auto t = platform::Table::open_exclusive("CLI.DBF");
    // The physical order C, A, B differs from both index orders, so the first row read shows
    // whether an index controls the order.
    for (auto [nome, codigo] : {std::pair{"C", "03"}, {"A", "01"}, {"B", "02"}}) {
      t->append_blank();
      t->write_text("NOME", nome);
      t->write_text("CODIGO", codigo);
    }
    t->close();
    platform::DbfFile::create("OUTRA.DBF", {{"X", 'C', 1, 0}}, 0);
    // Area 1 is taken, so the lowest free area ABREARQ can use is 2.
    ASSERT_TRUE(sc.rt.tables.open("OUTRA.DBF"));
  }
  // The index is built on an exclusive open and closed again, so the file is free when ABREARQ
  // opens CLI.
  void make_index(const std::string& name, const char* key_text) {
    auto t = platform::Table::open_exclusive("CLI.DBF");
    t->build_index(name + ".NTX", key_text);
    t->close();
  }
  // The texts that stood at row 23 from column 10 at each wait.
  std::vector<std::string> messages() const {
    std::vector<std::string> out;
    // The terminal records one screen per key wait, so this gives one 60-character message per
    // wait.
    for (const platform::Screen& s : sc.term.shown) out.push_back(s.text(23, 10, 60));
    return out;
  }
  static std::string shown(const std::string& text) {
    std::string t = text;
    // Padded to 60 columns to match the width messages() reads.
    t.resize(60, ' ');
    return t;
  }

  Scenario sc;
};

TEST_F(AbreArq, TheTableAloneOpensInTheLowestFreeAreaWithoutIndex) {
  EXPECT_EQ(ABREARQ(sc.rt, "CLI"), std::nullopt);
  EXPECT_EQ(sc.rt.tables.selected(), 2);
  ASSERT_NE(sc.rt.tables.current(), nullptr);
  EXPECT_EQ(sc.rt.tables.current()->index_count(), 0u);
  // With no index the table stands on its first physical row. NOME is five wide, so "C" reads as
  // "C" and four blanks.
  EXPECT_EQ(sc.rt.tables.current()->text("NOME"), "C    ");
  EXPECT_TRUE(sc.term.shown.empty());
  EXPECT_EQ(sc.rt.names.find("ARQUIVO"), nullptr);  // its own names end with it
}

TEST_F(AbreArq, AMissingTableIsNamedAsPassedAndNothingOpens) {
  // Answers the wait of the "not found" message.
  sc.term.push(key::kEnter);
  EXPECT_EQ(ABREARQ(sc.rt, "FALTA", "IND1"), std::nullopt);
  EXPECT_EQ(messages(), std::vector<std::string>{shown("ARQUIVO FALTA NAO ENCONTRADO..")});
  // The message line is blank again after the key.
  EXPECT_EQ(sc.screen().text(23, 10, 60), std::string(60, ' '));
  EXPECT_EQ(sc.rt.tables.selected(), 1);
  EXPECT_EQ(sc.rt.tables.in(2), nullptr);
}

TEST_F(AbreArq, WithItsIndexFilesTheFirstControlsTheOrder) {
  make_index("IND1", "NOME");
  make_index("IND2", "CODIGO");
  make_index("IND3", "CODIGO");
  EXPECT_EQ(ABREARQ(sc.rt, "CLI", "IND1", "IND2", "IND3"), std::optional<bool>(true));
  platform::Table& t = sc.rt.tables.table();
  EXPECT_EQ(sc.rt.tables.selected(), 2);
  EXPECT_EQ(t.index_count(), 3u);
  EXPECT_EQ(t.order(), 1u);
  // Order 1 is IND1, built on NOME, so the top row is "A" rather than the physical first "C".
  EXPECT_EQ(t.text("NOME"), "A    ");  // the first key
  EXPECT_TRUE(sc.term.shown.empty());
}

TEST_F(AbreArq, OnlyTheHighestIndexGivenIsTested) {
  // Only the last name given (IND2) is checked for existence. The missing IND1 is only met when
  // attaching, so it goes to the error dialog instead of the yes/no question.
  make_index("IND2", "CODIGO");  // IND1 is missing: no message, the open goes on
  sc.term.push('p');             // the error dialog for attaching IND1: go on without it
  EXPECT_EQ(ABREARQ(sc.rt, "CLI", "IND1", "IND2"), std::optional<bool>(true));
  platform::Table& t = sc.rt.tables.table();
  EXPECT_EQ(t.index_count(), 1u);
  EXPECT_EQ(t.order(), 1u);
  // IND2 is on CODIGO, so the top row is "01".
  EXPECT_EQ(t.text("CODIGO"), "01");
  EXPECT_EQ(sc.term.shown.size(), 1u);  // the dialog's one wait, no message of ABREARQ
  EXPECT_EQ(sc.term.shown[0].text(23, 10, 60), std::string(60, ' '));
}

// IND2 is never built, IND3 is removed after building, and IND1 is moved aside only in the
// one-name case. In each case the missing name is therefore the last one given. Two Enters answer
// the two message lines, and the third key answers "REINDEXA AGORA?" on row 20. 'S' opens the
// table without the missing index; 'N' or Esc opens nothing.
TEST_F(AbreArq, AMissingTestedIndexIsSaidAndTheAnswerDecides) {
  struct Case {
    const char* what;
    std::vector<std::optional<std::string>> names;
    std::string missing;
    std::string advice;
    int answer;
    std::optional<bool> result;
  };
  const std::vector<Case> cases = {
      {"one name, Sim", {"IND1"}, "IND1", kReindex, 'S', true},
      {"two names, Nao", {"IND1", "IND2"}, "IND2", kIndex, 'N', false},
      {"three names, Esc", {"IND1", "IND2", "IND3"}, "IND3", kReindex, key::kEsc, false},
      {"two names, Sim", {"IND1", "IND2"}, "IND2", kIndex, 'S', true},
  };
  make_index("IND1", "NOME");
  make_index("IND3", "CODIGO");
  std::filesystem::remove("IND3.NTX");
  for (const Case& c : cases) {
    sc.term.shown.clear();
    // Each case starts from the same areas: everything closed, then OUTRA reopened in area 1.
    sc.rt.tables.close_all();
    sc.rt.tables.select(1);
    ASSERT_TRUE(sc.rt.tables.open("OUTRA.DBF"));
    // The one-name case needs IND1 missing, while the other cases need it present, so it is
    // renamed back right after the call.
    if (c.missing == "IND1") std::filesystem::rename("IND1.NTX", "GUARDA.NTX");
    sc.term.push(key::kEnter);
    sc.term.push(key::kEnter);
    sc.term.push(c.answer);
    const std::optional<std::string> none;
    const auto result = ABREARQ(sc.rt, "CLI", c.names[0], c.names.size() > 1 ? c.names[1] : none,
                                c.names.size() > 2 ? c.names[2] : none);
    if (c.missing == "IND1") std::filesystem::rename("GUARDA.NTX", "IND1.NTX");
    EXPECT_EQ(result, c.result) << c.what;
    EXPECT_EQ(sc.term.pending(), 0u) << c.what;
    const std::vector<std::string> m = messages();
    ASSERT_GE(m.size(), 3u) << c.what;
    EXPECT_EQ(m[0], shown("ARQUIVO INDICE " + c.missing + " NAO ENCONTRADO")) << c.what;
    EXPECT_EQ(m[1], shown(c.advice)) << c.what;
    EXPECT_NE(sc.term.shown[2].row_text(20).find("REINDEXA AGORA?"), std::string::npos) << c.what;
    EXPECT_EQ(sc.screen().text(23, 10, 60), std::string(60, ' ')) << c.what;
    if (*c.result) {
      EXPECT_EQ(sc.rt.tables.selected(), 2) << c.what;
      // The missing index is left out; the ones below it are attached.
      EXPECT_EQ(sc.rt.tables.table().index_count(), c.missing == "IND1" ? 0u : 1u) << c.what;
    } else {
      EXPECT_EQ(sc.rt.tables.selected(), 1) << c.what;
      EXPECT_EQ(sc.rt.tables.in(2), nullptr) << c.what;
    }
  }
}

TEST_F(AbreArq, ATableHeldElsewhereIsSaidAndTheAreasStayAsTheyWere) {
  auto holder = platform::Table::open_exclusive("CLI.DBF");
  sc.term.push(key::kEnter);
  // The message names the file with its ".DBF" extension, unlike the missing-table message, which
  // uses the name as passed.
  EXPECT_EQ(ABREARQ(sc.rt, "CLI", std::nullopt), std::nullopt);
  ASSERT_EQ(messages().size(), 1u);
  EXPECT_EQ(messages()[0], shown("ARQUIVO CLI.DBF EM USO POR OUTRO PROCESSO"));
  EXPECT_EQ(sc.rt.tables.selected(), 1);
  EXPECT_EQ(sc.rt.tables.in(2), nullptr);
}

}  // namespace
}  // namespace tables
