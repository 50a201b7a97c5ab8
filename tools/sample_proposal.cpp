// Writes the sample proposal that a new user can try every menu entry on: proposal
// A001/26, the table DA00126.DBF, into the folder given (examples/ by default).
//
//   build/tarnevio_sample [folder]
//
// Three budgets (a school block, a sports court, a boundary wall) of several categories;
// one composition priced in every budget and several in more than one; overhead rates
// 25.00 (most items), 15.00 (equipment supplied), 20.00 (a few services) and a fourth,
// 30.00, on two rows; some unit prices filled, most still 0; one deleted row; one item
// appended after the others, so that row order and index order differ. The header is
// dated 15/01/2026, so the file comes out the same on every run.
#include <cstdio>
#include <ctime>
#include <exception>
#include <string>
#include <vector>

#include "platform/table/table.h"

namespace {

struct Item {
  const char* orcamento;
  const char* nordem;
  const char* composicao;
  const char* descricao;
  const char* unidade;
  double quantidade;
  double valor;
  double bdi;
  bool deleted = false;
};

const std::vector<platform::ColumnSpec> kColumns{
    {"ORCAMENTO", 'C', 6, 0},  {"NORDEM", 'C', 4, 0},  {"COMPOSICAO", 'C', 13, 0},
    {"DESCRICAO", 'C', 60, 0}, {"UNIDADE", 'C', 5, 0}, {"QUANTIDADE", 'N', 12, 2},
    {"VALOR", 'N', 14, 2},     {"BDI", 'N', 6, 2},     {"BDIN", 'N', 6, 2},
    {"PERCENTUAL", 'N', 6, 2},
};

constexpr double kDiscount = 4.27;

// In the order the rows stand in the file.
// clang-format off
const std::vector<Item> kItems{
    {"01", "0001", "01.001.001", "LOCACAO DA OBRA COM GABARITO DE MADEIRA", "M2", 420.00, 4.85, 25},
    {"01", "0002", "01.002.003", "PLACA DE OBRA EM CHAPA DE ACO GALVANIZADO", "M2", 6.00, 312.40, 25},
    {"01", "0003", "02.001.010", "ESCAVACAO MANUAL DE VALAS ATE 1,50 M", "M3", 38.50, 0, 25},
    {"01", "0004", "03.004.002", "CONCRETO FCK 25 MPA USINADO, LANCADO E ADENSADO", "M3", 12.75, 487.93, 25},
    {"01", "0005", "03.005.001", "ARMACAO EM ACO CA-50, CORTE, DOBRA E MONTAGEM", "KG", 940.00, 9.87, 25},
    {"01", "0006", "05.001.020", "ALVENARIA DE BLOCO CERAMICO 9X19X19 CM", "M2", 310.40, 0, 25},
    {"01", "0007", "06.002.004", "COBERTURA EM TELHA DE FIBROCIMENTO ONDULADA 6 MM", "M2", 455.00, 38.42, 25},
    {"01", "0008", "07.001.001", "CHAPISCO EM PAREDE, TRACO 1:3", "M2", 620.80, 3.96, 25},
    {"01", "0009", "07.002.003", "REBOCO PAULISTA, ESPESSURA 2 CM", "M2", 620.80, 0, 25},
    {"01", "0010", "08.001.005", "PINTURA LATEX PVA EM PAREDE, DUAS DEMAOS", "M2", 620.80, 0, 25},
    {"01", "0011", "09.003.001", "PONTO DE LUZ EM TETO, INCLUSIVE ELETRODUTO E FIACAO", "UN", 48.00, 0, 25},
    {"01", "0012", "10.004.002", "BACIA SANITARIA COM CAIXA ACOPLADA", "UN", 8.00, 0, 15},
    {"01", "0013", "10.004.010", "LAVATORIO DE LOUCA COM COLUNA", "UN", 6.00, 289.17, 15},
    {"01", "0014", "14.001.001", "LIMPEZA FINAL DA OBRA", "M2", 420.00, 2.15, 25},
    {"02", "0001", "01.001.001", "LOCACAO DA OBRA COM GABARITO DE MADEIRA", "M2", 608.00, 4.85, 25},
    {"02", "0002", "02.001.010", "ESCAVACAO MANUAL DE VALAS ATE 1,50 M", "M3", 21.30, 0, 25},
    {"02", "0003", "03.004.002", "CONCRETO FCK 25 MPA USINADO, LANCADO E ADENSADO", "M3", 64.80, 487.93, 25},
    {"02", "0004", "03.005.001", "ARMACAO EM ACO CA-50, CORTE, DOBRA E MONTAGEM", "KG", 1850.00, 9.87, 25},
    {"02", "0005", "04.010.001", "PISO EM CONCRETO POLIDO, ESPESSURA 8 CM", "M2", 608.00, 0, 25},
    {"02", "0006", "08.003.002", "PINTURA DE DEMARCACAO DE QUADRA, LARGURA 5 CM", "M", 310.00, 0, 25},
    {"02", "0007", "12.001.004", "ALAMBRADO COM TELA DE ACO GALVANIZADO, ALTURA 4 M", "M2", 392.00, 0, 20},
    {"02", "0008", "12.002.001", "TRAVE DE FUTSAL EM ACO GALVANIZADO (PAR)", "UN", 1.00, 2850.00, 15},
    {"02", "0009", "12.002.002", "TABELA DE BASQUETE COM ARO E REDE (PAR)", "UN", 1.00, 0, 15},
    {"02", "0010", "09.005.003", "REFLETOR LED 200 W COM POSTE DE ACO", "UN", 8.00, 0, 30},
    {"02", "0011", "14.001.001", "LIMPEZA FINAL DA OBRA", "M2", 608.00, 2.15, 25},
    {"03", "0001", "01.001.001", "LOCACAO DA OBRA COM GABARITO DE MADEIRA", "M2", 95.00, 4.85, 25},
    {"03", "0002", "02.001.010", "ESCAVACAO MANUAL DE VALAS ATE 1,50 M", "M3", 14.25, 0, 25},
    {"03", "0003", "03.002.001", "FUNDACAO EM BROCA DE CONCRETO, DIAMETRO 25 CM", "M", 180.00, 0, 20},
    {"03", "0004", "05.009.001", "DEMOLICAO DE MURO EXISTENTE", "M2", 60.00, 0, 25, true},
    {"03", "0004", "05.001.020", "ALVENARIA DE BLOCO CERAMICO 9X19X19 CM", "M2", 228.00, 0, 25},
    {"03", "0005", "07.001.001", "CHAPISCO EM PAREDE, TRACO 1:3", "M2", 456.00, 3.96, 25},
    {"03", "0006", "08.002.001", "PINTURA DE MURO COM TINTA ACRILICA", "M2", 456.00, 0, 20},
    {"03", "0007", "12.004.001", "PORTAO DE FERRO DE CORRER", "M2", 10.50, 0, 30},
    {"01", "0015", "01.003.001", "RETIRADA DE ENTULHO COM CACAMBA", "M3", 24.00, 0, 25},
};
// clang-format on

std::time_t header_date() {
  std::tm tm{};
  tm.tm_year = 126;
  tm.tm_mon = 0;
  tm.tm_mday = 15;
  tm.tm_hour = 12;
  tm.tm_isdst = -1;
  return std::mktime(&tm);
}

}  // namespace

int main(int argc, char** argv) {
  const std::string folder = argc > 1 ? argv[1] : "examples";
  const std::string path = folder + "/DA00126.DBF";
  try {
    platform::DbfFile::create(path, kColumns, header_date());
    auto t = platform::Table::open_exclusive(path, false, header_date);
    if (!t) {
      std::fprintf(stderr, "%s is in use\n", path.c_str());
      return 1;
    }
    for (const Item& it : kItems) {
      t->append_blank();
      t->write_text("ORCAMENTO", it.orcamento);
      t->write_text("NORDEM", it.nordem);
      t->write_text("COMPOSICAO", it.composicao);
      t->write_text("DESCRICAO", it.descricao);
      t->write_text("UNIDADE", it.unidade);
      t->write_number("QUANTIDADE", it.quantidade);
      t->write_number("VALOR", it.valor);
      t->write_number("BDI", it.bdi);
      t->write_number("BDIN", it.bdi);
      t->write_number("PERCENTUAL", kDiscount);
      if (it.deleted) t->set_deleted(true);
    }
    t->close();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  std::printf("%s: %zu rows\n", path.c_str(), kItems.size());
  return 0;
}
