// /TEXT: every device's 256 registers as a hexadecimal dump with an ASCII column.
#pragma once

#include <cstdint>
#include <string>

#include "access/access_state.h"

namespace regalith {

struct Run;

void RunTextDump(Run& run);
void PrintRegisterDump(Run& run, const RegisterImage& image);
// The kind of a PCI device from its class code (register 0Bh base, 0Ah sub-class).
std::string DeviceClassName(uint8_t baseClass, uint8_t subClass);

}  // namespace regalith
