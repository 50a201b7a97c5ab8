/*
 * Checks that Runtime::today() formats the time from its replaceable clock `now` as
 * day/month/year, with a two-digit year or a four-digit year depending on `four_digit_years`.
 * Runtime is built over a 25x80 headless terminal. Each case sets a fixed clock and reads both
 * formats. For years outside 1900 to 9999 the expected text comes from formatted_date, because the
 * C library's output for those years is not written out by hand.
 */
#include "platform/run/runtime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <ctime>
#include <string>

#include "platform/console/headless_terminal.h"
#include "tests/support/temp_folder.h"

namespace platform {
namespace {

// The date as the date format gives it through the C library's formatting.
std::string formatted_date(std::time_t t, bool four_digit_years) {
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[48];
  // The year is reduced with C++ `%`, which keeps the sign. 1850 gives tm_year -50, -50 % 100 is
  // -50, and %02d prints "-50". That is why the out-of-range years are compared against this
  // function rather than against fixed strings.
  if (four_digit_years)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
  return buf;
}

TEST(Runtime, TodayInBothDateFormatsAtTheEdgesOfDaysMonthsAndYears) {
  HeadlessTerminal term(25, 80, false);
  Runtime rt(term);
  using testing_support::local_time;
  struct Case {
    std::time_t t;
    const char* two_digit;
    const char* four_digit;
  };
  // 1900 and 2000 both give "00" in the short format, and 9999 gives "99". Only the four-digit
  // format tells them apart.
  const Case cases[] = {
      {local_time(2024, 3, 5, 14, 7, 9), "05/03/24", "05/03/2024"},
      {local_time(2024, 12, 31, 23, 59, 59), "31/12/24", "31/12/2024"},
      {local_time(2025, 1, 1, 0, 0, 0), "01/01/25", "01/01/2025"},
      {local_time(2000, 2, 29), "29/02/00", "29/02/2000"},
      {local_time(1999, 10, 10), "10/10/99", "10/10/1999"},
      {local_time(1900, 1, 1), "01/01/00", "01/01/1900"},
      {local_time(2099, 11, 30), "30/11/99", "30/11/2099"},
      {local_time(9999, 12, 31), "31/12/99", "31/12/9999"},
  };
  for (const Case& c : cases) {
    // The lambda captures `c` by reference, which is sound only because today() is called within
    // the same loop iteration.
    rt.now = [&] { return c.t; };
    rt.four_digit_years = false;
    EXPECT_EQ(rt.today(), c.two_digit);
    rt.four_digit_years = true;
    EXPECT_EQ(rt.today(), c.four_digit);
  }
  // Years outside 1900 to 9999 as the C library writes them.
  for (const std::time_t t : {local_time(1899, 12, 31), local_time(1850, 6, 15),
                              local_time(10000, 1, 1), local_time(12345, 7, 4)}) {
    rt.now = [&] { return t; };
    for (const bool four : {false, true}) {
      rt.four_digit_years = four;
      EXPECT_EQ(rt.today(), formatted_date(t, four)) << t;
    }
  }
}

}  // namespace
}  // namespace platform
