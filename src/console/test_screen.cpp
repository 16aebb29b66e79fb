/*
 * Plays back a queue of keys and checks in place of a keyboard and records what the program draws
 * in a row-by-row cell array. Drawing and cursor moves share one cursor and one attribute, so each
 * write starts where the last one left off. Checks run inside ReadKey, on the screen as drawn up
 * to that point. Queue the script before the program reads, since ReadKey throws once it is empty.
 */
#include "console/test_screen.h"

#include <utility>

#include "console/text_layout.h"
#include "driver/program_end.h"

namespace regalith {

TestScreen::TestScreen(int startMode) : mode_(startMode) {}

void TestScreen::PushKey(int byte, bool typedAhead) {
  // The mask keeps a key in 0..255, so it can't be taken for the -1 that marks a check: -1 is
  // stored as 255.
  script_.push_back({byte & 0xFF, typedAhead, {}});
}

void TestScreen::PushExtended(int code, bool typedAhead) {
  PushKey(0x00, typedAhead);
  PushKey(code, typedAhead);
}

void TestScreen::PushText(std::string_view plainKeys) {
  for (char c : plainKeys) PushKey(static_cast<unsigned char>(c));
}

void TestScreen::PushCheck(std::function<void(const TestScreen&)> check) {
  script_.push_back({-1, false, std::move(check)});
}

void TestScreen::SetMode(int mode) {
  if (onSetMode_) onSetMode_(mode);
  mode_ = mode;
}

void TestScreen::Clear() {
  for (CellValue& cell : cells_) cell = {' ', attribute_};
  column_ = row_ = 1;
  ++clears_;
}

void TestScreen::MoveTo(int column, int row) {
  // As on the PC console, a position off the screen is ignored.
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return;
  column_ = column;
  row_ = row;
}

void TestScreen::Write(std::string_view sjis) {
  ++writes_;
  ScreenCursor cursor{column_, row_};
  LayOutText(sjis, cursor, [this](int column, int row, std::string_view character) {
    for (size_t k = 0; k < character.size() && column + static_cast<int>(k) <= kColumns; ++k)
      cells_[(row - 1) * kColumns + column - 1 + k] = {static_cast<uint8_t>(character[k]),
                                                       attribute_};
  });
  column_ = cursor.column;
  // May be 26 or more after a write runs past the bottom; nothing scrolls, and further text is
  // dropped until the cursor moves back up.
  row_ = cursor.row;
}

void TestScreen::ClearToEndOfRow() {
  ++rowClears_;
  // Row 26 would start at index 25 * 80 = 2000, one past the last cell.
  if (row_ > kRows) return;
  for (int c = column_; c <= kColumns; ++c)
    cells_[(row_ - 1) * kColumns + c - 1] = {' ', attribute_};
}

int TestScreen::ReadKey() {
  for (;;) {
    if (script_.empty())
      throw ProgramEnd{255, "test screen: the program waited for a key after the script ended"};
    ScriptEntry entry = std::move(script_.front());
    // Removed before the check runs, so keysLeft() no longer counts it.
    script_.pop_front();
    if (entry.key >= 0) return entry.key;
    entry.check(*this);
  }
}

// A check at the front hides a typed-ahead key behind it until ReadKey has run the check.
bool TestScreen::KeyWaiting() { return !script_.empty() && script_.front().typedAhead; }

const TestScreen::CellValue& TestScreen::Cell(int column, int row) const {
  // Static because a reference to it is returned; Text shows such cells as NUL bytes.
  static const CellValue kOffScreen{0, 0};
  if (column < 1 || column > kColumns || row < 1 || row > kRows) return kOffScreen;
  return cells_[(row - 1) * kColumns + column - 1];
}

std::string TestScreen::Text(int row, int firstColumn, int lastColumn) const {
  std::string text;
  for (int c = firstColumn; c <= lastColumn; ++c) text.push_back(static_cast<char>(ByteAt(c, row)));
  return text;
}

std::string TestScreen::Rows(int firstRow, int lastRow) const {
  std::string text;
  for (int r = firstRow; r <= lastRow; ++r) text += Text(r) + "\n";
  return text;
}

}  // namespace regalith
