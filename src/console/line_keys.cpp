#include "console/line_keys.h"

#include <poll.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace regalith {
namespace {

constexpr int kEnter = 0x0D;
constexpr int kBackspace = 0x08;
constexpr int kEscape = 0x1B;
constexpr int kExtendedKey = 0x00;
// The bytes of one escape sequence arrive together; a longer gap means Escape alone.
constexpr int kSequenceGapMs = 50;
constexpr int kSequenceLimit = 16;

// The terminal settings to put back if a signal ends the run at the prompt. A signal
// handler can reach nothing else, so this one value lives outside the run.
termios savedForSignal;
volatile sig_atomic_t haveSavedForSignal = 0;

void RestoreAndReraise(int sig) {
  if (haveSavedForSignal) ::tcsetattr(STDIN_FILENO, TCSANOW, &savedForSignal);
  ::signal(sig, SIG_DFL);
  ::raise(sig);
}

}  // namespace

LineKeyboard::LineKeyboard() {
  if (!::isatty(STDIN_FILENO) || ::tcgetattr(STDIN_FILENO, &saved_) != 0) return;
  termios raw = saved_;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  raw.c_iflag &= ~static_cast<tcflag_t>(ICRNL | INLCR);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  savedForSignal = saved_;
  haveSavedForSignal = 1;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, RestoreAndReraise);
  terminal_ = ::tcsetattr(STDIN_FILENO, TCSANOW, &raw) == 0;
}

LineKeyboard::~LineKeyboard() {
  if (!terminal_) return;
  ::tcsetattr(STDIN_FILENO, TCSANOW, &saved_);
  haveSavedForSignal = 0;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) ::signal(sig, SIG_DFL);
}

int LineKeyboard::ReadByte(int timeoutMs) {
  if (timeoutMs >= 0) {
    pollfd p{STDIN_FILENO, POLLIN, 0};
    int ready;
    do {
      ready = ::poll(&p, 1, timeoutMs);
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0) return -1;
  }
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) return c;
    if (n < 0 && errno == EINTR) continue;
    endOfInput_ = true;
    return -1;
  }
}

// After an Escape from the terminal: CSI ("ESC [" parameters, final byte 40h-7Eh) and SS3
// ("ESC O" and one byte) are the cursor and function keys. Anything else was Escape alone.
int LineKeyboard::SkipEscapeSequence() {
  int c = ReadByte(kSequenceGapMs);
  if (c == 'O') {
    ReadByte(kSequenceGapMs);
    return kExtendedKey;
  }
  if (c != '[') {
    pending_ = c;
    return kEscape;
  }
  for (int i = 0; i < kSequenceLimit; ++i) {
    c = ReadByte(kSequenceGapMs);
    if (c < 0 || (c >= 0x40 && c <= 0x7E)) break;
  }
  return kExtendedKey;
}

int LineKeyboard::ReadKey() {
  int c = pending_;
  pending_ = -1;
  if (c < 0) {
    if (endOfInput_) return kEnter;
    c = ReadByte();
  }
  if (c < 0) return kEnter;
  if (c == '\n' || c == '\r') return kEnter;
  if (c == 0x7F) return kBackspace;
  if (c == kEscape && terminal_) return SkipEscapeSequence();
  return c;
}

}  // namespace regalith
