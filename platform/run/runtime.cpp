#include "platform/run/runtime.h"

#include <cstdio>

namespace platform {

Runtime::Runtime(Terminal& term, Settings s)
    : terminal(term), screen(term.rows() < 25 ? 25 : term.rows(), term.cols() < 80 ? 80 : term.cols()),
      keys(term, screen), settings(std::move(s)) {
  screen.set_shows_colour(term.has_colour() && !settings.no_colour);
}

namespace {

// "%02d" of a number from 0 to 99.
char* two_digits(char* out, int v) {
  *out++ = static_cast<char>('0' + v / 10);
  *out++ = static_cast<char>('0' + v % 10);
  return out;
}

}  // namespace

std::string Runtime::today() const {
  std::time_t t = now();
  std::tm tm{};
  localtime_r(&t, &tm);
  // Written digit by digit, as the format below gives it, for the years 1900 to 9999 (a
  // clock's days and months always have two digits); any other date falls to the format.
  const int year = tm.tm_year + 1900;
  if (tm.tm_mday >= 0 && tm.tm_mday <= 99 && tm.tm_mon >= 0 && tm.tm_mon <= 98 &&
      tm.tm_year >= 0 && year <= 9999) {
    char text[10];
    char* p = two_digits(text, tm.tm_mday);
    *p++ = '/';
    p = two_digits(p, tm.tm_mon + 1);
    *p++ = '/';
    if (four_digit_years) p = two_digits(p, year / 100);
    p = two_digits(p, year % 100);
    return std::string(text, static_cast<std::size_t>(p - text));
  }
  char buf[48];
  if (four_digit_years)
    std::snprintf(buf, sizeof buf, "%02d/%02d/%04d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  else
    std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", tm.tm_mday, tm.tm_mon + 1, tm.tm_year % 100);
  return buf;
}

std::string Runtime::time_of_day() const {
  std::time_t t = now();
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[48];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

}  // namespace platform
