#include "console/line_keys.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace regalith {
namespace {

constexpr int kEnter = 0x0D;
constexpr int kBackspace = 0x08;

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

int LineKeyboard::ReadKey() {
  if (endOfInput_) return kEnter;
  unsigned char c;
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, &c, 1);
    if (n == 1) break;
    if (n < 0 && errno == EINTR) continue;
    endOfInput_ = true;
    return kEnter;
  }
  if (c == '\n' || c == '\r') return kEnter;
  if (c == 0x7F) return kBackspace;
  return c;
}

}  // namespace regalith
