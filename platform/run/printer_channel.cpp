#include "platform/run/printer_channel.h"

#include <algorithm>

#include "platform/base/cp437.h"
#include "platform/run/error_dialog.h"
#include "platform/run/runtime.h"

namespace platform {
namespace {

constexpr const char* kDefaultDevice = "LPT1";
constexpr unsigned kRetryOrDefault = kAllowRetry | kAllowDefault;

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
  open_ = with_error_dialog(
      rt_,
      [&] { return open_print_target(spec, target_name_, lpt1 && lpt1_opened_, kind); },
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

void PrinterChannel::say(int row, int col, std::string_view bytes) {
  row = std::max(row, 0);
  col = std::max(col, 0);
  if (!device_printer_ || lost_) {
    rt_.screen.put(row, col, bytes);
    return;
  }
  std::string& out = scratch_;
  out.clear();
  if (row != head_row_ || col < head_col_) {
    if (row < head_row_) {
      out.append("\x0C\x0D");
      head_row_ = 0;
    } else if (row == head_row_) {
      out.push_back('\x0D');
    }
    for (; head_row_ < row; ++head_row_) out.append("\x0D\x0A");
    head_col_ = 0;
  }
  out.append(static_cast<std::size_t>(col - head_col_), ' ');
  out.append(bytes);
  head_col_ = col + static_cast<int>(bytes.size());
  send(out);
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

bool PrinterChannel::end_listing() {
  if (!open_) return !lost_;
  const bool done = with_error_dialog(
      rt_,
      [&] {
        open_->end_listing();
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
