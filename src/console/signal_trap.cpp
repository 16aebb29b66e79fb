#include "console/signal_trap.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace regalith {
namespace {

constexpr int kTrapped[3] = {SIGINT, SIGTERM, SIGHUP};

// A signal handler can reach nothing but static storage; this is the one place where the
// program keeps state outside the run, and only the handler writes it.
volatile sig_atomic_t caughtSignal = 0;
volatile sig_atomic_t wakeWriteFd = -1;

extern "C" void NoteSignal(int signal) {
  int savedErrno = errno;
  caughtSignal = signal;
  if (wakeWriteFd >= 0) {
    char byte = 1;
    ssize_t ignored = ::write(wakeWriteFd, &byte, 1);
    (void)ignored;
  }
  errno = savedErrno;
}

}  // namespace

SignalTrap::SignalTrap() {
  if (::pipe2(pipe_, O_CLOEXEC | O_NONBLOCK) != 0) pipe_[0] = pipe_[1] = -1;
  caughtSignal = 0;
  wakeWriteFd = pipe_[1];
  struct sigaction action {};
  action.sa_handler = NoteSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a wait for a key must see the signal
  for (int i = 0; i < 3; ++i) sigaction(kTrapped[i], &action, &previous_[i]);
}

SignalTrap::~SignalTrap() {
  for (int i = 0; i < 3; ++i) sigaction(kTrapped[i], &previous_[i], nullptr);
  wakeWriteFd = -1;
  for (int fd : pipe_)
    if (fd >= 0) ::close(fd);
}

int SignalTrap::caught() const { return caughtSignal; }

const char* SignalName(int signal) {
  switch (signal) {
    case SIGINT:
      return "SIGINT";
    case SIGTERM:
      return "SIGTERM";
    case SIGHUP:
      return "SIGHUP";
    default:
      return "a signal";
  }
}

}  // namespace regalith
