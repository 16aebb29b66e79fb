/*
 * Opens the machine on first demand, with machineOptions as they stand then.
 */
#include "driver/run.h"

namespace regalith {

PortBus& Run::Machine() {
  if (!machine) machine = OpenMachine(machineOptions);
  return *machine;
}

}  // namespace regalith
