// The run's context, handed to every routine: the screen, the keyboard, the terminal, the
// table engine, the printer channel, the installation settings, the start-up settings and
// the names facility, which holds the application's variables (the main routine's
// program-wide ones among them).
// Tests build one on a HeadlessTerminal; the program builds one on the real console.
#pragma once

#include <ctime>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/base/settings.h"
#include "platform/console/keyboard.h"
#include "platform/console/screen.h"
#include "platform/console/terminal.h"
#include "platform/run/field_list.h"
#include "platform/run/names.h"
#include "platform/run/printer_channel.h"
#include "platform/table/work_areas.h"

namespace platform {

// A prompt registered for the next prompt menu (platform/forms/menu.h): its place, its label and
// the message shown while it is highlighted (empty: the message row is left alone).
struct Prompt {
  int row = 0;
  int col = 0;
  std::string label;
  std::string message;
};

struct Runtime {
  explicit Runtime(Terminal& term, Settings s = {});

  Terminal& terminal;
  Screen screen;
  Keyboard keys;
  Settings settings;

  // The form field list: built by a screen before a modal read (READ), emptied by it.
  FieldList GETLIST;
  // The field editor's insert mode (Ins turns it over); it lasts from read to read.
  bool insert_mode = false;

  // Settings made at start-up for the whole run.
  bool status_display = true;   // field editor's insert/invalid-date indicators
  bool bell = true;
  bool four_digit_years = false;
  bool menu_wrap = false;       // prompt menus wrap around
  int message_row = 0;          // row of prompt-menu messages; 0 = none
  bool message_centre = false;  // prompt-menu messages centred on that row

  // The variables that routines read from, or assign for, their callers (platform/run/names.h).
  Names names;

  // Prompts registered since the last prompt menu ended (platform/forms/menu.h).
  std::vector<Prompt> prompts;

  // The clock; tests may fix it.
  std::function<std::time_t()> now = [] { return std::time(nullptr); };

  // The table engine: work areas, with the clock above for the tables' header dates.
  WorkAreas tables{[this] { return now(); }};

  // The printer channel (platform/run/printer_channel.h): its target, head and switches.
  PrinterChannel printer{*this};

  // Today's date in the date format ("dd/mm/yy", or "dd/mm/yyyy" with four-digit years).
  std::string today() const;
  // The time of day as "hh:mm:ss".
  std::string time_of_day() const;
};

}  // namespace platform
