// While the full screen is up, SIGINT, SIGTERM and SIGHUP must not kill the program with the
// terminal left in curses mode: they are caught, noted, and turned into a normal end of the
// run (exit code 255) at the next key read, so the terminal is restored on the way out.
#pragma once

#include <csignal>

namespace regalith {

class SignalTrap {
 public:
  // Installs the handlers; the previous ones come back with the destructor.
  SignalTrap();
  ~SignalTrap();
  SignalTrap(const SignalTrap&) = delete;
  SignalTrap& operator=(const SignalTrap&) = delete;

  // Becomes readable when a signal has been caught, so a wait for input can include it.
  int wakeFd() const { return pipe_[0]; }
  // The signal caught since the trap was installed, or 0.
  int caught() const;

 private:
  int pipe_[2] = {-1, -1};
  struct sigaction previous_[3];
};

// "SIGTERM" and so on, for messages.
const char* SignalName(int signal);

}  // namespace regalith
