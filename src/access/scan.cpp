/*
 * Finds devices on the PCI bus and keeps the current one's 256 registers in run.access.image.
 * CheckAccess probes the preferred mechanism and perhaps the other, leaving the method, first
 * device and image of what answered. From there SelectDevice moves to a present device or
 * function, and AdvanceScan calls it repeatedly to walk the bus. Absence is recorded in the image
 * itself as vendor FFFFh, which the functions test after each search. The image's ID bytes must be
 * read before the higher registers, because the pass rules are matched against them.
 */
#include "access/scan.h"

#include "access/access_methods.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

// Configuration words are little-endian: bytes 86h, 80h give 8086h.
uint16_t VendorId(const RegisterImage& image) { return image[0] | (image[1] << 8); }

// Accepts header layouts 0 and 1, with or without the multi-function flag in bit 7. Another value,
// such as the FFh of an empty slot, makes the callers treat the device as absent.
bool ValidHeaderType(uint8_t headerType) {
  return headerType == 0x00 || headerType == 0x01 || headerType == 0x80 || headerType == 0x81;
}

// Forces the vendor to FFFFh, so a rejected header takes the same path as an empty slot in later
// tests.
void MarkAbsent(RegisterImage& image) { image[0] = image[1] = 0xFF; }

// Device numbers in use: 16 under mechanism #2, DeviceLimit under mechanism #1.
uint8_t DeviceEnd(const Run& run) {
  // The limit drops from 32 to 16 when the duplicate check finds mirrored devices, which also
  // shortens later searches.
  return run.access.method == AccessMethod::Mechanism1 ? run.access.deviceLimit : 16;
}

void Progress(Run& run, const char* text) {
  if (run.access.progressOutput) run.out.Write(Sj(text));
}

void ProgressCounter(Run& run, unsigned reg) {
  // The two backspaces let the next number overwrite this one in place.
  if (run.access.progressOutput) run.out.Printf("%02X\b\b", reg);
}

// Reads register r into the image, leaving a register that a rule names untouched.
void ReadIntoImage(Run& run, unsigned r) {
  uint8_t reg = static_cast<uint8_t>(r);
  // Rules are consulted from 10h upward, when the vendor, device and revision bytes they compare
  // are already in the image. A skipped register is stored as 00h and its port is never read.
  run.access.image[r] = (r >= 0x10 && IsSkippedRegister(run, reg)) ? 0x00 : ReadRegister(run, reg);
}

// The probe of one mechanism: the lowest present device from device 0 upward. Mechanism #1
// takes the registers in groups of four, so its absent and header tests come after a group.
void Probe(Run& run, AccessMethod method) {
  AccessState& a = run.access;
  const bool mech1 = method == AccessMethod::Mechanism1;
  a.method = method;
  a.passApplied = false;
  a.selector.device = 0;
  Progress(run, mech1 ? "\nPCI Access Mechanism #1 Checking..\n"
                      : "\nPCI Access Mechanism #2 Checking..\n");
  const unsigned absentTestAfter = mech1 ? 0x03 : 0x01;
  const unsigned headerTestAfter = mech1 ? 0x0F : 0x0E;
  const uint8_t lastDevice = mech1 ? static_cast<uint8_t>(a.deviceLimit - 1) : 15;
  bool found = false;
  for (;;) {
    bool absent = false;
    // The counter is wider than a register number: an 8-bit one would wrap from FFh to 00h and the
    // loop would not end.
    for (unsigned r = 0; r <= 0xFF; ++r) {
      // Reaching 10h means the device passed the absence test and, if enabled, the header test, so
      // it is recorded as the first device.
      if (r == 0x10) {
        if (a.progressOutput) {
          PrintDeviceLine(run);
          PrintIdLine(run);
        }
        a.firstDevice = a.selector.device;
        found = true;
      }
      if (r >= 0x10) ProgressCounter(run, r);
      ReadIntoImage(run, r);
      bool rejected = false;
      if (r == headerTestAfter && run.settings.headerTypeCheck && !ValidHeaderType(a.image[0x0E])) {
        MarkAbsent(a.image);
        rejected = true;
        if (mech1) run.out.Write("*");
      }
      if ((r == absentTestAfter || rejected) && VendorId(a.image) == 0xFFFF) {
        absent = true;
        break;
      }
    }
    if (!absent) break;
    // Without device search, device 0 alone is tried. Giving up leaves vendor FFFFh in the image,
    // which is how CheckAccess learns that the mechanism failed.
    if (!run.settings.deviceSearch || a.selector.device >= lastDevice) break;
    ++a.selector.device;
  }
  // Compares registers 00h to 03h of devices 16 to 31. If all sixteen sets are equal, the upper
  // half is taken as a repetition, or as empty when they are all FFh, and the limit becomes 16.
  // The selector is borrowed for the reads and restored afterwards.
  if (found && mech1 && run.settings.duplicateCheck) {
    uint8_t device = a.selector.device;
    for (uint8_t d = 16; d < 32; ++d) {
      a.selector.device = d;
      for (uint8_t r = 0; r < 4; ++r) a.idTable[d - 16][r] = Mech1ReadByte(run, r);
    }
    a.selector.device = device;
    bool mirrors = true;
    for (size_t i = 1; i < 16; ++i) mirrors = mirrors && a.idTable[i] == a.idTable[0];
    if (mirrors) a.deviceLimit = 16;
  }
  Progress(run, "\n");
}

[[noreturn]] void NoDevice(Run& run, const char* message) {
  // The editor's guard restores the start-up screen mode while the end unwinds, before
  // the buffered message reaches the terminal.
  run.out.Write(Sj(message));
  EndProgram(255);
}

}  // namespace

void ProbeMechanism1(Run& run) { Probe(run, AccessMethod::Mechanism1); }
void ProbeMechanism2(Run& run) { Probe(run, AccessMethod::Mechanism2); }

// Fills the image for the current access method. The port modes read all 256 registers and cannot
// fail here, since they have no absence test. The PCI modes return only with a present device;
// otherwise the program ends with 255.
void CheckAccess(Run& run) {
  AccessState& a = run.access;
  if (IsPortMode(a.method)) {
    Progress(run, a.method == AccessMethod::SisPorts ? "\nSiS" : "\nISA");
    Progress(run, " Access Mechanism Checking..  ");
    for (unsigned i = 0; i <= 0xFF; ++i) {
      ProgressCounter(run, i);
      a.image[i] = PortReadByte(run, static_cast<uint8_t>(i));
    }
    Progress(run, "\n\n");
    return;
  }
  if (a.progressOutput) run.out.Printf("\nBus No [%02XH]\n", run.settings.busNumber);
  bool secondFirst = run.settings.firstMechanism == 2;
  secondFirst ? ProbeMechanism2(run) : ProbeMechanism1(run);
  // Probe has already set the method, so on success it names the mechanism that answered.
  if (VendorId(a.image) != 0xFFFF) return;
  if (a.progressOutput)
    run.out.Printf("%s", Sj("#" + std::to_string(secondFirst ? 2 : 1) +
                            "ではPCIデバイスを検出できませんでした\n")
                             .c_str());
  if (!run.settings.mechanismFallback)
    NoDevice(run, "指定されたアクセス方法ではPCIチップにアクセスできません\n");
  secondFirst ? ProbeMechanism1(run) : ProbeMechanism2(run);
  if (VendorId(a.image) == 0xFFFF) NoDevice(run, "PCIチップにアクセスできません\n");
}

// Starts at the selector's current position and moves in the given direction only while nothing
// answers there, so the caller steps first. With stepping disabled it resets to device 0, function
// 0 and reads nothing.
void SelectDevice(Run& run, Direction direction) {
  AccessState& a = run.access;
  DeviceSelector& s = a.selector;
  a.passApplied = false;
  if (!run.settings.deviceStepping) {
    s.device = 0;
    s.function = 0;
    return;
  }
  const uint8_t end = DeviceEnd(run);
  // One full round at most: a bus on which nothing answers any more ends the search with
  // the position absent instead of spinning.
  const unsigned positions =
      (direction == Direction::NextDevice || direction == Direction::PreviousDevice) ? end : 8;
  for (unsigned tried = 0;; ++tried) {
    // Three registers are enough to judge presence; the full image is read once a device is found.
    a.image[0x00] = ReadRegister(run, 0x00);
    a.image[0x01] = ReadRegister(run, 0x01);
    a.image[0x0E] = ReadRegister(run, 0x0E);
    if (run.settings.headerTypeCheck && !ValidHeaderType(a.image[0x0E])) MarkAbsent(a.image);
    if (VendorId(a.image) != 0xFFFF) break;
    if (tried + 1 >= positions) return;
    switch (direction) {
      case Direction::NextDevice:
        // Wraps at the end: with 16 devices, 15 is followed by 0.
        s.device = static_cast<uint8_t>(s.device + 1 >= end ? 0 : s.device + 1);
        break;
      case Direction::PreviousDevice:
        s.device = static_cast<uint8_t>(s.device == 0 ? end - 1 : s.device - 1);
        break;
      case Direction::NextFunction:
        s.function = static_cast<uint8_t>(s.function >= 7 ? 0 : s.function + 1);
        break;
      case Direction::PreviousFunction:
        s.function = static_cast<uint8_t>(s.function == 0 ? 7 : s.function - 1);
        break;
    }
  }
  // The probe has already printed this device's lines, so they are not shown a second time.
  const bool shownByProbe = s.device == a.firstDevice && s.function == 0;
  if (a.progressOutput) {
    // The function search wrapped back to function 0, which was handled before. AdvanceScan takes
    // that as the end of the device, so the full read is left out here.
    if (direction == Direction::NextFunction && s.function == 0) return;
    if (!shownByProbe) PrintDeviceLine(run);
  }
  const bool announce = a.progressOutput && !shownByProbe;
  for (unsigned r = 0; r <= 0xFF; ++r) {
    if (r == 0x10 && announce) PrintIdLine(run);
    if (r >= 0x10 && announce) ProgressCounter(run, r);
    ReadIntoImage(run, r);
  }
  Progress(run, "\n");
}

// Moves the walk one step: to the next function of a multi-function device, otherwise to the next
// present device. The image must hold the current function's registers on entry, because the
// multi-function decision is made from it.
void AdvanceScan(Run& run, ScanWalk& walk) {
  AccessState& a = run.access;
  DeviceSelector& s = a.selector;
  const uint8_t end = DeviceEnd(run);
  if (s.device >= end) {
    walk.scanEnded = true;
    return;
  }
  if (!walk.nextDevicePending) {
    MatchFunctionRules(run);
    // The mode stays on while the functions are walked, so a later function whose own register
    // lacks the flag does not cut the walk short.
    if ((a.image[run.settings.multiFunctionRegister] & run.settings.multiFunctionMask) != 0 ||
        a.multiFunctionMode) {
      a.multiFunctionMode = true;
      ++s.function;
      // After function 7, or when SelectDevice wraps to function 0, the device is finished and
      // control falls through to the next device.
      if (s.function > 7)
        s.function = 0;
      else
        SelectDevice(run, Direction::NextFunction);
      if (s.function != 0) return;
      a.multiFunctionMode = false;
      walk.nextDevicePending = true;
    } else {
      walk.nextDevicePending = true;
    }
  }
  a.multiFunctionMode = false;
  s.function = 0;
  ++s.device;
  if (s.device >= end) {
    walk.scanEnded = true;
    return;
  }
  walk.nextDevicePending = false;
  // Remembers where the search begins. With devices 0 and 12 present and 16 in range, it starts at
  // 13, wraps and lands on 0, which ends the walk.
  const uint8_t from = s.device;
  SelectDevice(run, Direction::NextDevice);
  // The walk ends where the search wraps around to the devices already visited, and where
  // the search could not move at all.
  if (s.device == a.firstDevice || s.device < from || !run.settings.deviceStepping ||
      VendorId(a.image) == 0xFFFF)
    walk.scanEnded = true;
}

// Switches multi-function mode on for a device whose IDs match a rule and whose revision lies in
// the inclusive range. It never switches the mode off; AdvanceScan does that when it leaves the
// device.
void MatchFunctionRules(Run& run) {
  const RegisterImage& im = run.access.image;
  const uint16_t vendor = VendorId(im);
  const uint16_t device = im[2] | (im[3] << 8);
  for (const FunctionRule& rule : run.settings.functionRules)
    if (rule.vendorId == vendor && rule.deviceId == device && rule.revisionLow <= im[8] &&
        im[8] <= rule.revisionHigh)
      run.access.multiFunctionMode = true;
}

bool IsSkippedRegister(Run& run, uint8_t reg) {
  const RegisterImage& im = run.access.image;
  const uint16_t vendor = VendorId(im);
  const uint16_t device = im[2] | (im[3] << 8);
  // This register is skipped for vendor 1000h whatever the device or the rules say.
  bool skipped = vendor == 0x1000 && reg == 0xD8;
  for (const PassRule& rule : run.settings.passRules)
    if (rule.vendorId == vendor && rule.deviceId == device && rule.revisionLow <= im[8] &&
        im[8] <= rule.revisionHigh && rule.registerLow <= reg && reg <= rule.registerHigh)
      skipped = true;
  // Records that the image contains a substituted 00h; the flag stays set until the next probe or
  // SelectDevice clears it.
  if (skipped) run.access.passApplied = true;
  return skipped;
}

void PrintDeviceLine(Run& run) {
  run.out.Printf("Device[%02u] Function[%02u]   ", run.access.selector.device,
                 run.access.selector.function);
}

void PrintIdLine(Run& run) {
  const RegisterImage& im = run.access.image;
  run.out.Printf("VID[%02X%02X] DID[%02X%02X] RID[%02X] ", im[1], im[0], im[3], im[2], im[8]);
}

}  // namespace regalith
