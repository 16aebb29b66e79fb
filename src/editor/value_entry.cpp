/*
 * Reads a new register value from the keyboard, as hexadecimal digits or bit by bit, and returns
 * it without writing the register. EnterHexValue calls EnterBinaryValue on TAB; a value or a
 * cancel there ends both, while another TAB comes back to an empty hexadecimal field. In the
 * binary field one position selects everything: position 0 is bit 7, and the same number gives the
 * screen column, the pane row and the mask 80h >> position.
 */
#include "editor/value_entry.h"

#include <cctype>
#include <string>

#include "driver/run.h"
#include "editor/bit_pane.h"
#include "editor/screen_text.h"

namespace regalith {
namespace {

constexpr int kEntryRow = 7;
constexpr int kHexColumn = 63;
constexpr int kBinaryColumn = 70;
constexpr int kPointerColumn = 52;

// The bits stand two rows apart in the pane: position 0 is on row 8, position 7 on row 22.
int PaneRow(int position) { return 8 + 2 * position; }

// Up counts as left because the pane lists the bits downwards from bit 7, so a lower position is
// both further left and higher up.
bool MovesLeft(int key, bool extended) {
  if (extended) return key == 0x48 || key == 0x4B;  // Up, Left
  return key == 0x05 || key == 0x08 || key == 0x13 || key == '4' || key == '8';
}

bool MovesRight(int key, bool extended) {
  if (extended) return key == 0x4D || key == 0x50;  // Right, Down
  return key == 0x04 || key == 0x18 || key == '2' || key == '6';
}

}  // namespace

std::string FormatBits(uint8_t value) {
  std::string bits(8, '0');
  // Runs from the highest bit down, so the text reads as written: A5h gives "10100101".
  for (int k = 0; k < 8; ++k)
    if (value & (0x80 >> k)) bits[static_cast<size_t>(k)] = '1';
  return bits;
}

std::optional<uint8_t> EnterHexValue(Run& run, EditorState& state, uint8_t current) {
  Console& c = *run.console;
  for (;;) {
    // Painted on every restart too, since the binary field may still show bits that were edited
    // and then dropped.
    PutAt(c, kBinaryColumn, kEntryRow, kGrey, FormatBits(current));
    PutAt(c, kHexColumn, kEntryRow, kGrey, "  ");
    c.MoveTo(kHexColumn, kEntryRow);
    c.SetAttribute(kYellow);
    c.ShowCursor(true);
    std::string typed;
    bool restart = false;
    while (!restart) {
      int key = c.ReadKey();
      if (key == 0x00) {  // an extended key is ignored as a whole
        c.ReadKey();
        continue;
      }
      if (std::isxdigit(key)) {
        // A third digit is ignored, which keeps the number within FFh for the conversion on RET.
        if (typed.size() < 2) {
          typed.push_back(static_cast<char>(key));
          c.Write(std::string(1, static_cast<char>(key)));
        }
      } else if (key == 0x08) {
        if (!typed.empty()) {
          typed.pop_back();
          // The size is already reduced, so this is the column of the removed digit: with "A5"
          // typed, the 5 at column 64 is blanked.
          const int column = kHexColumn + static_cast<int>(typed.size());
          c.MoveTo(column, kEntryRow);
          c.Write(" ");
          c.MoveTo(column, kEntryRow);
        }
      } else if (key == 0x0D) {
        // RET on an empty field does nothing; a single digit is enough, so "7" gives 07h.
        if (!typed.empty()) return static_cast<uint8_t>(std::stoul(typed, nullptr, 16));
      } else if (key == 0x1B) {
        return std::nullopt;
      } else if (key == 0x09) {
        PutAt(c, kHexColumn, kEntryRow, kGrey, Format("%02X", current));
        BinaryEntry binary = EnterBinaryValue(run, state, current);
        if (binary.outcome == BinaryEntry::Outcome::Value) return binary.value;
        if (binary.outcome == BinaryEntry::Outcome::Cancelled) return std::nullopt;
        restart = true;  // back to an empty hexadecimal field; bit changes are dropped
      }
    }
  }
}

BinaryEntry EnterBinaryValue(Run& run, EditorState& state, uint8_t current) {
  Console& c = *run.console;
  std::string bits = FormatBits(current);
  int position = 0;
  PutAt(c, kBinaryColumn, kEntryRow, kYellow, bits);
  for (;;) {
    if (state.paneShowsBits) {
      c.ShowCursor(false);
      PutAt(c, kPointerColumn, PaneRow(position), kYellow, ">");
    }
    c.MoveTo(kBinaryColumn + position, kEntryRow);
    c.ShowCursor(true);
    int key = c.ReadKey();
    bool extended = false;
    if (key == 0x00) {
      key = c.ReadKey();
      extended = true;
    }
    // Erasing the pointer moves the cursor into the pane, so it is put back on the current digit,
    // where a typed 0 or 1 is written next.
    if (state.paneShowsBits) {
      c.ShowCursor(false);
      PutAt(c, kPointerColumn, PaneRow(position), kYellow, " ");
      c.MoveTo(kBinaryColumn + position, kEntryRow);
      c.ShowCursor(true);
    }
    if (!extended && (key == '0' || key == '1')) {
      bits[static_cast<size_t>(position)] = static_cast<char>(key);
      Put(c, kYellow, std::string(1, static_cast<char>(key)));
      if (state.paneShowsBits) {
        c.ShowCursor(false);
        RedrawBitText(run, state, position, key == '1' ? kCyan : kGrey);
        c.SetAttribute(kYellow);
      }
      // The position stays at 7 after the last digit, so further typing overwrites bit 0.
      if (position < 7) ++position;
    } else if (MovesLeft(key, extended)) {
      if (position > 0) --position;
    } else if (MovesRight(key, extended)) {
      if (position < 7) ++position;
    } else if (!extended && key == 0x0D) {
      // Rebuilds the byte from the text: "00000101" sets 04h at p = 5 and 01h at p = 7, giving
      // 05h.
      uint8_t value = 0;
      for (int p = 0; p < 8; ++p)
        if (bits[static_cast<size_t>(p)] == '1') value = static_cast<uint8_t>(value | 0x80 >> p);
      return {BinaryEntry::Outcome::Value, value};
    } else if (!extended && key == 0x1B) {
      return {BinaryEntry::Outcome::Cancelled};
    } else if (!extended && key == 0x09) {
      // The pane may show the colours of typed bits; they are reset from current because the edits
      // are discarded.
      if (state.paneShowsBits)
        for (int k = 0; k < 8; ++k)
          RedrawBitText(run, state, k, (current & (0x80 >> k)) ? kCyan : kGrey);
      c.SetAttribute(kYellow);
      return {BinaryEntry::Outcome::BackToHex};
    }
  }
}

}  // namespace regalith
