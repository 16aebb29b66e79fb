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

  // The PC key code: Enter 0Dh, Backspace 08h. A cursor or function key, which a terminal
  // sends as an escape sequence, is read whole and arrives as 00h, the PC's extended-key
  // prefix; the prompt takes no such key, so its scan code is not delivered.
  int ReadKey();

 private:
  // One byte of input, -1 at the end; with a timeout (ms), -1 also when none arrives in time.
  int ReadByte(int timeoutMs = -1);
  int SkipEscapeSequence();

  bool terminal_ = false;
  bool endOfInput_ = false;
  int pending_ = -1;  // a byte read after a lone Escape, delivered next
  termios saved_{};
};

}  // namespace regalith
