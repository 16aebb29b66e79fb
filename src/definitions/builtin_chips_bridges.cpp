// Described registers of the Intel PCI-to-ISA/EISA bridges: 82378 SIO, 82375 PCEB and the
// two functions of the 82371FB PIIX.
#include "definitions/builtin_chip_registers.h"

namespace regalith {
namespace {

// 82378IB/ZB SIO. Revision ID bits 7-4 are not part of the revision.
constexpr RegisterDescription kSio[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{1, 1, 1, 522, 523, 524, 525, 526}}},        // PCICMD, low byte
    {0x05, kReadWrite, kAllReserved},                                // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                                // PCISTS, low byte
    {0x07, kReadWrite, {{1, 527, 528, 529, 530, 531, 0, 1}}},        // PCISTS, high byte
    {0x08, kReadOnly, {{1, 1, 1, 1, 18, 0, 0, 0}}},                  // RID
    {0x40, kReadWrite, {{1, 532, 533, 534, 535, 536, 537, 538}}},    // PCICON
    {0x41, kReadWrite, {{1, 1, 1, 539, 540, 541, 542, 543}}},        // PAC
    {0x42, kReadWrite, Whole(544)},                                  // PAPC
    {0x43, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 545}}},                // PAPCX
    {0x44, kReadWrite, {{1, 1, 1, 546, 547, 548, 549, 550}}},        // MCSCON
    {0x45, kReadWrite, Whole(551)},                                  // MCSBOH
    {0x46, kReadWrite, Whole(552)},                                  // MCSTOH
    {0x47, kReadWrite, Whole(553)},                                  // MCSTOM
    {0x48, kReadWrite, Whole(554)},                                  // IADCON
    {0x49, kReadWrite, {{555, 556, 557, 558, 559, 560, 561, 562}}},  // IADRBE
    {0x4A, kReadWrite, Whole(563)},                                  // IADBOH
    {0x4B, kReadWrite, Whole(564)},                                  // IADTOH
    {0x4C, kReadWrite, {{1, 565, 566, 567, 0, 568, 569, 570}}},      // IORT
    {0x4D, kReadWrite, {{1, 571, 572, 573, 574, 575, 576, 0}}},      // ICD
    {0x4E, kReadWrite, {{577, 578, 580, 579, 580, 0, 581, 582}}},    // UBCSA
    {0x4F, kReadWrite, {{583, 584, 585, 586, 587, 588, 589, 588}}},  // UBCSB
    {0x54, kReadWrite, {{227, 228, 229, 230, 231, 232, 233, 234}}},  // MAR1
    {0x55, kReadWrite, {{235, 236, 237, 238, 239, 240, 241, 242}}},  // MAR2
    {0x56, kReadWrite, {{243, 244, 245, 246, 247, 248, 249, 250}}},  // MAR3
    {0x57, kReadWrite, Whole(590)},                          // DMA scatter/gather relocation base
    {0x60, kReadWrite, {{591, 1, 1, 1, 592, 593, 0, 0}}},    // PIRQ0
    {0x61, kReadWrite, {{594, 1, 1, 1, 592, 593, 0, 0}}},    // PIRQ1
    {0x62, kReadWrite, {{595, 1, 1, 1, 592, 593, 0, 0}}},    // PIRQ2
    {0x63, kReadWrite, {{596, 1, 1, 1, 592, 593, 0, 0}}},    // PIRQ3
    {0x80, kReadWrite, {{597, 0, 0, 0, 0, 0, 1, 598}}},      // BIOS timer base, low byte
    {0x81, kReadWrite, Whole(597)},                          // BIOS timer base, high byte
    {0xA0, kReadWrite, {{1, 1, 1, 599, 0, 600, 601, 602}}},  // SMICNTL
    {0xA2, kReadWrite, {{603, 604, 605, 606, 607, 608, 609, 610}}},  // SMIEN
    {0xA3, kReadWrite, kAllReserved},                                // SMIEN high byte
    {0xA4, kReadWrite, {{613, 0, 0, 0, 0, 1, 614, 0}}},              // SEE, byte 0
    {0xA5, kReadWrite, Whole(613)},                                  // SEE, byte 1
    {0xA6, kReadWrite, kAllReserved},                                // SEE, byte 2
    {0xA7, kReadWrite, {{611, 1, 612, 1, 1, 1, 1, 1}}},              // SEE, byte 3
    {0xA8, kReadWrite, Whole(615)},                                  // FTMR
    {0xAA, kReadWrite, {{616, 617, 618, 619, 620, 621, 622, 623}}},  // SMIREQ
    {0xAB, kReadWrite, kAllReserved},                                // SMIREQ high byte
    {0xAC, kReadWrite, Whole(624)},                                  // CTLTMRL
    {0xAE, kReadWrite, Whole(625)},                                  // CTLTMRH
};

// 82375EB PCEB.
constexpr RegisterDescription kPceb[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{170, 171, 172, 173, 174, 175, 176, 177}}},  // PCICMD, low byte
    {0x05, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 169}}},                // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                                // PCISTS, low byte
    {0x07, kReadWrite, {{178, 179, 180, 181, 182, 183, 184, 1}}},    // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x0D, kReadWrite, {{185, 0, 0, 0, 0, 1, 1, 1}}},                // MLT
    {0x40, kReadWrite, {{1, 186, 187, 188, 189, 1, 1, 1}}},          // PCICON
    {0x41, kReadWrite, {{190, 1, 1, 191, 192, 193, 194, 195}}},      // ARBCON
    {0x42, kReadWrite, {{196, 197, 198, 199, 200, 0, 201, 202}}},    // ARBPRI
    {0x43, kReadWrite, {{1, 1, 1, 1, 1, 1, 1, 203}}},                // ARBPRIX
    {0x44, kReadWrite, {{1, 1, 1, 204, 205, 206, 207, 208}}},        // MCSCON
    {0x45, kReadWrite, Whole(209)},                                  // MCSBOH
    {0x46, kReadWrite, Whole(210)},                                  // MCSTOH
    {0x47, kReadWrite, Whole(211)},                                  // MCSTOM
    {0x48, kReadWrite, {{1, 1, 1, 1, 1, 220, 221, 222}}},            // EADC1, low byte
    {0x49, kReadWrite, {{212, 213, 214, 215, 216, 217, 218, 219}}},  // EADC1, high byte
    {0x4C, kReadWrite, {{1, 223, 224, 345, 0, 225, 226, 0}}},        // IORTC
    {0x54, kReadWrite, {{227, 228, 229, 230, 231, 232, 233, 234}}},  // MAR1
    {0x55, kReadWrite, {{235, 236, 237, 238, 239, 240, 241, 242}}},  // MAR2
    {0x56, kReadWrite, {{243, 244, 245, 246, 247, 248, 249, 250}}},  // MAR3
    {0x58, kReadWrite, {{1, 1, 251, 252, 1, 1, 1, 253}}},            // PDCON
    {0x5A, kReadWrite, {{1, 1, 254, 255, 256, 257, 258, 259}}},      // EADC2
    {0x5C, kReadWrite, {{1, 1, 1, 1, 260, 261, 262, 263}}},          // EPMRA
    {0x60, kReadWrite, Whole(264)},                                  // MEMREGN1, byte 0
    {0x61, kReadWrite, Whole(264)},                                  // MEMREGN1, byte 1
    {0x62, kReadWrite, Whole(264)},                                  // MEMREGN1, byte 2
    {0x63, kReadWrite, Whole(264)},                                  // MEMREGN1, byte 3
    {0x64, kReadWrite, Whole(265)},                                  // MEMREGN2, byte 0
    {0x65, kReadWrite, Whole(265)},                                  // MEMREGN2, byte 1
    {0x66, kReadWrite, Whole(265)},                                  // MEMREGN2, byte 2
    {0x67, kReadWrite, Whole(265)},                                  // MEMREGN2, byte 3
    {0x68, kReadWrite, Whole(266)},                                  // MEMREGN3, byte 0
    {0x69, kReadWrite, Whole(266)},                                  // MEMREGN3, byte 1
    {0x6A, kReadWrite, Whole(266)},                                  // MEMREGN3, byte 2
    {0x6B, kReadWrite, Whole(266)},                                  // MEMREGN3, byte 3
    {0x6C, kReadWrite, Whole(267)},                                  // MEMREGN4, byte 0
    {0x6D, kReadWrite, Whole(267)},                                  // MEMREGN4, byte 1
    {0x6E, kReadWrite, Whole(267)},                                  // MEMREGN4, byte 2
    {0x6F, kReadWrite, Whole(267)},                                  // MEMREGN4, byte 3
    {0x70, kReadWrite, Whole(268)},                                  // IOREGN1, byte 0
    {0x71, kReadWrite, Whole(268)},                                  // IOREGN1, byte 1
    {0x72, kReadWrite, Whole(268)},                                  // IOREGN1, byte 2
    {0x73, kReadWrite, Whole(268)},                                  // IOREGN1, byte 3
    {0x74, kReadWrite, Whole(269)},                                  // IOREGN2, byte 0
    {0x75, kReadWrite, Whole(269)},                                  // IOREGN2, byte 1
    {0x76, kReadWrite, Whole(269)},                                  // IOREGN2, byte 2
    {0x77, kReadWrite, Whole(269)},                                  // IOREGN2, byte 3
    {0x78, kReadWrite, Whole(270)},                                  // IOREGN3, byte 0
    {0x79, kReadWrite, Whole(270)},                                  // IOREGN3, byte 1
    {0x7A, kReadWrite, Whole(270)},                                  // IOREGN3, byte 2
    {0x7B, kReadWrite, Whole(270)},                                  // IOREGN3, byte 3
    {0x7C, kReadWrite, Whole(271)},                                  // IOREGN4, byte 0
    {0x7D, kReadWrite, Whole(271)},                                  // IOREGN4, byte 1
    {0x7E, kReadWrite, Whole(271)},                                  // IOREGN4, byte 2
    {0x7F, kReadWrite, Whole(271)},                                  // IOREGN4, byte 3
    {0x80, kReadWrite, Whole(272)},                                  // BTMR, low byte
    {0x81, kReadWrite, Whole(272)},                                  // BTMR, high byte
    {0x84, kReadWrite, Whole(273)},                                  // ELTCR
};

// 82371FB PIIX function 0, the PCI-to-ISA bridge.
constexpr RegisterDescription kPiix0[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{1, 1, 1, 341, 523, 524, 525, 526}}},        // PCICMD, low byte
    {0x05, kReadWrite, kAllReserved},                                // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                                // PCISTS, low byte
    {0x07, kReadWrite, {{1, 1, 180, 181, 182, 183, 184, 1}}},        // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x09, kReadOnly, Whole(342)},                                   // programming interface
    {0x0A, kReadOnly, Whole(20)},                                    // sub-class code
    {0x0B, kReadOnly, Whole(21)},                                    // base class
    {0x0E, kReadOnly, Whole(343)},                                   // HEDT
    {0x4C, kReadWrite, {{344, 223, 224, 345, 0, 225, 226, 0}}},      // IORT
    {0x4E, kReadWrite, {{346, 347, 348, 349, 1, 350, 351, 352}}},    // XBCS
    {0x60, kReadWrite, {{353, 1, 1, 1, 403, 354, 0, 0}}},            // PIRQRCA
    {0x61, kReadWrite, {{355, 1, 1, 1, 403, 354, 0, 0}}},            // PIRQRCB
    {0x62, kReadWrite, {{356, 1, 1, 1, 403, 354, 0, 0}}},            // PIRQRCC
    {0x63, kReadWrite, {{357, 1, 1, 1, 403, 354, 0, 0}}},            // PIRQRCD
    {0x69, kReadWrite, {{358, 0, 0, 0, 359, 1, 360, 1}}},            // TOM
    {0x6A, kReadOnly, {{1, 1, 1, 1, 1, 626, 1, 362}}},               // MSTAT, low byte
    {0x6B, kReadOnly, {{361, 1, 1, 1, 1, 1, 1, 1}}},                 // MSTAT, high byte
    {0x70, kReadWrite, {{363, 364, 1, 1, 403, 354, 0, 0}}},          // MBIRQ0
    {0x71, kReadWrite, {{365, 364, 1, 1, 403, 354, 0, 0}}},          // MBIRQ1
    {0x76, kReadWrite, {{366, 1, 1, 1, 1, 367, 368, 0}}},            // MBDMA0
    {0x77, kReadWrite, {{369, 1, 1, 1, 1, 367, 368, 0}}},            // MBDMA1
    {0x78, kReadWrite, {{370, 371, 0, 0, 0, 0, 372, 373}}},          // PCSC, low byte
    {0x79, kReadWrite, Whole(370)},                                  // PCSC, high byte
    {0xA0, kReadWrite, {{1, 1, 1, 374, 0, 375, 376, 377}}},          // SMICNTL
    {0xA2, kReadWrite, {{378, 379, 380, 381, 382, 383, 384, 385}}},  // SMIEN
    {0xA3, kReadWrite, kAllReserved},                                // SMIEN high byte
    {0xA4, kReadWrite, {{389, 0, 0, 0, 0, 1, 390, 0}}},              // SEE, byte 0
    {0xA5, kReadWrite, Whole(389)},                                  // SEE, byte 1
    {0xA6, kReadWrite, kAllReserved},                                // SEE, byte 2
    {0xA7, kReadWrite, {{386, 387, 388, 1, 1, 1, 1, 1}}},            // SEE, byte 3
    {0xA8, kReadWrite, Whole(391)},                                  // FTMR
    {0xAA, kReadWrite, {{392, 393, 394, 395, 396, 397, 398, 399}}},  // SMIREQ
    {0xAB, kReadWrite, kAllReserved},                                // SMIREQ high byte
    {0xAC, kReadWrite, Whole(400)},                                  // CTLTMRL
    {0xAE, kReadWrite, Whole(401)},                                  // CTLTMRH
};

// 82371FB PIIX function 1, the IDE controller.
constexpr RegisterDescription kPiix1[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x04, kReadWrite, {{1, 402, 1, 1, 1, 175, 176, 177}}},          // PCICMD, low byte
    {0x05, kReadWrite, kAllReserved},                                // PCICMD, high byte
    {0x06, kReadWrite, kAllReserved},                                // PCISTS, low byte
    {0x07, kReadWrite, {{1, 1, 180, 181, 182, 183, 184, 1}}},        // PCISTS, high byte
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x09, kReadOnly, Whole(342)},                                   // programming interface
    {0x0A, kReadOnly, Whole(20)},                                    // sub-class code
    {0x0B, kReadOnly, Whole(21)},                                    // base class
    {0x0D, kReadWrite, {{404, 0, 0, 0, 1, 1, 1, 1}}},                // MLT
    {0x0E, kReadOnly, Whole(343)},                                   // HEDT
    {0x20, kReadWrite, {{405, 406, 0, 0, 1, 1, 1, 407}}},            // BMIBA, byte 0
    {0x21, kReadWrite, Whole(405)},                                  // BMIBA, byte 1
    {0x22, kReadWrite, kAllReserved},                                // BMIBA, byte 2
    {0x23, kReadWrite, kAllReserved},                                // BMIBA, byte 3
    {0x40, kReadWrite, {{411, 412, 413, 414, 415, 416, 417, 418}}},  // IDETIM primary, low byte
    {0x41, kReadWrite, {{408, 1, 409, 0, 1, 1, 410, 0}}},            // IDETIM primary, high byte
    {0x42, kReadWrite, {{420, 412, 413, 414, 415, 416, 417, 418}}},  // IDETIM secondary, low byte
    {0x43, kReadWrite, {{419, 1, 409, 0, 1, 1, 410, 0}}},            // IDETIM secondary, high byte
};

}  // namespace

std::span<const RegisterDescription> SioRegisters() { return kSio; }
std::span<const RegisterDescription> PcebRegisters() { return kPceb; }
std::span<const RegisterDescription> Piix0Registers() { return kPiix0; }
std::span<const RegisterDescription> Piix1Registers() { return kPiix1; }

}  // namespace regalith
