// The access check that settles the PCI mechanism and reads the first device, and the
// walks over the bus: device by device and function by function.
#pragma once

#include <cstdint>

#include "access/access_state.h"

namespace regalith {

struct Run;

enum class Direction { NextDevice, PreviousDevice, NextFunction, PreviousFunction };

void CheckAccess(Run& run);
void ProbeMechanism1(Run& run);
void ProbeMechanism2(Run& run);
void SelectDevice(Run& run, Direction direction);
void AdvanceScan(Run& run, ScanWalk& walk);
void MatchFunctionRules(Run& run);
bool IsSkippedRegister(Run& run, uint8_t reg);
void PrintDeviceLine(Run& run);
void PrintIdLine(Run& run);

}  // namespace regalith
