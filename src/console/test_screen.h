// An in-memory PC text screen for tests: 80 x 25 cells of (byte, attribute) and a scripted
// keyboard. It follows the same rules as the terminal (line feed, carriage return, the
// column-80 rule for double-byte characters), so the editor can be checked cell by cell.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/console.h"

namespace regalith {

class TestScreen : public Console {
 public:
  static constexpr int kColumns = 80;
  static constexpr int kRows = 25;

  explicit TestScreen(int startMode = kLineMode);

  // The key script. A key marked typedAhead is already waiting when the program asks
  // KeyWaiting; an ordinary key arrives only when ReadKey asks for it.
  void PushKey(int byte, bool typedAhead = false);
  void PushExtended(int code, bool typedAhead = false);  // 00h, then the code
  void PushText(std::string_view plainKeys);
  // Runs when ReadKey reaches this point of the script, before the next key is taken:
  // the screen as the user sees it while the program waits.
  void PushCheck(std::function<void(const TestScreen&)> check);
  size_t keysLeft() const { return script_.size(); }

  // Console
  int GetMode() override { return mode_; }
  void SetMode(int mode) override;
  void Clear() override;
  void MoveTo(int column, int row) override;
  void SetAttribute(uint8_t attribute) override { attribute_ = attribute; }
  void Write(std::string_view sjis) override;
  void ClearToEndOfRow() override;
  void ShowCursor(bool visible) override { cursorVisible_ = visible; }
  // When the script is used up the test run ends (ProgramEnd 255 with a diagnostic), so a
  // program that waits for more keys than the test gave fails instead of hanging.
  int ReadKey() override;
  bool KeyWaiting() override;
  unsigned long FreeMemory() override { return freeMemory_; }

  // Inspection; columns and rows from 1.
  uint8_t ByteAt(int column, int row) const { return Cell(column, row).byte; }
  uint8_t AttributeAt(int column, int row) const { return Cell(column, row).attribute; }
  // The bytes of one row from firstColumn to lastColumn.
  std::string Text(int row, int firstColumn = 1, int lastColumn = kColumns) const;
  // Rows firstRow..lastRow, each followed by '\n' (for diagnostics).
  std::string Rows(int firstRow = 1, int lastRow = kRows) const;
  int cursorColumn() const { return column_; }
  int cursorRow() const { return row_; }
  bool cursorVisible() const { return cursorVisible_; }
  uint8_t attribute() const { return attribute_; }
  int mode() const { return mode_; }
  int clearCount() const { return clears_; }
  // Calls of Write and of ClearToEndOfRow so far: what a step of the program drew.
  int writeCount() const { return writes_; }
  int rowClearCount() const { return rowClears_; }
  // Runs on every SetMode, with the mode being set, before it takes effect.
  void OnSetMode(std::function<void(int mode)> hook) { onSetMode_ = std::move(hook); }
  void setFreeMemory(unsigned long bytes) { freeMemory_ = bytes; }

 private:
  struct CellValue {
    uint8_t byte = ' ';
    uint8_t attribute = 0x07;
  };
  struct ScriptEntry {
    int key = -1;  // -1: a check
    bool typedAhead = false;
    std::function<void(const TestScreen&)> check;
  };

  const CellValue& Cell(int column, int row) const;

  std::array<CellValue, kColumns * kRows> cells_{};
  std::deque<ScriptEntry> script_;
  int mode_;
  int column_ = 1;
  int row_ = 1;
  uint8_t attribute_ = 0x07;
  bool cursorVisible_ = true;
  int clears_ = 0;
  int writes_ = 0;
  int rowClears_ = 0;
  std::function<void(int)> onSetMode_;
  unsigned long freeMemory_ = 123456;
};

}  // namespace regalith
