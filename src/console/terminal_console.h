// The console on the user's terminal through ncursesw. Setting 80 x 25 colour text mode
// enters curses mode on the controlling terminal; setting the start-up mode leaves it, and
// so do the destructor and SIGINT, SIGTERM and SIGHUP (which end the run with 255).
#pragma once

#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "console/console.h"
#include "text/shift_jis.h"

namespace regalith {

struct Run;

class TerminalConsole : public Console {
 public:
  // tty: an open descriptor of the controlling terminal, which the console owns.
  TerminalConsole(int tty, LocaleText locale);
  ~TerminalConsole() override;
  TerminalConsole(const TerminalConsole&) = delete;
  TerminalConsole& operator=(const TerminalConsole&) = delete;

  int GetMode() override { return curses_ ? kColourTextMode : kLineMode; }
  void SetMode(int mode) override;
  // Drawing and keys need the full screen; outside it drawing does nothing and ReadKey
  // gives ESC.
  void Clear() override;
  void MoveTo(int column, int row) override;
  void SetAttribute(uint8_t attribute) override { attribute_ = attribute; }
  void Write(std::string_view sjis) override;
  void ClearToEndOfRow() override;
  void ShowCursor(bool visible) override { cursorVisible_ = visible; }
  // The screen reaches the terminal here, once per key: curses sends only what changed.
  int ReadKey() override;
  bool KeyWaiting() override;
  // Free bytes of the heap, at most 999999 so that the editor's six places hold it.
  unsigned long FreeMemory() override;

 private:
  void Enter();
  void Leave();
  void CheckSize();
  void CheckSignal();
  // Takes one key from curses into pending_; false when there is none yet.
  bool TakeKey();
  void WaitForInput();
  void Present();
  void PutCharacter(int column, int row, std::string_view character);
  void PutBlank(int column, int row);
  struct CellStyle {
    unsigned long attrs;  // curses attributes
    short pair;           // curses colour pair
  };
  CellStyle StyleFor(uint8_t attribute);
  // The character of a Shift-JIS code in the locale, or 0 when it has none.
  wchar_t WideCharacter(std::string_view sjis);

  struct Curses;  // the curses screen, its files and the signal trap; null in line mode
  int tty_;
  LocaleText locale_;
  std::unique_ptr<Curses> curses_;

  int column_ = 1;
  int row_ = 1;
  uint8_t attribute_ = 0x07;
  bool cursorVisible_ = true;
  std::deque<int> pending_;  // bytes of keys already taken from curses
  std::unordered_map<unsigned, wchar_t> wide_;
};

// The console of the full-screen commands; without a controlling terminal the run ends
// with a message.
std::unique_ptr<Console> OpenTerminalConsole(Run& run);

}  // namespace regalith
