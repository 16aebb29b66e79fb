/*
 * Turns the machine setting into a PortBus and wraps it in a log when one is asked for. An empty
 * name gives the built-in board, HOST and PORTS are matched without regard to case, and other text
 * is taken as a board file name. The caller owns the result and the log owns the machine inside
 * it, so callers use one PortBus either way.
 */
#include "machine/machine.h"

#include <strings.h>

#include <vector>

#include "driver/program_end.h"
#include "files/file_lookup.h"
#include "machine/board_file.h"
#include "machine/builtin_board.h"
#include "machine/host_machine.h"
#include "machine/port_access_layer.h"
#include "machine/port_log.h"
#include "machine/real_ports.h"
#include "machine/simulated_board.h"

namespace regalith {
namespace {

// A board file is looked for as the settings file is: the current directory, then the
// program's directory; in each exactly first, then without regard to case.
std::unique_ptr<PortBus> OpenBoardFile(const std::string& name, const std::string& programDir) {
  std::vector<std::string> dirs{""};
  // An absolute name gets no second lookup, since putting the program's directory in front of it
  // would give a different path.
  if (name[0] != '/' && !programDir.empty()) dirs.push_back(programDir);
  std::string tried;
  for (const std::string& dir : dirs) {
    tried += (tried.empty() ? "" : ", ") + (dir.empty() ? "./" + name : dir + name);
    std::optional<std::string> path = FindInDirectory(dir, name);
    if (!path) continue;
    UniqueFile file = OpenRegularFile(*path);
    // The first match decides: a file that is found but cannot be opened ends the run, and the
    // next directory is not tried.
    if (!file) FailWith("the board file " + *path + " cannot be read");
    return std::make_unique<SimulatedBoard>(ReadBoardFile(file.get(), *path), *path);
  }
  FailWith("the board file " + name + " was not found (tried " + tried + ")");
}

std::unique_ptr<PortBus> OpenBareMachine(const MachineOptions& options) {
  const std::string& name = options.machine;
  if (name.empty()) return OpenBuiltinBoard();
  if (::strcasecmp(name.c_str(), "HOST") == 0)
    return std::make_unique<HostMachine>(options.sysfsRoot);
  if (::strcasecmp(name.c_str(), "PORTS") == 0)
    return std::make_unique<RealPorts>(options.portLayer ? options.portLayer
                                                         : LinuxPortAccessLayer());
  return OpenBoardFile(name, options.programDir);
}

}  // namespace

std::unique_ptr<PortBus> OpenMachine(const MachineOptions& options) {
  std::unique_ptr<PortBus> machine = OpenBareMachine(options);
  if (options.portLog.empty()) return machine;
  return std::make_unique<PortLog>(std::move(machine), options.portLog);
}

}  // namespace regalith
