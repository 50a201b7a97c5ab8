/*
 * Checks find_file, which returns the path of a file in the folder that matches the asked name
 * with ASCII letters folded. Each case writes its files into a fresh temporary folder, asks for
 * `wanted` under that folder's prefix, and expects `found` under the same prefix.
 */
#include "platform/base/file_lookup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/temp_folder.h"

namespace platform {
namespace {

struct LookupCase {
  const char* name;
  std::vector<std::string> files;  // in the folder
  std::string wanted;
  std::string found;
};
void PrintTo(const LookupCase& c, std::ostream* os) { *os << c.name; }

class FileLookup : public ::testing::TestWithParam<LookupCase> {};

TEST_P(FileLookup, FindsTheFileInAnyCaseAndPrefersTheExactName) {
  testing_support::TempFolder folder;
  for (const std::string& f : GetParam().files) folder.write(f, "x");
  const std::string prefix = folder.path().string() + "/";
  EXPECT_EQ(find_file(prefix + GetParam().wanted), prefix + GetParam().found);
}

// An exact name beats a case twin. Among twins the lowest in byte order wins: "Da00126.Dbf" before
// "da00126.dbf", since 'D' sorts below 'd'. With no match the asked name comes back unchanged.
// Bytes outside ASCII must match exactly.
INSTANTIATE_TEST_SUITE_P(
    Cases, FileLookup,
    ::testing::Values(
        LookupCase{"Exact", {"DA00126.DBF"}, "DA00126.DBF", "DA00126.DBF"},
        LookupCase{"Lower", {"da00126.dbf"}, "DA00126.DBF", "da00126.dbf"},
        LookupCase{"Mixed", {"da00126.DBF", "DB00126.DBF"}, "DA00126.DBF", "da00126.DBF"},
        LookupCase{"ExactTwinWins", {"da00126.dbf", "DA00126.DBF"}, "DA00126.DBF", "DA00126.DBF"},
        LookupCase{
            "TwinsLowestInByteOrder", {"da00126.dbf", "Da00126.Dbf"}, "DA00126.DBF", "Da00126.Dbf"},
        LookupCase{"NoneKeepsTheName", {"DA00127.DBF"}, "DA00126.DBF", "DA00126.DBF"},
        LookupCase{"BlanksInTheName", {"da12   .dbf"}, "DA12   .DBF", "da12   .dbf"},
        LookupCase{"OnlyAsciiLettersFold", {"DA0012\xC7.DBF"}, "DA0012\x87.DBF", "DA0012\x87.DBF"}),
    [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace platform
