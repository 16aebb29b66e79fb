// Keys for the line-mode value prompt: one byte at a time without echo from the terminal,
// or bytes from standard input when it is not a terminal (a line feed and the end of the
// input count as Enter), so the prompt also works in a pipe.
#pragma once

#include <termios.h>

namespace regalith {

class LineKeyboard {
 public:
  LineKeyboard();   // switches a terminal on standard input to single keys without echo
  ~LineKeyboard();  // and restores it
  LineKeyboard(const LineKeyboard&) = delete;
  LineKeyboard& operator=(const LineKeyboard&) = delete;

  // The PC key code: Enter 0Dh, Backspace 08h.
  int ReadKey();

 private:
  bool terminal_ = false;
  bool endOfInput_ = false;
  termios saved_{};
};

}  // namespace regalith
