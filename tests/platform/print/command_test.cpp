#include "platform/print/command.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "tests/support/table_fixture.h"

namespace platform {
namespace {

using testing_support::InDirectory;
using testing_support::read_file;
using testing_support::TempFolder;

// Names that a shell would read as syntax, and bytes above 127 (code page 437 letters).
const char* const kOddNames[] = {
    "X a'b\"c.DBF", "X$(touch pwned).DBF", "X;rm -rf .;.DBF", "X*?[].DBF",
    "X`id`\\.DBF",  "-X00126.DBF",         "X\x80\xA0 1.DBF",
};

TEST(CommandRename, MovesTheFileAndNeverReplacesAnExistingOne) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  dir.write("XA00126.DBF", "new listing");
  EXPECT_TRUE(rename_no_replace("XA00126.DBF", "XA00126.xls"));
  EXPECT_FALSE(std::filesystem::exists("XA00126.DBF"));
  EXPECT_EQ(read_file("XA00126.xls"), "new listing");

  // The target exists: both files stay as they are.
  dir.write("XA00126.DBF", "newer listing");
  EXPECT_FALSE(rename_no_replace("XA00126.DBF", "XA00126.xls"));
  EXPECT_EQ(read_file("XA00126.DBF"), "newer listing");
  EXPECT_EQ(read_file("XA00126.xls"), "new listing");

  // A missing source, a name with a NUL byte, a name onto itself: refused, nothing made.
  EXPECT_FALSE(rename_no_replace("nada.DBF", "nada.xls"));
  EXPECT_FALSE(std::filesystem::exists("nada.xls"));
  EXPECT_FALSE(rename_no_replace(std::string("XA00126.DBF\0x", 13), "outro.xls"));
  EXPECT_FALSE(std::filesystem::exists("outro.xls"));
  EXPECT_FALSE(rename_no_replace("XA00126.DBF", "XA00126.DBF"));
  EXPECT_EQ(read_file("XA00126.DBF"), "newer listing");
}

TEST(CommandRename, TakesEveryNameLiterally) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  for (const std::string from : kOddNames) {
    SCOPED_TRACE(from);
    const std::string to = from.substr(0, from.size() - 4) + ".xls";
    dir.write(from, from);
    EXPECT_TRUE(rename_no_replace(from, to));
    EXPECT_EQ(read_file(to), from);
    EXPECT_FALSE(std::filesystem::exists(from));
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}),
            static_cast<long>(std::size(kOddNames)));
}

// A small opener that records its arguments, one per line, and where its standard
// input, output and errors lead; then it exits with the given status.
std::string write_recorder(const TempFolder& dir, int exit_status) {
  const std::string path = dir.file("recorder");
  testing_support::write_file(path,
                              "#!/bin/sh\n"
                              "fds=\"$(for fd in 0 1 2; do readlink /proc/$$/fd/$fd; done)\"\n"
                              "out=\"$(dirname \"$0\")/record\"\n"
                              ": > \"$out\"\n"
                              "for a in \"$@\"; do printf '%s\\n' \"$a\" >> \"$out\"; done\n"
                              "printf '%s\\n' \"$fds\" >> \"$out\"\n"
                              "echo visible; echo also >&2\n"
                              "exit " +
                                  std::to_string(exit_status) + "\n");
  ::chmod(path.c_str(), 0755);
  return path;
}

TEST(CommandOpen, StartsTheOpenerWithTheNameAsItsOneArgumentAndWaitsForIt) {
  TempFolder dir;
  InDirectory in(dir.path().string());
  const std::string opener = write_recorder(dir, 0);
  for (const std::string name : kOddNames) {
    SCOPED_TRACE(name);
    EXPECT_EQ(open_document(opener, name), OpenResult::kOpened);
    // Waited for: the record is complete when the call returns.
    const std::string shown = name[0] == '-' ? "./" + name : name;
    EXPECT_EQ(read_file(dir.file("record")), shown + "\n/dev/null\n/dev/null\n/dev/null\n");
  }
  EXPECT_FALSE(std::filesystem::exists("pwned"));
}

TEST(CommandOpen, AFailingOrMissingOpenerIsReportedNotThrown) {
  TempFolder dir;
  EXPECT_EQ(open_document(write_recorder(dir, 3), "XA00126.xls"), OpenResult::kFailed);
  EXPECT_EQ(open_document(dir.file("no-such-opener"), "XA00126.xls"), OpenResult::kNotStarted);
  EXPECT_EQ(open_document("tarnevio-no-such-opener", "XA00126.xls"), OpenResult::kNotStarted);
  EXPECT_EQ(open_document("", "XA00126.xls"), OpenResult::kNotStarted);
}

}  // namespace
}  // namespace platform
