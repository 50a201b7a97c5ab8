// The printer channel: positioned output by printer row and column, console output copied
// to the printer, page ejects, and the channel's target (the device "LPT1" or a named file).
//
// Switches, as the run starts: output device the screen, printer echo off, console display on.
//   - say() goes to the target while the output device is the printer, else to the screen;
//   - console_out() goes to the target while the printer echo is on, and to the screen (at
//     the cursor) while the console display is on.
// The head: the row and column at which the target's next byte lands; (0, 0) at the start.
// No change of target moves it. Going to (row, col) from the head sends:
//   - to a later row: CR LF (0x0D 0x0A) per row, then blanks from column 0 up to col;
//   - to an earlier row: FF CR (0x0C 0x0D), which starts a page at row 0, then CR LF per row
//     down to the row, then the blanks;
//   - on the head's row, to a later column: blanks up to it; to an earlier column: CR (0x0D)
//     and blanks from column 0 up to it, so what follows overprints the row; to the head's
//     own position: nothing.
// Negative rows and columns count as 0. Text is sent byte for byte, untranslated, and moves
// the head's column on by its length, control bytes included. eject() sends FF CR and puts
// the head on (0, 0) whatever the output device.
//
// Targets (platform/print/print_target.h): "LPT1" is the installation setting TARNEVIO_IMPRESSORA
// (Settings::printer): a file (by default "LPT1" in the current directory), a device file, or a
// print command. It is opened when output first goes to it: emptied the first time in the
// run, appended to afterwards; the default file "LPT1" in the folder is the program's own,
// never written through a symbolic link found under that name (a new file replaces the
// link), while a path named in the setting is followed as it stands. set_target(name) makes
// the file the target: a listing file, written under a temporary name in the same folder
// from now on, which takes its name (replacing the older file) when its listing ends
// complete; set_target("") (or "LPT1") closes it and makes "LPT1" the target again. A
// target stays open while output returns to the screen.
//
// Bytes are buffered, never past end_listing(): every listing calls it when its last byte
// (its closing eject) is sent; a file then holds the listing complete, and a print command
// is run once on the listing's bytes and its exit status checked. set_target() ends the
// listing of the target it leaves.
//
// Failures go to the error dialog here, as create errors with Quit, Retry and Default:
//   - a target that cannot be opened (or written): Retry tries again; Default leaves the
//     channel with no target at all, until set_target() names one again. Without a target,
//     positioned output for the printer is shown on the screen and ejects send nothing;
//   - a print command that cannot start or ends with a failure, at end_listing(): Retry runs
//     the same job again; Default drops that job (the target stays for the next listing).
// Quit throws QuitProgram through the caller (platform/run/error_dialog.h).
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/print/print_target.h"

namespace platform {

struct Runtime;

class PrinterChannel {
 public:
  explicit PrinterChannel(Runtime& rt);
  ~PrinterChannel();
  PrinterChannel(const PrinterChannel&) = delete;
  PrinterChannel& operator=(const PrinterChannel&) = delete;

  // Output device for positioned output: the printer (true) or the screen (false).
  void set_device_printer(bool on) { device_printer_ = on; }
  bool device_printer() const { return device_printer_; }
  // Printer echo: console output copied to the target.
  void set_echo(bool on) { echo_ = on; }
  bool echo() const { return echo_; }
  // Console display: console output shown on the screen.
  void set_console(bool on) { console_ = on; }
  bool console() const { return console_; }

  // Positioned output: the bytes at (row, col), on the target through the head's moves
  // while the output device is the printer (on the screen when there is no target), on the
  // screen otherwise.
  void say(int row, int col, std::string_view bytes);
  // Console output at the head (target) and at the cursor (screen), as the switches say.
  void console_out(std::string_view bytes);
  // FF CR to the target; the head goes to (0, 0).
  void eject();

  // Makes the named file the target (its temporary file created now), or "LPT1" again for
  // "" and "LPT1" (any case).
  void set_target(const std::string& name);
  // Completes the listing on the current target (see the header comment). False when the
  // listing did not reach it (Default in the error dialog, or no target).
  bool end_listing();
  // Gives up the listing on the current target, which is closed (and opened again when
  // output next goes to it): bytes not yet delivered are dropped, a print job is not sent,
  // and a listing file that has not taken its name is removed, the older file of that name
  // left as it was. The head goes to (0, 0), the top of a page, as after an eject.
  void abandon_listing();

  int head_row() const { return head_row_; }
  int head_col() const { return head_col_; }
  // False after Default in the dialog for a target that could not be opened.
  bool has_target() const { return !lost_; }
  // "LPT1" or the named file.
  const std::string& target_name() const { return target_name_; }

 private:
  bool ensure_open();
  void send(std::string_view bytes);
  void drop_target();

  Runtime& rt_;
  bool device_printer_ = false;
  bool echo_ = false;
  bool console_ = true;
  int head_row_ = 0;
  int head_col_ = 0;
  std::string target_name_ = "LPT1";
  bool lost_ = false;
  bool lpt1_opened_ = false;  // "LPT1" was opened before in this run: append to it
  std::unique_ptr<PrintTarget> open_;
  std::string scratch_;
};

}  // namespace platform
