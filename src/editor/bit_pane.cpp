#include "editor/bit_pane.h"

#include <string>
#include <string_view>

#include "driver/run.h"
#include "editor/screen_text.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr int kPaneColumn = 52;
constexpr int kLabelColumn = 53;
constexpr int kTextColumn = 55;
constexpr size_t kFirstRowBytes = 24;
constexpr size_t kTextLimit = 48;

// Where a bit's text is split between its two rows: after 24 bytes, or after 23 when a
// double-byte character would be cut (it then moves whole to the second row).
size_t SplitPoint(std::string_view text) {
  if (text.size() <= kFirstRowBytes) return text.size();
  size_t i = 0;
  while (i < kFirstRowBytes) {
    if (IsSjisLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
      if (i + 1 == kFirstRowBytes) return i;
      i += 2;
    } else {
      ++i;
    }
  }
  return kFirstRowBytes;
}

std::string BitText(const Run& run, ActiveDefinition source, uint8_t reg, unsigned bit) {
  std::string text =
      CommentText(run.definitions, LookupDescription(run.definitions, source, reg, bit));
  if (text.size() > kTextLimit) text.resize(kTextLimit);
  return text;
}

// The text of one bit row in the attribute in force: the first part from the cursor (which
// stands at column 55 of the row), the rest at (55, row + 1).
void WriteBitText(Console& c, int row, std::string_view text) {
  size_t split = SplitPoint(text);
  c.Write(text.substr(0, split));
  if (split < text.size()) {
    c.MoveTo(kTextColumn, row + 1);
    c.Write(text.substr(split));
  }
}

void ClearPane(Console& c) {
  for (int row = 8; row <= 24; ++row) {
    c.MoveTo(kPaneColumn, row);
    c.ClearToEndOfRow();
  }
}

}  // namespace

void ShowBitPane(Run& run, EditorState& state, uint8_t reg) {
  Console& c = *run.console;
  const ActiveDefinition source = state.active;
  state.paneSource = source;
  state.paneRegister = reg;
  const uint8_t attribute = LookupAttribute(run.definitions, source, reg);
  if (attribute & 0x02)
    PutAt(c, 69, 5, kRed, " READ ONLY");
  else
    PutAt(c, 69, 5, kGrey, std::string(10, ' '));
  c.SetAttribute(kGrey);
  if (!(attribute & 0x01)) {
    if (state.paneShowsBits) {
      ClearPane(c);
      PutAt(c, 56, 9, kYellow, state.texts.reserved);
      state.paneShowsBits = false;
    }
    c.SetAttribute(kGrey);
    return;
  }
  if (state.paneShowsBits) {
    ClearPane(c);
  } else {
    c.MoveTo(56, 9);
    c.ClearToEndOfRow();
  }
  const uint8_t live = run.access.image[reg];
  const uint8_t before = run.snapshot.image[reg];
  for (int k = 0; k < 8; ++k) {
    const unsigned bit = 7u - static_cast<unsigned>(k);
    const bool differs = state.mode == EditorMode::Compare && (((live ^ before) >> bit) & 1);
    const int row = 8 + 2 * k;
    PutAt(c, kLabelColumn, row, differs ? kYellow : kGrey, Format("%1u:", bit));
    c.SetAttribute(((live >> bit) & 1) ? kCyan : kGrey);
    WriteBitText(c, row, BitText(run, source, reg, bit));
    if (c.KeyWaiting()) break;
  }
  state.paneShowsBits = true;
  c.SetAttribute(kGrey);
}

void RedrawBitText(Run& run, EditorState& state, int row, uint8_t attribute) {
  Console& c = *run.console;
  const unsigned bit = 7u - static_cast<unsigned>(row);
  c.SetAttribute(attribute);
  c.MoveTo(kTextColumn, 8 + 2 * row);
  WriteBitText(c, 8 + 2 * row, BitText(run, state.paneSource, state.paneRegister, bit));
}

}  // namespace regalith
