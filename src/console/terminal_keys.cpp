/*
 * Translates one curses key code into the bytes a PC keyboard read would give: one byte for a
 * plain key, or 00h and a scan code for an extended one, so KEY_UP becomes 00h 48h. Named cases
 * are tried first, then single bytes, then the table.
 */
#include "console/terminal_keys.h"

#include <curses.h>

namespace regalith {
namespace {

struct ExtendedKey {
  int cursesKey;
  uint8_t scanCode;
};

constexpr ExtendedKey kExtendedKeys[] = {
    {KEY_UP, 0x48},    {KEY_DOWN, 0x50},  {KEY_LEFT, 0x4B},  {KEY_RIGHT, 0x4D}, {KEY_PPAGE, 0x49},
    {KEY_NPAGE, 0x51}, {KEY_HOME, 0x47},  {KEY_END, 0x4F},   {KEY_IC, 0x52},    {KEY_DC, 0x53},
    {KEY_BTAB, 0x0F},  {KEY_F(1), 0x3B},  {KEY_F(2), 0x3C},  {KEY_F(3), 0x3D},  {KEY_F(4), 0x3E},
    {KEY_F(5), 0x3F},  {KEY_F(6), 0x40},  {KEY_F(7), 0x41},  {KEY_F(8), 0x42},  {KEY_F(9), 0x43},
    {KEY_F(10), 0x44}, {KEY_F(11), 0x85}, {KEY_F(12), 0x86},
};

PcKey Plain(int byte) { return {1, {static_cast<uint8_t>(byte), 0}}; }
PcKey Extended(uint8_t code) { return {2, {0x00, code}}; }

}  // namespace

PcKey PcKeyFor(int key) {
  switch (key) {
    case KEY_ENTER:
    case '\r':
      return Plain(0x0D);
    case KEY_BACKSPACE:
    case 0x7F:
      return Plain(0x08);
    case 0x00:
      // Ctrl+@ would read as the prefix of an extended key; the PC gives 00h 03h for it.
      return Extended(0x03);
    default:
      break;
  }
  // Curses numbers its own keys above FFh, so this range hides no table entry.
  if (key > 0x00 && key <= 0xFF) return Plain(key);
  for (const ExtendedKey& e : kExtendedKeys)
    if (e.cursesKey == key) return Extended(e.scanCode);
  return {};
}

}  // namespace regalith
