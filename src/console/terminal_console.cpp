/*
 * Keeps an 80 x 25 PC text screen in ncurses' standard window and turns terminal input into PC key
 * bytes. Drawing changes only that window and the tracked cursor; the terminal sees it when
 * Present runs, which happens when ReadKey has no pending bytes and after a resize. SetMode
 * creates and destroys the Curses object, and the public drawing and key methods test for it
 * before they touch curses. Key bytes queue in pending_, so a key found by KeyWaiting is delivered
 * by the next ReadKey.
 */
#include "console/terminal_console.h"

#define NCURSES_NOMACROS
#include <curses.h>
#include <fcntl.h>
#include <malloc.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>

#include "console/signal_trap.h"
#include "console/terminal_colours.h"
#include "console/terminal_keys.h"
#include "console/text_layout.h"
#include "driver/program_end.h"
#include "driver/run.h"

namespace regalith {
namespace {

constexpr int kEscapeDelayMs = 25;  // a lone ESC is ESC after this long
constexpr int kNormalCursor = 1;

}  // namespace

// Everything that exists only while the full screen is up. The signal trap is made first
// and goes last, so a signal at any moment in between finds the terminal restorable.
struct TerminalConsole::Curses {
  SignalTrap signals;
  std::FILE* output = nullptr;
  std::FILE* input = nullptr;
  SCREEN* screen = nullptr;
  WINDOW* keys = nullptr;
  bool colour = false;
  int colourCount = 0;
  short pairs[256] = {};  // colour pair of each PC attribute; 0 not made yet
  short nextPair = 1;
  int shownCursor = -1;  // what curs_set last made of the cursor; -1 unknown

  // Also runs on a half-built object, so each part is tested first. endwin acts on the current
  // screen, hence set_term before it, and the files close last because curses still writes through
  // them until the screen is gone.
  ~Curses() {
    if (screen) {
      set_term(screen);
      curs_set(kNormalCursor);
      if (keys) delwin(keys);
      endwin();
      delscreen(screen);
    }
    if (output) std::fclose(output);
    if (input) std::fclose(input);
  }
};

TerminalConsole::TerminalConsole(int tty, LocaleText locale) : tty_(tty), locale_(locale) {}

TerminalConsole::~TerminalConsole() {
  Leave();
  if (tty_ >= 0) ::close(tty_);
}

void TerminalConsole::SetMode(int mode) {
  if (mode == kColourTextMode && !curses_)
    Enter();
  else if (mode != kColourTextMode && curses_)
    Leave();
}

void TerminalConsole::Enter() {
  auto c = std::make_unique<Curses>();
  // The streams get duplicates because fclose closes the descriptor it wraps; tty_ itself must
  // survive for the next Enter and for the destructor.
  c->output = ::fdopen(::dup(tty_), "w");
  c->input = ::fdopen(::dup(tty_), "r");
  if (!c->output || !c->input)
    FailWith(std::string("the terminal cannot be opened for the full screen: ") +
             std::strerror(errno));
  c->screen = newterm(nullptr, c->output, c->input);
  if (!c->screen) {
    const char* term = std::getenv("TERM");
    FailWith(std::string("the terminal type \"") + (term ? term : "") +
             "\" is not known to curses; the full-screen commands cannot draw on it");
  }
  set_term(c->screen);
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (rows < kScreenRows || columns < kScreenColumns)
    FailWith("the terminal has " + std::to_string(columns) + " x " + std::to_string(rows) +
             " cells; the full-screen commands need at least 80 x 25");
  raw();  // no signal keys, no flow control: Ctrl+S and Ctrl+Q arrive as keys
  noecho();
  nonl();
  intrflush(stdscr, FALSE);
  set_escdelay(kEscapeDelayMs);
  if (has_colors() && start_color() == OK) {
    c->colour = true;
    c->colourCount = COLORS;
  }
  // wgetch refreshes an ordinary changed window before reading, but not a pad, so reading keys
  // here cannot push a half-drawn screen to the terminal.
  c->keys = newpad(1, 1);
  keypad(c->keys, TRUE);
  nodelay(c->keys, TRUE);
  curses_ = std::move(c);
  column_ = row_ = 1;
  pending_.clear();
}

void TerminalConsole::Leave() { curses_.reset(); }

void TerminalConsole::CheckSize() {
  int rows = 0, columns = 0;
  getmaxyx(stdscr, rows, columns);
  if (rows < kScreenRows || columns < kScreenColumns)
    FailWith("the terminal was made " + std::to_string(columns) + " x " + std::to_string(rows) +
             " cells; the full-screen commands need at least 80 x 25");
}

void TerminalConsole::CheckSignal() {
  if (int s = curses_->signals.caught())
    FailWith(std::string("ended by ") + SignalName(s) + " while the full screen was up");
}

void TerminalConsole::Clear() {
  if (!curses_) return;
  for (int r = 1; r <= kScreenRows; ++r)
    for (int c = 1; c <= kScreenColumns; ++c) PutBlank(c, r);
  column_ = row_ = 1;
}

void TerminalConsole::MoveTo(int column, int row) {
  // As on the PC console, a position off the screen is ignored.
  if (column < 1 || column > kScreenColumns || row < 1 || row > kScreenRows) return;
  column_ = column;
  row_ = row;
}

void TerminalConsole::Write(std::string_view sjis) {
  ScreenCursor cursor{column_, row_};
  if (curses_)
    LayOutText(sjis, cursor, [this](int column, int row, std::string_view character) {
      PutCharacter(column, row, character);
    });
  column_ = cursor.column;
  row_ = cursor.row;
}

void TerminalConsole::ClearToEndOfRow() {
  if (!curses_ || row_ > kScreenRows) return;
  for (int c = column_; c <= kScreenColumns; ++c) PutBlank(c, row_);
}

int TerminalConsole::ReadKey() {
  if (!curses_) return 0x1B;
  CheckSignal();
  if (pending_.empty()) {
    Present();
    // Curses is asked before the wait, since it may already hold bytes it read from the terminal
    // that poll would no longer report. The signal check follows each wake-up because a signal
    // also ends the wait.
    while (!TakeKey()) {
      WaitForInput();
      CheckSignal();
    }
  }
  int key = pending_.front();
  pending_.pop_front();
  return key;
}

bool TerminalConsole::KeyWaiting() {
  if (!curses_) return false;
  CheckSignal();
  return !pending_.empty() || TakeKey();
}

bool TerminalConsole::TakeKey() {
  for (;;) {
    int key = wgetch(curses_->keys);
    if (key == ERR) return false;
    if (key == KEY_RESIZE) {
      CheckSize();
      // After a resize curses cannot rely on what the terminal still shows, so the next update
      // repaints the whole screen instead of the differences.
      clearok(curscr, TRUE);
      Present();
      continue;
    }
    PcKey pc = PcKeyFor(key);
    if (pc.length == 0) continue;
    for (int i = 0; i < pc.length; ++i) pending_.push_back(pc.bytes[i]);
    return true;
  }
}

// Returns on input, a resize or a signal, and the caller's loop finds out which. The wake
// descriptor catches a signal that lands between CheckSignal and poll, where EINTR alone would
// miss it; without a pipe only the terminal is polled.
void TerminalConsole::WaitForInput() {
  pollfd fds[2] = {{::fileno(curses_->input), POLLIN, 0}, {curses_->signals.wakeFd(), POLLIN, 0}};
  int count = fds[1].fd >= 0 ? 2 : 1;
  if (::poll(fds, static_cast<nfds_t>(count), -1) < 0) {
    if (errno == EINTR || errno == EAGAIN) return;
    FailWith(std::string("cannot wait for a key: ") + std::strerror(errno));
  }
  // A hung-up terminal makes poll return at once every time while curses yields no key, so without
  // this the loop in ReadKey would spin.
  if (fds[0].revents & (POLLHUP | POLLERR | POLLNVAL))
    FailWith("the terminal was closed while the full screen was up");
}

void TerminalConsole::Present() {
  Curses& c = *curses_;
  const bool show = cursorVisible_ && row_ <= kScreenRows;
  if (show) {
    leaveok(stdscr, FALSE);
    wmove(stdscr, row_ - 1, column_ - 1);
  } else {
    leaveok(stdscr, TRUE);
  }
  wnoutrefresh(stdscr);
  // The cursor is hidden before the update and shown after it, so it is not seen jumping across
  // the cells being redrawn.
  if (!show && c.shownCursor != 0) {
    curs_set(0);
    c.shownCursor = 0;
  }
  doupdate();
  if (show && c.shownCursor != kNormalCursor) {
    curs_set(kNormalCursor);
    c.shownCursor = kNormalCursor;
  }
}

// Colour pairs are made on first use and remembered per attribute. Attribute 1Fh on 8 colours
// gives COLOR_WHITE on COLOR_BLUE with bold; on 16 it gives colour 15 on COLOR_BLUE without bold.
TerminalConsole::CellStyle TerminalConsole::StyleFor(uint8_t attribute) {
  Curses& c = *curses_;
  if (!c.colour) {
    // A terminal without colours shows what it can: bright as bold, a background reversed.
    attr_t attrs = A_NORMAL;
    if (attribute & 0x08) attrs |= A_BOLD;
    if (attribute & 0x70) attrs |= A_REVERSE;
    return {static_cast<unsigned long>(attrs), 0};
  }
  TerminalColours colours = MapAttribute(attribute, c.colourCount);
  short& pair = c.pairs[attribute];
  // Pair 0 is curses' default pair and is not handed out here, so it can stand for not made. Once
  // the pairs run out, further attributes stay at 0 and show in the default colours: with 64
  // pairs, that begins at the 64th distinct attribute.
  if (pair == 0 && c.nextPair < std::min(COLOR_PAIRS, 256)) {
    init_pair(c.nextPair, colours.foreground, colours.background);
    pair = c.nextPair++;
  }
  return {static_cast<unsigned long>(colours.bold ? A_BOLD : A_NORMAL), pair};
}

void TerminalConsole::PutBlank(int column, int row) {
  CellStyle style = StyleFor(attribute_);
  mvwaddch(stdscr, row - 1, column - 1,
           static_cast<chtype>(' ' | style.attrs | COLOR_PAIR(style.pair)));
}

void TerminalConsole::PutCharacter(int column, int row, std::string_view character) {
  CellStyle style = StyleFor(attribute_);
  auto putWide = [&](int col, wchar_t w) {
    wchar_t text[2] = {w, 0};
    cchar_t cell;
    setcchar(&cell, text, static_cast<attr_t>(style.attrs), style.pair, nullptr);
    mvwadd_wch(stdscr, row - 1, col - 1, &cell);
  };
  auto putByte = [&](int col, char b) {
    mvwaddch(
        stdscr, row - 1, col - 1,
        static_cast<chtype>(static_cast<unsigned char>(b) | style.attrs | COLOR_PAIR(style.pair)));
  };
  unsigned char first = static_cast<unsigned char>(character[0]);
  if (character.size() == 1) {
    if (first >= 0x20 && first < 0x7F) return putByte(column, static_cast<char>(first));
    if (first < 0x80) return putByte(column, ' ');  // control characters have no glyph here
    wchar_t w = WideCharacter(character);           // half-width katakana
    // A glyph two cells wide would cover the next column, so only width 1 passes.
    if (w && ::wcwidth(w) == 1) return putWide(column, w);
    return putByte(column, '?');
  }
  // A double-byte character keeps its two columns whatever width the terminal gives it.
  wchar_t w = WideCharacter(character);
  int width = w ? ::wcwidth(w) : -1;
  if (width == 2) return putWide(column, w);
  // The spare column is blanked, or the old cell there would stay visible.
  if (width == 1) {
    putWide(column, w);
    return putByte(column + 1, ' ');
  }
  putByte(column, '?');
  putByte(column + 1, '?');
}

// Results are cached under the code's bytes as one number, 82h A0h as 82A0h, and failures are
// cached too as 0, so a code is converted only once.
wchar_t TerminalConsole::WideCharacter(std::string_view sjis) {
  unsigned key = 0;
  for (char b : sjis) key = key << 8 | static_cast<unsigned char>(b);
  auto found = wide_.find(key);
  if (found != wide_.end()) return found->second;
  wchar_t w = 0;
  if (locale_.converts()) {
    std::string text = locale_.ToLocale(sjis);
    std::mbstate_t state{};
    wchar_t converted = 0;
    size_t used = std::mbrtowc(&converted, text.data(), text.size(), &state);
    // The conversion must give exactly one wide character, and text that came back unchanged
    // counts as not converted.
    if (used == text.size() && text != std::string(sjis)) w = converted;
  }
  wide_.emplace(key, w);
  return w;
}

unsigned long TerminalConsole::FreeMemory() {
  struct mallinfo2 info = ::mallinfo2();
  return std::min<unsigned long>(info.fordblks, 999999);
}

std::unique_ptr<Console> OpenTerminalConsole(Run& run) {
  int tty = ::open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (tty < 0)
    FailWith(
        std::string("the full-screen commands need a terminal, and /dev/tty cannot be opened: ") +
        std::strerror(errno));
  return std::make_unique<TerminalConsole>(tty, run.locale);
}

}  // namespace regalith
