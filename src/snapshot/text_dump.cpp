/*
 * Prints register images as hexadecimal tables with a character column. RunTextDump writes a
 * heading for the access method, dumps the image already in run.access.image and, in PCI mode,
 * repeats this after each scan step until the scan ends. The class name in a heading is taken from
 * the same image, so it belongs to the device only once the scan step has loaded it.
 */
#include "snapshot/text_dump.h"

#include "access/scan.h"
#include "driver/banner.h"
#include "driver/run.h"

namespace regalith {
namespace {

// The three spaces after the line break indent the column header that PrintRegisterDump writes
// next, because its rows begin with a three-character label such as "+10". The port-mode headings
// end the same way.
void PrintClassName(Run& run) {
  const RegisterImage& im = run.access.image;
  run.out.Printf("[%-30s]\n   ", DeviceClassName(im[0x0B], im[0x0A]).c_str());
}

}  // namespace

std::string DeviceClassName(uint8_t baseClass, uint8_t subClass) {
  switch (baseClass) {
    case 0x00:
      return subClass == 0x01 ? "OLD DEVICE(VGA Compatible)" : "OLD DEVICE(Not VGA)";
    case 0x01:
      switch (subClass) {
        case 0x00:
          return "SCSI Controller";
        case 0x01:
          return "IDE Controller";
        case 0x02:
          return "FDD Controller";
        case 0x03:
          return "IPI Controller";
        default:
          return "Mass-storage Controller";
      }
    case 0x02:
      return "Network Controller";
    case 0x03:
      return "Display Controller";
    case 0x04:
      return "Multi-Media Device";
    case 0x05:
      return "Memory Controller";
    case 0x06: {
      static constexpr const char* kBridges[] = {"Host Bridge",    "ISA Bridge",
                                                 "EISA Bridge",    "Micro Channel Bridge",
                                                 "PCI-PCI Bridge", "PCMCIA Bridge"};
      // The bound check keeps the index inside the table: sub-class 04h gives "PCI-PCI Bridge",
      // 80h the general name.
      return subClass < 6 ? kBridges[subClass] : "Bridge Device";
    }
    case 0x0C:
      return subClass == 0x03 ? "USB Host Controller" : "USB Controller";
    default:
      return "PCI Device";
  }
}

void PrintRegisterDump(Run& run, const RegisterImage& image) {
  std::string text;
  // Room for the header and sixteen rows. A row takes 76 characters: 3 for the label, 48 for the
  // cells, 3 for the middle dash, 4 spaces, 17 for the text column and the line break.
  text.reserve(17 * 80);
  char cell[8];
  for (unsigned c = 0; c < 16; ++c) {
    if (c == 8) text += " - ";
    std::snprintf(cell, sizeof cell, "+%02X", c);
    text += cell;
  }
  text += "    01234567-89ABCDEF\n";
  for (unsigned row = 0; row < 256; row += 16) {
    std::snprintf(cell, sizeof cell, "+%02X", row);
    text += cell;
    for (unsigned c = 0; c < 16; ++c) {
      if (c == 8) text += " - ";
      std::snprintf(cell, sizeof cell, " %02X", image[row + c]);
      text += cell;
    }
    text += "    ";
    for (unsigned c = 0; c < 16; ++c) {
      if (c == 8) text += '-';
      uint8_t b = image[row + c];
      // Control codes would upset the columns, and a byte from 80h up could be taken for half of a
      // double-byte character by the sink, so both become dots.
      text += (b >= 0x20 && b <= 0x7E) ? static_cast<char>(b) : '.';
    }
    text += '\n';
  }
  run.out.Write(text);
}

void RunTextDump(Run& run) {
  AccessState& a = run.access;
  CheckAccess(run);
  PrintBanner(run);
  a.multiFunctionMode = false;
  switch (a.method) {
    case AccessMethod::SisPorts:
      run.out.Write("\nSiS Mode\n   ");
      break;
    case AccessMethod::IsaPorts:
      run.out.Printf("\nISA Mode Index Reg[%02X]  Index Data[%02X]  End Data[%02X]\n   ",
                     run.settings.isaIndexRegister, run.settings.isaIndexData,
                     run.settings.isaEndData);
      break;
    default:
      run.out.Printf("\nPCI Access Mechanism #%1u   Bus No[%02XH]\n", MechanismNumber(a.method),
                     run.settings.busNumber);
      PrintDeviceLine(run);
      PrintClassName(run);
      break;
  }
  PrintRegisterDump(run, a.image);
  // The port modes have one register set and nothing to scan.
  if (IsPortMode(a.method)) return;
  ScanWalk walk;
  for (;;) {
    AdvanceScan(run, walk);
    if (walk.scanEnded) break;
    run.out.Write("\n");
    PrintDeviceLine(run);
    PrintClassName(run);
    PrintRegisterDump(run, a.image);
  }
}

}  // namespace regalith
