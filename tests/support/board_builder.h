// Small board files for end-to-end tests: PCI functions in the lspci dump format, with the
// extensions of the simulated machine added as extra lines.
#pragma once

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace regalith::test {

struct TestFunction {
  uint8_t device = 0;
  uint8_t function = 0;
  std::array<uint8_t, 256> bytes{};
  std::string extraLines;  // "mask RR: ..", "hang RR" lines, each ending in '\n'
};

inline TestFunction Function(uint8_t device, uint8_t function, uint16_t vendor, uint16_t id,
                             uint8_t revision, uint8_t baseClass, uint8_t subClass,
                             uint8_t headerType = 0x00) {
  TestFunction f;
  f.device = device;
  f.function = function;
  f.bytes[0] = vendor & 0xFF;
  f.bytes[1] = vendor >> 8;
  f.bytes[2] = id & 0xFF;
  f.bytes[3] = id >> 8;
  f.bytes[8] = revision;
  f.bytes[0x0A] = subClass;
  f.bytes[0x0B] = baseClass;
  f.bytes[0x0E] = headerType;
  for (unsigned r = 0x40; r < 0x100; ++r) f.bytes[r] = static_cast<uint8_t>(r ^ device);
  return f;
}

// The board file: an optional first part (e.g. "mechanism 2\n"), the functions, and an
// optional last part (e.g. a "ports" block).
inline std::string BoardText(const std::vector<TestFunction>& functions,
                             const std::string& head = "", const std::string& tail = "") {
  std::string text = head;
  char line[128];
  for (const TestFunction& f : functions) {
    std::snprintf(line, sizeof line, "00:%02x.%u Test device\n", f.device, f.function);
    text += line;
    for (unsigned row = 0; row < 256; row += 16) {
      std::snprintf(line, sizeof line, "%02x:", row);
      text += line;
      for (unsigned c = 0; c < 16; ++c) {
        std::snprintf(line, sizeof line, " %02x", f.bytes[row + c]);
        text += line;
      }
      text += '\n';
    }
    text += f.extraLines;
    text += '\n';
  }
  return text + tail;
}

// A "ports" block whose index registers hold their own number.
inline std::string PortsBlock(const std::string& lockLine = "") {
  std::string text = "\nports\n" + lockLine;
  char line[128];
  for (unsigned row = 0; row < 256; row += 16) {
    std::snprintf(line, sizeof line, "%02x:", row);
    text += line;
    for (unsigned c = 0; c < 16; ++c) {
      std::snprintf(line, sizeof line, " %02x", row + c);
      text += line;
    }
    text += '\n';
  }
  return text;
}

// A directory holding a board file and a settings file that names it and logs the ports.
struct Bench {
  TempDir dir;
  explicit Bench(const std::string& board, const std::string& settings = "") {
    dir.Write("board.txt", board);
    dir.Write("REGALITH.CFG", "[MACHINE]:board.txt\n[PORTLOG]:ports.log\n" + settings);
  }
  ProgramResult Run(const std::vector<std::string>& args, const std::string& input = "") {
    return RunRegalith(dir.path(), args, input);
  }
};

}  // namespace regalith::test
