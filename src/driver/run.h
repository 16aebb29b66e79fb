// Everything one run of the program holds: created by main, passed by reference.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "access/access_state.h"
#include "console/console.h"
#include "definitions/definition_model.h"
#include "machine/machine.h"
#include "settings/settings.h"
#include "snapshot/snapshot_state.h"
#include "text/output_sink.h"

namespace regalith {

struct Run {
  explicit Run(OutputSink sink = OutputSink(-1)) : out(std::move(sink)) {}

  OutputSink out;
  LocaleText locale = LocaleText::Passthrough();
  Settings settings;
  AccessState access;
  DefinitionState definitions;
  SnapshotState snapshot;

  // The program's own path (the real path of the executable) and its directory, which
  // ends in '/'. Files are looked for in the current directory, then in programDir.
  std::string programPath;
  std::string programDir;
  // The last file name built by the driver; before the commands that read the snapshot
  // it holds the program's path, afterwards the name under which the snapshot was found.
  std::string pathBuffer;

  // The machine the ports reach, opened at the first port access (so commands that never
  // touch the hardware never need it). Tests may set it beforehand.
  std::unique_ptr<PortBus> machine;
  MachineOptions machineOptions;
  PortBus& Machine();

  // The full-screen console, created by the editor commands (tests may set a test screen).
  std::unique_ptr<Console> console;
  // A key script for the line-mode value prompt (tests); returns -1 at the end of input.
  // Unset, the prompt reads the terminal or standard input.
  std::function<int()> lineKey;
};

}  // namespace regalith
