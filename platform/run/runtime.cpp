#include "platform/run/runtime.h"

#include <cstdio>

namespace platform {

Runtime::Runtime(Terminal& term, Settings s)
    : terminal(term), screen(term.rows() < 25 ? 25 : term.rows(), term.cols() < 80 ? 80 : term.cols()),
      keys(term, screen), settings(std::move(s)) {
  screen.set_shows_colour(term.has_colour() && !settings.no_colour);
}

std::string Runtime::today() const {
  std::time_t t = now();
  std::tm tm{};
  localtime_r(&t, &tm);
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
