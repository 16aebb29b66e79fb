// Chooses and opens the machine that the settings name.
#pragma once

#include <memory>
#include <string>

#include "machine/port_bus.h"

namespace regalith {

class PortAccessLayer;

struct MachineOptions {
  std::string machine;     // "" built-in board, a board file name, "HOST" or "PORTS"
  std::string portLog;     // "" no log, else the file that receives every port access
  std::string programDir;  // the program's directory, ending in '/', for the board file lookup
  std::string sysfsRoot = "/sys/bus/pci/devices";
  // What PORTS uses to obtain and use the I/O ports; null: the real one (tests inject theirs).
  std::shared_ptr<PortAccessLayer> portLayer;
};

// Opens the machine; a board file that cannot be found or read, or ports that cannot be
// used, end the run with a diagnostic (FailWith).
std::unique_ptr<PortBus> OpenMachine(const MachineOptions& options);

}  // namespace regalith
