// How text written at the cursor lands on the 80 x 25 PC screen; shared by the terminal and
// the test screen so that both place every character alike.
#pragma once

#include <string_view>

#include "text/shift_jis.h"

namespace regalith {

struct ScreenCursor {
  int column = 1;  // 1..80
  int row = 1;     // 1..25; beyond it nothing is drawn
};

inline constexpr int kScreenColumns = 80;
inline constexpr int kScreenRows = 25;

constexpr bool IsSjisTrailByte(unsigned char c) {
  return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC);
}

// Walks Shift-JIS text from the cursor: a line feed moves one row down in the same column,
// a carriage return to column 1, a backspace one column left; a character written in
// column 80 moves the cursor to the start of the next row, and a double-byte character
// that would start in column 80 moves whole to the next row. put(column, row, character)
// receives every character (one or two bytes) that lands on the screen.
template <typename Put>
void LayOutText(std::string_view sjis, ScreenCursor& cursor, Put&& put) {
  auto advance = [&cursor](int width) {
    cursor.column += width;
    if (cursor.column > kScreenColumns) {
      cursor.column = 1;
      ++cursor.row;
    }
  };
  for (size_t i = 0; i < sjis.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(sjis[i]);
    if (c == '\n') {
      ++cursor.row;
    } else if (c == '\r') {
      cursor.column = 1;
    } else if (c == '\b') {
      if (cursor.column > 1) --cursor.column;
    } else if (c == '\a') {
      // The bell has no place on the screen.
    } else if (IsSjisLeadByte(c) && i + 1 < sjis.size() &&
               IsSjisTrailByte(static_cast<unsigned char>(sjis[i + 1]))) {
      if (cursor.column == kScreenColumns) advance(1);
      if (cursor.row <= kScreenRows) put(cursor.column, cursor.row, sjis.substr(i, 2));
      advance(2);
      ++i;
    } else {
      if (cursor.row <= kScreenRows) put(cursor.column, cursor.row, sjis.substr(i, 1));
      advance(1);
    }
  }
}

}  // namespace regalith
