// The text console and keyboard as the editor sees them: a PC text screen of 80 x 25 cells
// with PC attributes (low four bits foreground, high four bits background).
#pragma once

#include <cstdint>
#include <string_view>

namespace regalith {

inline constexpr int kColourTextMode = 3;  // 80 x 25 colour text
// The screen as the program found it: line mode, no full screen.
inline constexpr int kLineMode = -1;

class Console {
 public:
  virtual ~Console() = default;
  virtual int GetMode() = 0;
  // kColourTextMode enters the full screen; the mode GetMode returned at start leaves it.
  virtual void SetMode(int mode) = 0;
  virtual void Clear() = 0;
  // Column and row count from 1.
  virtual void MoveTo(int column, int row) = 0;
  virtual void SetAttribute(uint8_t attribute) = 0;
  // Shift-JIS text at the cursor: a line feed moves one row down in the same column, a
  // carriage return to column 1; a double-byte character that would start in column 80
  // moves whole to the next row.
  virtual void Write(std::string_view sjis) = 0;
  virtual void ClearToEndOfRow() = 0;
  virtual void ShowCursor(bool visible) = 0;
  // One key without echo; an extended key arrives as 00h, then its code on the next call.
  virtual int ReadKey() = 0;
  virtual bool KeyWaiting() = 0;
  virtual unsigned long FreeMemory() = 0;
};

}  // namespace regalith
