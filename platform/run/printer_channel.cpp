#include "platform/run/printer_channel.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>

#include "platform/base/cp437.h"
#include "platform/console/keyboard.h"
#include "platform/print/command.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

constexpr const char* kDefaultDevice = "LPT1";
constexpr unsigned kRetryOrDefault = kAllowRetry | kAllowDefault;

// On the message row while a print command runs; Esc stops the command.
constexpr const char* kSendingNote = "Enviando a listagem para a impressora... <ESC> p/cancelar";
// How often the wait on a print command looks at the keys and the signals.
constexpr double kWatchSeconds = 0.1;

bool is_default_device(const std::string& name) {
  if (name.empty()) return true;
  if (name.size() != 4) return false;
  std::string upper = name;
  for (char& c : upper) c = raise_case(c);
  return upper == kDefaultDevice;
}

}  // namespace

PrinterChannel::PrinterChannel(Runtime& rt) : rt_(rt) {}

PrinterChannel::~PrinterChannel() = default;

bool PrinterChannel::ensure_open() {
  if (lost_) return false;
  if (open_) return true;
  const bool lpt1 = target_name_ == kDefaultDevice;
  const std::string spec = lpt1 ? rt_.settings.printer : target_name_;
  // The default "LPT1" is the program's own file in the folder; another printer setting is
  // the user's path, followed as it stands; a named file is a listing file.
  const TargetFile kind = !lpt1                       ? TargetFile::kListing
                          : spec == kDefaultDevice ? TargetFile::kOwn
                                                   : TargetFile::kAsNamed;
  // No target is a file that an open table holds (the proposal, an index, the export table).
  const HeldFiles held = [this](const FileId& id) { return rt_.tables.holds_file(id); };
  open_ = with_error_dialog(
      rt_, [&] { return open_print_target(spec, target_name_, lpt1 && lpt1_opened_, kind, held); },
      kRetryOrDefault, std::unique_ptr<PrintTarget>{});
  if (!open_) {
    lost_ = true;
    return false;
  }
  if (lpt1) lpt1_opened_ = true;
  return true;
}

void PrinterChannel::drop_target() {
  if (open_) open_->discard();
  open_.reset();
  lost_ = true;
}

void PrinterChannel::send(std::string_view bytes) {
  if (!ensure_open()) return;
  open_->put(bytes);
  const bool written = with_error_dialog(
      rt_,
      [&] {
        open_->flush_if_full();
        return true;
      },
      kRetryOrDefault, false);
  if (!written) drop_target();
}

namespace {

// The most bytes that moving the head from any place to (row, col) on another row takes
// (FF CR, CR LF per row, the blanks), and to a column on its own row (CR, the blanks).
std::size_t move_bound(int row, int col) { return 2 + 2 * static_cast<std::size_t>(row) + col; }
std::size_t move_on_row_bound(int col) { return 1 + static_cast<std::size_t>(col); }

}  // namespace

char* PrinterChannel::move_head(char* out, int& head_row, int& head_col, int row, int col) {
  if (row != head_row || col < head_col) {
    if (row < head_row) {
      *out++ = '\x0C';
      *out++ = '\x0D';
      head_row = 0;
    } else if (row == head_row) {
      *out++ = '\x0D';
    }
    for (; head_row < row; ++head_row) {
      *out++ = '\x0D';
      *out++ = '\x0A';
    }
    head_col = 0;
  }
  const auto blanks = static_cast<std::size_t>(col - head_col);
  std::memset(out, ' ', blanks);
  head_col = col;
  return out + blanks;
}

char* PrinterChannel::scratch(std::size_t bound) {
  if (scratch_.size() < bound) scratch_.resize(bound);
  return scratch_.data();
}

void PrinterChannel::say(int row, int col, std::string_view bytes) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  if (!device_printer_ || lost_) {
    rt_.screen.put(row, col, bytes);
    return;
  }
  char* const start = scratch(move_bound(row, col) + bytes.size());
  char* p = move_head(start, head_row_, head_col_, row, col);
  std::memcpy(p, bytes.data(), bytes.size());
  p += bytes.size();
  head_col_ = col + static_cast<int>(bytes.size());
  send({start, static_cast<std::size_t>(p - start)});
}

void PrinterChannel::say_line(int row, std::span<const PlacedBytes> texts) {
  // At once only into an open target that takes the whole line without writing out its
  // buffer, so that no failure can come between two of the texts; otherwise (the screen,
  // the first output, which opens the target, a full buffer) one say() each.
  if (device_printer_ && !lost_ && open_) {
    const int r = std::max(row, 0);
    std::size_t bound = move_bound(r, 0);
    for (const PlacedBytes& t : texts)
      bound += move_on_row_bound(std::max(t.col, 0)) + t.bytes.size();
    char* const start = scratch(bound);
    char* p = start;
    int head_row = head_row_, head_col = head_col_;
    for (const PlacedBytes& t : texts) {
      const int col = std::max(t.col, 0);
      p = move_head(p, head_row, head_col, r, col);
      std::memcpy(p, t.bytes.data(), t.bytes.size());
      p += t.bytes.size();
      head_col = col + static_cast<int>(t.bytes.size());
    }
    const auto size = static_cast<std::size_t>(p - start);
    if (size < open_->room()) {
      head_row_ = head_row;
      head_col_ = head_col;
      send({start, size});
      return;
    }
  }
  for (const PlacedBytes& t : texts) say(row, t.col, t.bytes);
}

void PrinterChannel::console_out(std::string_view bytes) {
  if (echo_ && !lost_) {
    send(bytes);
    head_col_ += static_cast<int>(bytes.size());
  }
  if (console_) rt_.screen.put(rt_.screen.cursor_row(), rt_.screen.cursor_col(), bytes);
}

void PrinterChannel::eject() {
  if (!lost_) send("\x0C\x0D");
  head_row_ = 0;
  head_col_ = 0;
}

void PrinterChannel::deliver() {
  // The note stands on the message row from the first look at a running command until the
  // listing is delivered or fails; what the row showed is put back before any dialog.
  std::optional<SavedArea> under_note;
  const ProgramWatch watch = [&](int ended_fd) {
    if (!under_note) {
      under_note = rt_.screen.save(23, 10, 23, 69);
      rt_.screen.put(23, 10, std::string(60, ' '));
      rt_.screen.put(23, 10, kSendingNote);
      rt_.terminal.present(rt_.screen);
    }
    return rt_.keys.wait_escape_or_ready(ended_fd, kWatchSeconds) != key::kEsc;
  };
  try {
    open_->end_listing(watch);
  } catch (...) {
    if (under_note) rt_.screen.restore(*under_note);
    throw;
  }
  if (under_note) rt_.screen.restore(*under_note);
}

bool PrinterChannel::end_listing() {
  if (!open_) return !lost_;
  const bool done = with_error_dialog(
      rt_,
      [&] {
        deliver();
        return true;
      },
      kRetryOrDefault, false);
  if (!done) open_->discard();
  return done;
}

void PrinterChannel::abandon_listing() {
  if (open_) open_->discard();
  open_.reset();
  head_row_ = 0;
  head_col_ = 0;
}

void PrinterChannel::set_target(const std::string& name) {
  end_listing();
  open_.reset();
  lost_ = false;
  if (is_default_device(name)) {
    target_name_ = kDefaultDevice;
    return;
  }
  target_name_ = name;
  ensure_open();
}

}  // namespace platform
