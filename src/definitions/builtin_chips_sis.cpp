// Described registers of the SiS 85C50x chip set: the 85C501 host bridge (PCI) and the
// 85C503 index registers at ports 22h/23h. Much of the 85C501 layout was worked out by
// trying it, hence the question marks and "Hang up" remarks in its texts.
#include "definitions/builtin_chip_registers.h"

namespace regalith {
namespace {

// 85C501 host bridge.
constexpr RegisterDescription kSis501[] = {
    {0x00, kReadOnly, Whole(2)},                                     // VID
    {0x01, kReadOnly, Whole(2)},                                     // VID
    {0x02, kReadOnly, Whole(3)},                                     // DID
    {0x03, kReadOnly, Whole(3)},                                     // DID
    {0x08, kReadOnly, Whole(18)},                                    // RID
    {0x09, kReadOnly, Whole(19)},                                    // programming interface
    {0x0A, kReadOnly, Whole(20)},                                    // sub-class code
    {0x0B, kReadOnly, Whole(21)},                                    // base class
    {0x50, kReadWrite, {{119, 0, 120, 121, 122, 0, 0, 1}}},          // DRAM timing, memory size
    {0x51, kReadWrite, {{123, 0, 124, 125, 126, 127, 0, 128}}},      // cache configuration
    {0x52, kReadWrite, {{129, 130, 131, 132, 133, 134, 136, 137}}},  // SRAM and DRAM timing
    {0x53, kReadWrite, {{1, 1, 1, 135, 138, 0, 1, 1}}},              // BIOS caching
    {0x56, kReadWrite, kAllReserved},                                // shadow RAM, bits not known
    {0x57, kReadWrite, {{139, 1, 140, 141, 0, 142, 0, 0}}},          // non-cacheable area
    {0x58, kReadWrite, {{143, 0, 0, 0, 144, 0, 0, 0}}},              // non-cacheable area address
    {0x59, kReadWrite, kAllReserved},                                // bits not known
    {0x5A, kReadWrite, kAllReserved},                                // bits not known
    {0x5B, kReadWrite, {{145, 146, 147, 1, 1, 148, 0, 149}}},    // emulation, refresh, slow-down
    {0x5C, kReadWrite, {{150, 151, 152, 153, 1, 1, 1, 1}}},      // refresh, snoop, PCI writes
    {0x5D, kReadWrite, {{154, 155, 156, 157, 158, 159, 1, 1}}},  // PCI clock and transfers
    {0x60, kReadWrite, kAllReserved},                            // SMI control, bits not known
};

// 85C503 index registers 80h-81h, reached through ports 22h/23h.
constexpr RegisterDescription kSis503[] = {
    {0x80, kReadWrite, {{160, 161, 162, 163, 1, 1, 1, 1}}},    // ISA bus clock
    {0x81, kReadWrite, {{164, 165, 166, 167, 1, 168, 1, 1}}},  // I/O recovery and wait states
};

}  // namespace

std::span<const RegisterDescription> Sis501Registers() { return kSis501; }
std::span<const RegisterDescription> Sis503Registers() { return kSis503; }

}  // namespace regalith
