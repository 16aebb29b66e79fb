// The one way a run ends early: the exception unwinds to main, which flushes the output,
// restores the terminal and saves the simulated board before it returns the exit code.
#pragma once

#include <string>

namespace regalith {

struct ProgramEnd {
  int exitCode;
  // A diagnostic of our own (not one of the program's fixed messages), printed on
  // standard error after the standard output has been flushed. Empty: nothing. It is
  // locale text (file names and lines as the system gave them), not Shift-JIS.
  std::string diagnostic;
};

[[noreturn]] inline void EndProgram(int exitCode) { throw ProgramEnd{exitCode, {}}; }

// Ends the run with exit code 255 and a one-line diagnostic on standard error.
[[noreturn]] inline void FailWith(std::string diagnostic) {
  throw ProgramEnd{255, std::move(diagnostic)};
}

}  // namespace regalith
