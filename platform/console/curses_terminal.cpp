#include "platform/console/curses_terminal.h"

#include <fcntl.h>
#include <langinfo.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <exception>
#include <stdexcept>

#include "platform/base/cp437.h"
#include "platform/base/end_signals.h"
#include "platform/console/console_codes.h"
#include "platform/console/screen.h"

// Last: its macros would clash with names in the headers above.
#define NCURSES_WIDECHAR 1
#include <curses.h>

namespace platform {
namespace {

// What a signal handler needs to give the console back. Kept here, outside any object,
// because a handler can reach nothing else; set up while a CursesTerminal exists.
std::atomic<bool> g_console_taken{false};
std::atomic<bool> g_signal_restore_ready{false};
termios g_shell_modes{};
int g_tty_fd = -1;
char g_reset_bytes[512];
size_t g_reset_length = 0;
std::terminate_handler g_previous_terminate = nullptr;

// A wait without limit looks for an ending signal at least this often (milliseconds).
constexpr int kSignalLookMs = 250;
// Codes given to the extra key sequences that terminfo lacks; far above the codes curses
// hands out for the terminal's own extended keys.
constexpr int kFirstExtraCode = 0x3000;

void restore_console() {
  if (!g_console_taken.exchange(false)) return;
  g_signal_restore_ready = false;
  curs_set(1);
  endwin();
}

// The console given back from a signal handler, when the program must end at once: only
// async-signal-safe calls, the prepared reset bytes and the saved terminal modes.
void restore_console_from_signal() {
  if (g_console_taken.exchange(false)) {
    if (g_signal_restore_ready) {
      ssize_t ignored = write(g_tty_fd, g_reset_bytes, g_reset_length);
      (void)ignored;
    }
    tcsetattr(g_tty_fd, TCSANOW, &g_shell_modes);
  }
}

void on_terminate() {
  restore_console();
  if (g_previous_terminate) g_previous_terminate();
  std::abort();
}

void install_exit_guards() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // Ending signals are acted on at the next wait for a key (platform/base/end_signals.h): the
  // program then unwinds, closes its tables and gives the console back on its way out.
  install_end_signals(restore_console_from_signal);
  std::atexit(restore_console);
  g_previous_terminate = std::set_terminate(on_terminate);
}

void append_capability(std::string& out, const char* name) {
  const char* s = tigetstr(name);
  if (s && s != reinterpret_cast<const char*>(-1)) out += s;
}

// The bytes that put the console back after a signal: attributes and colours off, cursor
// shown, keypad mode off, the cursor to the last row, and the normal screen again.
void prepare_reset_bytes() {
  std::string out;
  append_capability(out, "sgr0");
  append_capability(out, "op");
  append_capability(out, "cnorm");
  append_capability(out, "rmkx");
  const char* cup = tigetstr("cup");
  if (cup && cup != reinterpret_cast<const char*>(-1)) out += tiparm(cup, LINES - 1, 0);
  const char* rmcup = tigetstr("rmcup");
  if (rmcup && rmcup != reinterpret_cast<const char*>(-1))
    out += rmcup;
  else
    out += "\r\n";
  g_reset_length = std::min(out.size(), sizeof g_reset_bytes);
  std::memcpy(g_reset_bytes, out.data(), g_reset_length);
  g_signal_restore_ready = true;
}

bool locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset && (std::strcmp(codeset, "UTF-8") == 0 || std::strcmp(codeset, "utf8") == 0);
}

// What each code page 437 byte is drawn as on this console.
void build_glyphs(wchar_t (&glyphs)[256], bool utf8) {
  for (int b = 0; b < 256; ++b) {
    const char32_t u = cp437_to_unicode(static_cast<unsigned char>(b));
    wchar_t g = static_cast<wchar_t>(u);
    if (u >= 0x80) {
      bool shows = false;
      if (utf8) {
        shows = wcwidth(g) == 1;
      } else if (!is_box_or_shade(u)) {
        char buf[MB_LEN_MAX];
        std::mbstate_t st{};
        shows = std::wcrtomb(buf, g, &st) != static_cast<size_t>(-1);
      }
      if (!shows) g = static_cast<wchar_t>(ascii_stand_in(u));
    }
    glyphs[b] = g;
  }
}

// Our colour numbers have blue in bit 0 and red in bit 2; curses has them the other way.
short curses_colour(int c) {
  const int base = ((c & 1) << 2) | (c & 2) | ((c & 4) >> 2);
  return static_cast<short>(c & 8 ? base + 8 : base);
}

}  // namespace

std::optional<std::pair<int, int>> console_size() {
  for (int fd : {STDOUT_FILENO, STDIN_FILENO}) {
    winsize ws{};
    if (isatty(fd) && ioctl(fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0)
      return std::make_pair(static_cast<int>(ws.ws_row), static_cast<int>(ws.ws_col));
  }
  return std::nullopt;
}

std::string console_problem() {
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO))
    return "O TARNEVIO precisa ser aberto num terminal (console de texto).";
  auto size = console_size();
  if (!size) return {};
  return console_size_problem(size->first, size->second);
}

CursesTerminal::CursesTerminal(const Settings& settings) {
  if (g_console_taken) throw std::logic_error("the console is already taken");
  std::setlocale(LC_ALL, "");
  g_tty_fd = isatty(STDOUT_FILENO) ? STDOUT_FILENO : STDIN_FILENO;
  if (tcgetattr(g_tty_fd, &g_shell_modes) != 0)
    throw std::runtime_error("O TARNEVIO precisa ser aberto num terminal (console de texto).");
  install_exit_guards();

  SCREEN* console = newterm(nullptr, stdout, stdin);
  if (!console)
    throw std::runtime_error(
        "O tipo deste terminal (TERM) não é conhecido; o programa não pode abrir.");
  set_term(console);
  g_console_taken = true;

  cbreak();
  noecho();
  nonl();  // Enter arrives as 13
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  set_escdelay(25);
  // Ctrl-S, Ctrl-Q, Ctrl-V and Ctrl-O are keys of the program, not flow control or
  // literal-next for the terminal driver.
  termios modes{};
  if (tcgetattr(g_tty_fd, &modes) == 0) {
    modes.c_iflag &= static_cast<tcflag_t>(~(IXON | IXOFF));
    modes.c_lflag &= static_cast<tcflag_t>(~IEXTEN);
    tcsetattr(g_tty_fd, TCSANOW, &modes);
    def_prog_mode();
  }

  if (!settings.no_colour && has_colors() && start_color() == OK && COLORS >= 8) {
    colour_ = true;
    sixteen_colours_ = COLORS >= 16;
  }
  build_glyphs(glyphs_, locale_is_utf8());

  int next_code = kFirstExtraCode;
  for (const KeySequence& ks : extra_key_sequences()) {
    const std::string seq(ks.sequence);
    const int bound = key_defined(seq.c_str());
    if (bound > 0) {
      if (!key_from_curses(bound) && !extra_keys_.count(bound)) extra_keys_[bound] = ks.key_code;
    } else if (bound == 0 && define_key(seq.c_str(), next_code) == OK) {
      extra_keys_[next_code++] = ks.key_code;
    }
  }
  prepare_reset_bytes();
}

CursesTerminal::~CursesTerminal() { restore(); }

void CursesTerminal::restore() { restore_console(); }

int CursesTerminal::rows() const { return LINES; }
int CursesTerminal::cols() const { return COLS; }

short CursesTerminal::pair_for(int fg, int bg) {
  const int key = fg | (bg << 4);
  auto it = pairs_.find(key);
  if (it != pairs_.end()) return it->second;
  if (next_pair_ >= COLOR_PAIRS) return 0;
  const short pair = next_pair_++;
  init_pair(pair, curses_colour(fg), curses_colour(bg));
  pairs_[key] = pair;
  return pair;
}

CursesTerminal::Look CursesTerminal::look_of(Attr attr) {
  int fg = attr_fg(attr);
  int bg = attr_bg(attr);
  if (!colour_) {
    // Without colour: a light background shows reversed, a bright foreground bold.
    attr_t a = A_NORMAL;
    if ((bg & 7) == 7 || ((bg & 7) != 0 && (fg & 7) == 0)) a |= A_REVERSE;
    if (fg & 8) a |= A_BOLD;
    return {static_cast<unsigned>(a), 0};
  }
  attr_t a = A_NORMAL;
  if (!sixteen_colours_) {
    if (fg & 8) a |= A_BOLD;
    fg &= 7;
    bg &= 7;
  }
  return {static_cast<unsigned>(a), pair_for(fg, bg)};
}

void CursesTerminal::present(const Screen& screen) {
  last_ = &screen;
  const int rows_shown = std::min(screen.rows(), LINES);
  const int cols_shown = std::min(screen.cols(), COLS);
  for (int r = 0; r < rows_shown; ++r) {
    for (int c = 0; c < cols_shown; ++c) {
      const Cell& cell = screen.at(r, c);
      const Look look = look_of(cell.attr);
      const wchar_t text[2] = {glyphs_[cell.ch], L'\0'};
      cchar_t cc;
      setcchar(&cc, text, static_cast<attr_t>(look.attrs), look.pair, nullptr);
      mvadd_wch(r, c, &cc);  // the last cell reports an error for the cursor; it is drawn
    }
  }
  const bool show_cursor = screen.cursor_visible() && screen.cursor_row() >= 0 &&
                           screen.cursor_row() < rows_shown && screen.cursor_col() >= 0 &&
                           screen.cursor_col() < cols_shown;
  if (show_cursor) wmove(stdscr, screen.cursor_row(), screen.cursor_col());
  if (cursor_shown_ != static_cast<int>(show_cursor)) {
    curs_set(show_cursor ? 1 : 0);
    cursor_shown_ = show_cursor;
  }
  wrefresh(stdscr);
}

std::optional<int> CursesTerminal::read_key(double limit_seconds) {
  using Clock = std::chrono::steady_clock;
  const bool timed = limit_seconds >= 0;
  const auto deadline =
      Clock::now() + std::chrono::duration_cast<Clock::duration>(
                         std::chrono::duration<double>(timed ? limit_seconds : 0));
  int failures = 0;
  while (true) {
    act_on_end_signal();
    int wait_ms = kSignalLookMs;
    if (timed) {
      const double left = std::chrono::duration<double>(deadline - Clock::now()).count();
      wait_ms = left <= 0 ? 0 : std::min(kSignalLookMs, static_cast<int>(std::ceil(left * 1000)));
    }
    wtimeout(stdscr, wait_ms);
    wint_t ch = 0;
    const auto asked = Clock::now();
    const int got = wget_wch(stdscr, &ch);
    if (got == ERR) {
      if (timed && Clock::now() >= deadline) return std::nullopt;
      // A read that keeps failing long before its time is up means the console is gone (a
      // signal cuts one read short, not a hundred in a row). This holds also while an ending
      // signal waits for a write to finish: a console that is gone never answers the dialog
      // such a write may be showing, and the program must not spin on it.
      const bool early = Clock::now() - asked < std::chrono::milliseconds(wait_ms / 2);
      if (early && ++failures > 100)
        throw std::runtime_error("O console deixou de responder.");
      if (!early) failures = 0;
      continue;
    }
    failures = 0;
    if (got == KEY_CODE_YES) {
      if (ch == KEY_RESIZE) {
        clearok(curscr, TRUE);
        if (last_) present(*last_);
        continue;
      }
      if (auto k = key_from_curses(static_cast<int>(ch))) return k;
      auto extra = extra_keys_.find(static_cast<int>(ch));
      if (extra != extra_keys_.end()) return extra->second;
    } else if (auto k = key_from_char(static_cast<char32_t>(ch))) {
      return k;
    }
    // A key the program does not know is ignored; the wait goes on for the time left.
  }
}

void CursesTerminal::beep() { ::beep(); }

}  // namespace platform
