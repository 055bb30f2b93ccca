// The full-screen terminal of the editor. This file and the in-memory screen
// are the two implementations of Screen and Keyboard; only the editor links
// this one.
#define NCURSES_WIDECHAR 1
#include "platform/curses_terminal.h"

#include <curses.h>
#include <langinfo.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "platform/cp437.h"

namespace platform {
namespace {

// How long an Escape waits for the rest of a cursor key's sequence.
constexpr int kEscapeDelayMs = 60;

// Text-mode colour numbers 0..7 in curses' numbering.
constexpr short kCursesColor[8] = {COLOR_BLACK, COLOR_BLUE,    COLOR_GREEN,  COLOR_CYAN,
                                   COLOR_RED,   COLOR_MAGENTA, COLOR_YELLOW, COLOR_WHITE};

constexpr int kRestoredSignals[] = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                    SIGSEGV, SIGBUS,  SIGFPE, SIGILL};
constexpr size_t kSignalCount = sizeof(kRestoredSignals) / sizeof(kRestoredSignals[0]);

// The open terminal, for the signal handler and the exit hook.
volatile sig_atomic_t g_active = 0;
SCREEN* g_screen = nullptr;
struct sigaction g_previous[kSignalCount];

void RestoreTerminal() {
  if (g_active) {
    g_active = 0;
    endwin();
  }
}

extern "C" void RestoreOnSignal(int sig) {
  RestoreTerminal();
  // SA_RESETHAND has put the default action back: the signal, raised again,
  // ends the program as it would have without us once this handler returns.
  raise(sig);
}

extern "C" void RestoreAtExit() { RestoreTerminal(); }

void InstallSignalHandlers() {
  struct sigaction action;
  std::memset(&action, 0, sizeof(action));
  action.sa_handler = RestoreOnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  for (size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kRestoredSignals[i], &action, &g_previous[i]);
  }
}

void RemoveSignalHandlers() {
  for (size_t i = 0; i < kSignalCount; ++i) {
    sigaction(kRestoredSignals[i], &g_previous[i], nullptr);
  }
}

// The terminal's line-drawing characters for the box, line and shade bytes of
// code page 437, where the locale cannot show their Unicode forms.
chtype NarrowGlyph(uint8_t ch) {
  if (ch >= 32 && ch < 127) return ch;
  switch (ch) {
    case 0:
      return ' ';
    case 0xCD: case 0xC4:
      return ACS_HLINE;
    case 0xBA: case 0xB3:
      return ACS_VLINE;
    case 0xC9: case 0xDA:
      return ACS_ULCORNER;
    case 0xBB: case 0xBF:
      return ACS_URCORNER;
    case 0xC8: case 0xC0:
      return ACS_LLCORNER;
    case 0xBC: case 0xD9:
      return ACS_LRCORNER;
    case 0xB0:
      return ACS_BOARD;
    case 0xB1: case 0xB2:
      return ACS_CKBOARD;
    case 0xDB:
      return ACS_BLOCK;
    default:
      return '?';
  }
}

// The colour pair of a foreground and background 0..7 where the terminal has
// only 64 pairs: pair 0 cannot be set and is light grey on black, so that
// combination takes pair 0 and black on black the number it leaves free.
short EightColorPair(int fg, int bg) {
  const int index = bg * 8 + fg;
  if (index == 7) return 0;
  if (index == 0) return 7;
  return static_cast<short>(index);
}

Key Extended(uint8_t scan) { return Key{0, scan}; }

}  // namespace

bool CodePointToCp437(char32_t code_point, uint8_t* byte) {
  if (code_point >= 32 && code_point < 127) {
    *byte = static_cast<uint8_t>(code_point);
    return true;
  }
  for (int b = 128; b < 256; ++b) {
    if (Cp437ToCodePoint(static_cast<unsigned char>(b)) == code_point) {
      *byte = static_cast<uint8_t>(b);
      return true;
    }
  }
  return false;
}

std::string TerminalTooSmallText(int columns, int rows) {
  return "kivocfg needs a terminal of at least 80 x 25 characters; this one has " +
         std::to_string(columns) + " x " + std::to_string(rows) + ".";
}

std::string UnusableTerminalText(const std::string& term, bool cannot_place_cursor) {
  if (term.empty()) return "kivocfg cannot tell what terminal this is: TERM is not set.";
  return "kivocfg cannot use the terminal type \"" + term + "\": " +
         (cannot_place_cursor ? "it cannot place the cursor." : "this system does not know it.");
}

CursesTerminal::CursesTerminal() {
  for (int r = 0; r < kScreenRows; ++r) {
    for (int c = 0; c < kScreenColumns; ++c) {
      chars_[r][c] = ' ';
      attrs_[r][c] = MakeAttr(7, 0);
    }
  }
}

CursesTerminal::~CursesTerminal() { Close(); }

bool CursesTerminal::Open(std::string* why) {
  if (open_) return true;
  if (g_screen != nullptr) {
    *why = "kivocfg: the terminal is already in use.";
    return false;
  }
  if (!isatty(STDIN_FILENO) || !isatty(STDOUT_FILENO)) {
    *why = "kivocfg is a full-screen program: run it on a terminal.";
    return false;
  }
  setlocale(LC_ALL, "");
  wide_ = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  set_escdelay(kEscapeDelayMs);
  const char* term = std::getenv("TERM");
  const std::string term_type = term ? term : "";
  if (term_type.empty()) {
    *why = UnusableTerminalText("", false);
    return false;
  }
  SCREEN* screen = newterm(nullptr, stdout, stdin);
  if (screen == nullptr) {
    *why = UnusableTerminalText(term_type, false);
    return false;
  }
  set_term(screen);
  // A terminal that cannot place its cursor cannot show a full screen.
  char* cup = tigetstr(const_cast<char*>("cup"));
  if (cup == nullptr || cup == reinterpret_cast<char*>(-1)) {
    endwin();
    delscreen(screen);
    *why = UnusableTerminalText(term_type, true);
    return false;
  }
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (rows < kScreenRows || columns < kScreenColumns) {
    endwin();
    delscreen(screen);
    *why = TerminalTooSmallText(columns, rows);
    return false;
  }
  g_screen = screen;
  g_active = 1;
  static bool exit_hook = false;
  if (!exit_hook) {
    std::atexit(RestoreAtExit);
    exit_hook = true;
  }
  InstallSignalHandlers();

  cbreak();
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  keypad(stdscr, TRUE);
  scrollok(stdscr, FALSE);
  color_mode_ = 0;
  // NO_COLOR asks for the monochrome attributes, as on a terminal without colours.
  const char* no_color = std::getenv("NO_COLOR");
  const bool colours_wanted = no_color == nullptr || *no_color == '\0';
  if (colours_wanted && has_colors() && start_color() == OK) {
    if (COLORS >= 16 && COLOR_PAIRS >= 1 + 16 * 8) {
      color_mode_ = 16;
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 16; ++fg) {
          init_pair(static_cast<short>(1 + bg * 16 + fg),
                    static_cast<short>(kCursesColor[fg & 7] + (fg & 8)), kCursesColor[bg]);
        }
      }
    } else if (COLORS >= 8 && COLOR_PAIRS >= 8 * 8) {
      color_mode_ = 8;
      for (int bg = 0; bg < 8; ++bg) {
        for (int fg = 0; fg < 8; ++fg) {
          const short pair = EightColorPair(fg, bg);
          if (pair != 0) init_pair(pair, kCursesColor[fg], kCursesColor[bg]);
        }
      }
    }
  }
  open_ = true;
  ShowCursor(false);
  Clear(MakeAttr(7, 0));
  return true;
}

void CursesTerminal::Close() {
  if (!open_) return;
  open_ = false;
  curs_set(1);
  RemoveSignalHandlers();
  RestoreTerminal();
  delscreen(g_screen);
  g_screen = nullptr;
}

void CursesTerminal::DrawCell(int column, int row) {
  const uint8_t ch = chars_[row - 1][column - 1];
  const uint8_t attr = attrs_[row - 1][column - 1];
  const int fg = attr & 0x0F;
  const int bg = (attr >> 4) & 0x07;
  attr_t attributes = A_NORMAL;
  short pair = 0;
  if (color_mode_ == 16) {
    pair = static_cast<short>(1 + bg * 16 + fg);
  } else if (color_mode_ == 8) {
    pair = EightColorPair(fg & 7, bg);
    if (fg & 8) attributes |= A_BOLD;
  } else {
    if (bg != 0) attributes |= A_REVERSE;
    if (fg & 8) attributes |= A_BOLD;
  }
  // The bottom right cell cannot be passed by the cursor; curses still puts
  // the character there and reports it, which is not a failure here.
  if (wide_) {
    wchar_t text[2] = {static_cast<wchar_t>(Cp437ToCodePoint(ch)), 0};
    cchar_t cell;
    setcchar(&cell, text, attributes, pair, nullptr);
    mvadd_wch(row - 1, column - 1, &cell);
  } else {
    mvaddch(row - 1, column - 1, NarrowGlyph(ch) | attributes | COLOR_PAIR(pair));
  }
}

void CursesTerminal::PutChar(int column, int row, uint8_t ch, uint8_t attr) {
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  chars_[row - 1][column - 1] = ch;
  attrs_[row - 1][column - 1] = attr;
  if (open_) DrawCell(column, row);
}

void CursesTerminal::Clear(uint8_t attr) {
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) {
      chars_[r - 1][c - 1] = ' ';
      attrs_[r - 1][c - 1] = attr;
    }
  }
  if (open_) Redraw();
}

void CursesTerminal::SetCursor(int column, int row) {
  cursor_column_ = column;
  cursor_row_ = row;
}

void CursesTerminal::ShowCursor(bool visible) {
  cursor_visible_ = visible;
  if (open_) curs_set(visible ? 1 : 0);
}

void CursesTerminal::Refresh() {
  if (!open_) return;
  move(cursor_row_ - 1, cursor_column_ - 1);
  refresh();
}

void CursesTerminal::Beep() {
  if (open_) beep();
}

void CursesTerminal::Redraw() {
  erase();
  for (int r = 1; r <= kScreenRows; ++r) {
    for (int c = 1; c <= kScreenColumns; ++c) DrawCell(c, r);
  }
}

bool CursesTerminal::BigEnough() const {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  return rows >= kScreenRows && columns >= kScreenColumns;
}

void CursesTerminal::ShowTooSmall() {
  int rows = 0;
  int columns = 0;
  getmaxyx(stdscr, rows, columns);
  erase();
  attrset(A_NORMAL);
  mvaddstr(0, 0, TerminalTooSmallText(columns, rows).c_str());
  refresh();
}

bool CursesTerminal::WaitUntilBigEnough() {
  curs_set(0);
  ShowTooSmall();
  for (;;) {
    wint_t wch = 0;
    const int r = get_wch(&wch);
    if (r == ERR) {
      if (errno == EINTR) continue;
      return false;
    }
    if (r == KEY_CODE_YES && wch == KEY_RESIZE) {
      if (BigEnough()) break;
      ShowTooSmall();
    }
  }
  curs_set(cursor_visible_ ? 1 : 0);
  return true;
}

Key CursesTerminal::ReadKey(bool* ok) {
  *ok = false;
  if (!open_) return Key{kKeyEscape, 0};
  int failures = 0;
  for (;;) {
    Refresh();
    wint_t wch = 0;
    errno = 0;
    const int r = get_wch(&wch);
    if (r == ERR) {
      // End of input (the terminal is gone) answers ERR at once, every time.
      if (errno == EINTR || ++failures < 3) continue;
      return Key{kKeyEscape, 0};
    }
    failures = 0;
    *ok = true;
    if (r == KEY_CODE_YES) {
      switch (wch) {
        case KEY_UP: return Extended(kScanUp);
        case KEY_DOWN: return Extended(kScanDown);
        case KEY_LEFT: return Extended(kScanLeft);
        case KEY_RIGHT: return Extended(kScanRight);
        case KEY_HOME: return Extended(71);
        case KEY_END: return Extended(79);
        case KEY_PPAGE: return Extended(73);
        case KEY_NPAGE: return Extended(81);
        case KEY_IC: return Extended(82);
        case KEY_DC: return Extended(83);
        case KEY_ENTER: return Key{kKeyEnter, 0};
        case KEY_BACKSPACE: return Key{kKeyBackspace, 0};
        case KEY_RESIZE:
          if (!BigEnough() && !WaitUntilBigEnough()) {
            *ok = false;
            return Key{kKeyEscape, 0};
          }
          clearok(curscr, TRUE);
          Redraw();
          continue;
        default:
          if (wch >= KEY_F(1) && wch <= KEY_F(10)) {
            return Extended(static_cast<uint8_t>(59 + (wch - KEY_F(1))));
          }
          return Extended(0);  // a key without a PC scan code: does nothing
      }
    }
    if (wch == kKeyEscape) return Key{kKeyEscape, 0};
    if (wch == '\r' || wch == '\n') return Key{kKeyEnter, 0};
    if (wch == 127 || wch == kKeyBackspace) return Key{kKeyBackspace, 0};
    if (wch < 32) return Key{static_cast<uint8_t>(wch), 0};
    uint8_t byte = 0;
    if (CodePointToCp437(static_cast<char32_t>(wch), &byte)) return Key{byte, 0};
    // A character the code page does not have cannot be stored: refused with
    // the bell, and the next key is waited for.
    beep();
  }
}

}  // namespace platform
