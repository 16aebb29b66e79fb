// The four ways a configuration byte is reached: PCI mechanisms #1 and #2 and the index/data
// pair 22h/23h, plain (SiS) or with unlock and lock writes (ISA compatible). Each operation
// is one complete port sequence; the hardware is left closed after it.
#pragma once

#include <cstdint>

namespace regalith {

struct Run;

uint8_t Mech1ReadByte(Run& run, uint8_t reg);
void Mech1WriteByte(Run& run, uint8_t reg, uint8_t value);
uint8_t Mech2ReadByte(Run& run, uint8_t reg);
void Mech2WriteByte(Run& run, uint8_t reg, uint8_t value);
uint8_t PortReadByte(Run& run, uint8_t index);
void PortWriteByte(Run& run, uint8_t index, uint8_t value);
// Through the current AccessMethod.
uint8_t ReadRegister(Run& run, uint8_t reg);
void WriteRegister(Run& run, uint8_t reg, uint8_t value);

}  // namespace regalith
