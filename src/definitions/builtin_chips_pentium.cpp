// Described registers of the Pentium host bridges: 82434LX (MERCURY), 82434NX (NEPTUNE) and
// 82437FX (TRITON).
#include "definitions/builtin_chip_registers.h"

namespace regalith {
namespace {

// 82434LX PCMC.
constexpr RegisterDescription kMercury[] = {
    {0x00, kReadOnly, Whole(2)},                             // VID
    {0x01, kReadOnly, Whole(2)},                             // VID
    {0x02, kReadOnly, Whole(3)},                             // DID
    {0x03, kReadOnly, Whole(3)},                             // DID
    {0x04, kReadWrite, {{6, 5, 1, 7, 8, 9, 11, 12}}},        // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 4}}},          // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                        // PCISTS, low byte
    {0x07, kReadWrite, {{1, 13, 14, 15, 1, 16, 0, 17}}},     // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                            // RID
    {0x09, kReadOnly, Whole(19)},                            // programming interface
    {0x0A, kReadOnly, Whole(20)},                            // sub-class code
    {0x0B, kReadOnly, Whole(21)},                            // base class
    {0x0D, kReadWrite, {{22, 0, 0, 0, 1, 1, 1, 1}}},         // MLT
    {0x0F, kReadOnly, {{23, 24, 1, 1, 25, 0, 0, 0}}},        // BIST
    {0x50, kReadWrite, {{32, 0, 0, 1, 1, 33, 35, 0}}},       // HCS
    {0x51, kReadWrite, {{38, 0, 1, 1, 1, 1, 1, 1}}},         // DFC
    {0x52, kReadWrite, {{40, 41, 42, 43, 44, 1, 49, 50}}},   // SCC
    {0x53, kReadWrite, {{1, 1, 1, 1, 51, 1, 52, 53}}},       // HBC
    {0x54, kReadWrite, {{1, 1, 1, 1, 1, 54, 55, 56}}},       // PBC
    {0x57, kReadWrite, {{1, 1, 72, 74, 76, 78, 79, 80}}},    // DRAMC
    {0x58, kReadWrite, {{1, 1, 1, 1, 1, 1, 82, 83}}},        // DRAMT
    {0x59, kReadWrite, Whole(84)},                           // PAM0
    {0x5A, kReadWrite, Whole(84)},                           // PAM1
    {0x5B, kReadWrite, Whole(84)},                           // PAM2
    {0x5C, kReadWrite, Whole(84)},                           // PAM3
    {0x5D, kReadWrite, Whole(84)},                           // PAM4
    {0x5E, kReadWrite, Whole(84)},                           // PAM5
    {0x5F, kReadWrite, Whole(84)},                           // PAM6
    {0x60, kReadWrite, Whole(86)},                           // DRB0
    {0x61, kReadWrite, Whole(86)},                           // DRB1
    {0x62, kReadWrite, Whole(86)},                           // DRB2
    {0x63, kReadWrite, Whole(86)},                           // DRB3
    {0x64, kReadWrite, Whole(86)},                           // DRB4
    {0x65, kReadWrite, Whole(86)},                           // DRB5
    {0x70, kReadWrite, {{91, 92, 1, 1, 1, 96, 97, 98}}},     // ERRCMD
    {0x71, kReadWrite, {{1, 99, 1, 1, 102, 103, 1, 104}}},   // ERRSTS
    {0x72, kReadWrite, {{1, 1, 105, 106, 107, 108, 0, 0}}},  // SMRAM
    {0x78, kReadWrite, {{1, 1, 1, 1, 112, 0, 0, 0}}},        // MSG, low byte
    {0x79, kReadWrite, {{109, 110, 111, 0, 1, 1, 1, 1}}},    // MSG, high byte
    {0x7C, kReadWrite, {{117, 1, 1, 1, 118, 0, 0, 0}}},      // FBR, byte 0
    {0x7D, kReadWrite, {{1, 1, 114, 115, 1, 1, 116, 1}}},    // FBR, byte 1
    {0x7E, kReadWrite, Whole(113)},                          // FBR, byte 2
    {0x7F, kReadWrite, Whole(113)},                          // FBR, byte 3
};

// 82434NX PCMC: the LX registers plus 50 MHz bus, eight DRB rows and full error reporting.
constexpr RegisterDescription kNeptune[] = {
    {0x00, kReadOnly, Whole(2)},                                // VID
    {0x01, kReadOnly, Whole(2)},                                // VID
    {0x02, kReadOnly, Whole(3)},                                // DID
    {0x03, kReadOnly, Whole(3)},                                // DID
    {0x04, kReadWrite, {{6, 5, 1, 7, 8, 9, 11, 12}}},           // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 4}}},             // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                           // PCISTS, low byte
    {0x07, kReadWrite, {{1, 13, 14, 15, 1, 16, 0, 17}}},        // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                               // RID
    {0x09, kReadOnly, Whole(19)},                               // programming interface
    {0x0A, kReadOnly, Whole(20)},                               // sub-class code
    {0x0B, kReadOnly, Whole(21)},                               // base class
    {0x0D, kReadWrite, {{22, 0, 0, 0, 1, 1, 1, 1}}},            // MLT
    {0x0F, kReadOnly, {{23, 24, 1, 1, 25, 0, 0, 0}}},           // BIST
    {0x50, kReadWrite, {{32, 0, 0, 1, 1, 33, 36, 37}}},         // HCS
    {0x51, kReadWrite, {{38, 0, 1, 1, 1, 1, 1, 1}}},            // DFC
    {0x52, kReadWrite, {{40, 41, 42, 43, 44, 45, 49, 50}}},     // SCC
    {0x53, kReadWrite, {{1, 1, 1, 1, 51, 1, 52, 1}}},           // HBC
    {0x54, kReadWrite, {{1, 1, 1, 1, 1, 54, 55, 56}}},          // PBC
    {0x55, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 62}}},            // L2 cache timing
    {0x57, kReadWrite, {{69, 70, 72, 74, 76, 78, 79, 80}}},     // DRAMC
    {0x58, kReadWrite, {{1, 1, 1, 1, 1, 1, 82, 83}}},           // DRAMT
    {0x59, kReadWrite, Whole(84)},                              // PAM0
    {0x5A, kReadWrite, Whole(84)},                              // PAM1
    {0x5B, kReadWrite, Whole(84)},                              // PAM2
    {0x5C, kReadWrite, Whole(84)},                              // PAM3
    {0x5D, kReadWrite, Whole(84)},                              // PAM4
    {0x5E, kReadWrite, Whole(84)},                              // PAM5
    {0x5F, kReadWrite, Whole(84)},                              // PAM6
    {0x60, kReadWrite, Whole(87)},                              // DRB0
    {0x61, kReadWrite, Whole(87)},                              // DRB1
    {0x62, kReadWrite, Whole(87)},                              // DRB2
    {0x63, kReadWrite, Whole(87)},                              // DRB3
    {0x64, kReadWrite, Whole(87)},                              // DRB4
    {0x65, kReadWrite, Whole(87)},                              // DRB5
    {0x66, kReadWrite, Whole(87)},                              // DRB6
    {0x67, kReadWrite, Whole(87)},                              // DRB7
    {0x68, kReadWrite, Whole(88)},                              // DRB extension, rows 0-1
    {0x69, kReadWrite, Whole(88)},                              // DRB extension, rows 2-3
    {0x6A, kReadWrite, Whole(88)},                              // DRB extension, rows 4-5
    {0x6B, kReadWrite, Whole(88)},                              // DRB extension, rows 6-7
    {0x70, kReadWrite, {{91, 92, 93, 94, 95, 96, 97, 98}}},     // ERRCMD
    {0x71, kReadWrite, {{1, 99, 100, 101, 102, 103, 1, 104}}},  // ERRSTS
    {0x72, kReadWrite, {{1, 1, 105, 106, 107, 108, 0, 0}}},     // SMRAM
    {0x78, kReadWrite, {{1, 1, 1, 1, 112, 0, 0, 0}}},           // MSG, low byte
    {0x79, kReadWrite, {{109, 110, 111, 0, 1, 1, 1, 1}}},       // MSG, high byte
    {0x7C, kReadWrite, {{117, 1, 1, 1, 118, 0, 0, 0}}},         // FBR, byte 0
    {0x7D, kReadWrite, {{1, 1, 114, 115, 1, 1, 116, 1}}},       // FBR, byte 1
    {0x7E, kReadWrite, Whole(113)},                             // FBR, byte 2
    {0x7F, kReadWrite, Whole(113)},                             // FBR, byte 3
};

// 82437FX TSC.
constexpr RegisterDescription kTriton[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{275, 276, 1, 7, 8, 277, 278, 279}}},        // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 274, 1}}},                // PCICMD, high byte
    {0x06, kReadWrite, {{286, 1, 1, 1, 1, 1, 1, 1}}},                // PCISTS, low byte
    {0x07, kReadWrite, {{280, 281, 282, 15, 283, 284, 0, 285}}},     // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x0A, kReadOnly, Whole(20)},                                    // sub-class code
    {0x0B, kReadOnly, Whole(21)},                                    // base class
    {0x0D, kReadWrite, {{185, 0, 0, 0, 0, 1, 1, 1}}},                // MLT
    {0x0F, kReadWrite, {{23, 24, 1, 1, 25, 0, 0, 0}}},               // BIST
    {0x50, kReadWrite, {{627, 628, 0, 1, 629, 630, 631, 632}}},      // PCON
    {0x52, kReadWrite, {{288, 289, 290, 291, 633, 1, 292, 293}}},    // CC
    {0x57, kReadWrite, {{294, 295, 296, 1, 1, 297, 298, 0}}},        // DRAMC
    {0x58, kReadWrite, {{1, 299, 300, 301, 302, 303, 304, 305}}},    // DRAMT
    {0x59, kReadWrite, {{306, 307, 308, 309, 1, 1, 1, 1}}},          // PAM0
    {0x5A, kReadWrite, {{310, 311, 308, 309, 312, 313, 308, 309}}},  // PAM1
    {0x5B, kReadWrite, {{314, 315, 308, 309, 316, 317, 308, 309}}},  // PAM2
    {0x5C, kReadWrite, {{318, 319, 308, 309, 320, 321, 308, 309}}},  // PAM3
    {0x5D, kReadWrite, {{322, 323, 308, 309, 324, 325, 308, 309}}},  // PAM4
    {0x5E, kReadWrite, {{326, 327, 308, 309, 328, 329, 308, 309}}},  // PAM5
    {0x5F, kReadWrite, {{330, 331, 308, 309, 332, 333, 308, 309}}},  // PAM6
    {0x60, kReadWrite, {{1, 1, 334, 0, 0, 0, 0, 0}}},                // DRB0
    {0x61, kReadWrite, {{1, 1, 335, 0, 0, 0, 0, 0}}},                // DRB1
    {0x62, kReadWrite, {{1, 1, 336, 0, 0, 0, 0, 0}}},                // DRB2
    {0x63, kReadWrite, {{1, 1, 337, 0, 0, 0, 0, 0}}},                // DRB3
    {0x64, kReadWrite, {{1, 1, 338, 0, 0, 0, 0, 0}}},                // DRB4
    {0x68, kReadWrite, {{1, 1, 1, 339, 0, 0, 0, 0}}},                // DRT
    {0x72, kReadWrite, {{1, 105, 106, 107, 77, 340, 0, 0}}},         // SMRAM
};

}  // namespace

std::span<const RegisterDescription> MercuryRegisters() { return kMercury; }
std::span<const RegisterDescription> NeptuneRegisters() { return kNeptune; }
std::span<const RegisterDescription> TritonRegisters() { return kTriton; }

}  // namespace regalith
