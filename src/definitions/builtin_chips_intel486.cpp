// Described registers of the 486 host bridges: the 82424 cache and DRAM controller (SATURN)
// and the 82425EX PCIset controller with its built-in ISA bridge (ARIES).
#include "definitions/builtin_chip_registers.h"

namespace regalith {
namespace {

// 82424TX/ZX CDC. Revision ID bits 7-4 are not part of the revision.
constexpr RegisterDescription kSaturn[] = {
    {0x00, kReadOnly, Whole(2)},                           // VID
    {0x01, kReadOnly, Whole(2)},                           // VID
    {0x02, kReadOnly, Whole(3)},                           // DID
    {0x03, kReadOnly, Whole(3)},                           // DID
    {0x04, kReadWrite, {{6, 5, 1, 7, 8, 9, 11, 12}}},      // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 4}}},        // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                      // PCISTS, low byte
    {0x07, kReadWrite, {{1, 13, 14, 15, 1, 16, 0, 17}}},   // PCISTS, high byte
    {0x08, kReadOnly, {{1, 1, 1, 1, 18, 0, 0, 0}}},        // RID
    {0x0D, kReadWrite, {{22, 0, 0, 0, 1, 1, 1, 1}}},       // MLT
    {0x40, kReadOnly, Whole(26)},                          // bus number
    {0x41, kReadWrite, Whole(27)},                         // subordinate bus number
    {0x42, kReadWrite, Whole(28)},                         // disconnect timer
    {0x50, kReadWrite, {{29, 30, 31, 1, 1, 33, 34, 0}}},   // HCS
    {0x51, kReadWrite, {{38, 0, 1, 1, 1, 1, 1, 1}}},       // DFC
    {0x52, kReadWrite, {{39, 0, 49, 46, 0, 47, 48, 50}}},  // SCC
    {0x53, kReadWrite, {{1, 1, 1, 1, 51, 1, 52, 53}}},     // HBC
    {0x54, kReadWrite, {{1, 1, 1, 1, 1, 54, 55, 56}}},     // PBC
    {0x55, kReadWrite, {{1, 1, 1, 57, 58, 59, 60, 61}}},   // DRAM control
    {0x56, kReadWrite, {{63, 64, 65, 1, 1, 66, 67, 68}}},  // error status and error reporting
    {0x57, kReadWrite, {{1, 71, 73, 75, 77, 81, 0, 0}}},   // SMRAM
    {0x59, kReadWrite, Whole(84)},                         // PAM0
    {0x5A, kReadWrite, Whole(84)},                         // PAM1
    {0x5B, kReadWrite, Whole(84)},                         // PAM2
    {0x5C, kReadWrite, Whole(84)},                         // PAM3
    {0x5D, kReadWrite, Whole(84)},                         // PAM4
    {0x5E, kReadWrite, Whole(84)},                         // PAM5
    {0x5F, kReadWrite, Whole(84)},                         // PAM6
    {0x60, kReadWrite, Whole(85)},                         // DRB0
    {0x61, kReadWrite, Whole(85)},                         // DRB1
    {0x62, kReadWrite, Whole(85)},                         // DRB2
    {0x63, kReadWrite, Whole(85)},                         // DRB3
    {0x64, kReadWrite, Whole(85)},                         // DRB4
    {0x68, kReadWrite, Whole(89)},                         // memory hole 0
    {0x69, kReadWrite, Whole(89)},                         // memory hole 0
    {0x6A, kReadWrite, Whole(90)},                         // memory hole 1
    {0x6B, kReadWrite, Whole(90)},                         // memory hole 1
};

// 82425EX PSC: host bridge, IDE timing, ISA bridge and power management in one device.
constexpr RegisterDescription kAries[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{6, 1, 1, 7, 8, 9, 10, 12}}},                // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 4}}},                  // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                                // PCISTS, low byte
    {0x07, kReadWrite, {{178, 13, 14, 15, 1, 16, 0, 1}}},            // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x40, kReadWrite, {{1, 421, 422, 423, 424, 425, 426, 427}}},    // PCICON
    {0x44, kReadWrite, {{1, 1, 1, 1, 1, 428, 429, 430}}},            // HDC
    {0x48, kReadWrite, {{1, 1, 435, 436, 437, 0, 438, 439}}},        // IDE control, low byte
    {0x49, kReadWrite, {{431, 1, 1, 432, 433, 0, 434, 0}}},          // IDE control, high byte
    {0x4C, kReadWrite, {{440, 441, 442, 443, 0, 444, 445, 446}}},    // IORT
    {0x4D, kReadWrite, {{447, 0, 0, 448, 449, 0, 0, 0}}},            // PRR
    {0x4E, kReadWrite, {{450, 451, 452, 453, 1, 454, 455, 456}}},    // XBCS
    {0x50, kReadWrite, {{1, 1, 1, 1, 457, 458, 459, 460}}},          // host CPU selection
    {0x51, kReadWrite, Whole(461)},                                  // DFC
    {0x52, kReadWrite, {{1, 467, 468, 462, 463, 464, 465, 466}}},    // SCC
    {0x53, kReadWrite, {{1, 1, 1, 469, 470, 471, 0, 0}}},            // SCC, cache configuration
    {0x56, kReadWrite, {{1, 1, 474, 475, 0, 476, 477, 0}}},          // DRAMT
    {0x57, kReadWrite, {{472, 473, 1, 478, 479, 480, 481, 482}}},    // DRAMC
    {0x59, kReadWrite, Whole(483)},                                  // PAM0
    {0x5A, kReadWrite, Whole(483)},                                  // PAM1
    {0x5B, kReadWrite, Whole(483)},                                  // PAM2
    {0x5C, kReadWrite, Whole(483)},                                  // PAM3
    {0x5D, kReadWrite, Whole(483)},                                  // PAM4
    {0x5E, kReadWrite, Whole(483)},                                  // PAM5
    {0x5F, kReadWrite, Whole(483)},                                  // PAM6
    {0x60, kReadWrite, Whole(484)},                                  // DRB0
    {0x61, kReadWrite, Whole(484)},                                  // DRB1
    {0x62, kReadWrite, Whole(484)},                                  // DRB2
    {0x63, kReadWrite, Whole(484)},                                  // DRB3
    {0x64, kReadWrite, Whole(484)},                                  // DRB4
    {0x66, kReadWrite, {{591, 1, 1, 1, 592, 593, 0, 0}}},            // PIRQ0
    {0x67, kReadWrite, {{594, 1, 1, 1, 592, 593, 0, 0}}},            // PIRQ1
    {0x68, kReadWrite, {{485, 486, 487, 0, 488, 0, 0, 0}}},          // memory hole
    {0x69, kReadWrite, Whole(489)},                                  // top of memory
    {0x70, kReadWrite, {{1, 490, 491, 492, 1, 493, 0, 0}}},          // SMRAM
    {0xA0, kReadWrite, {{1, 1, 1, 494, 0, 495, 496, 497}}},          // SMICNTL
    {0xA2, kReadWrite, {{498, 499, 500, 501, 502, 503, 504, 505}}},  // SMIEN
    {0xA3, kReadWrite, kAllReserved},                                // SMIEN high byte
    {0xA4, kReadWrite, {{509, 0, 0, 0, 0, 1, 510, 0}}},              // SEE, byte 0
    {0xA5, kReadWrite, Whole(509)},                                  // SEE, byte 1
    {0xA6, kReadWrite, kAllReserved},                                // SEE, byte 2
    {0xA7, kReadWrite, {{506, 507, 388, 1, 1, 1, 1, 1}}},            // SEE, byte 3
    {0xA8, kReadWrite, Whole(511)},                                  // FTMR
    {0xAA, kReadWrite, {{512, 513, 514, 515, 516, 517, 518, 519}}},  // SMIREQ
    {0xAB, kReadWrite, kAllReserved},                                // SMIREQ high byte
    {0xAC, kReadWrite, Whole(520)},                                  // CTLTMRL
    {0xAE, kReadWrite, Whole(521)},                                  // CTLTMRH
};

}  // namespace

std::span<const RegisterDescription> SaturnRegisters() { return kSaturn; }
std::span<const RegisterDescription> AriesRegisters() { return kAries; }

}  // namespace regalith
