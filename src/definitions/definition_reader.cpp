// Definition files: header keys fill the identification and names of the UserDefinition,
// register lines its attributes and bit descriptions. The first bad line ends the run.
#include "definitions/definition_reader.h"

#include "definitions/definition_header_keys.h"
#include "definitions/definition_register_line.h"
#include "driver/run.h"
#include "settings/line_reader.h"
#include "settings/settings_reader.h"

namespace regalith {

void ReadDefinitionFile(Run& run, std::FILE* file) {
  // An empty file counts as read, too.
  run.definitions.user.loaded = true;
  ReadDosLines(run, file, [&run](const std::string& line) { ParseDefinitionLine(run, line); });
}

void ParseDefinitionLine(Run& run, const std::string& line) {
  // The header keys in the order the format defines; [ISA]: is shared with the settings file.
  if (ReadRevisionKey(run, line)) return;
  if (ReadSisKey(run, line)) return;
  if (ReadIsaKey(run, line, true)) return;
  if (ReadVendorOnlyKey(run, line)) return;
  if (ReadVendorKey(run, line)) return;
  if (ReadDeviceKey(run, line)) return;
  if (ReadCommentKey(run, line)) return;
  if (ReadModelKey(run, line)) return;
  if (ReadSteppingKey(run, line)) return;
  // Any other bracketed line, even a misspelt key, is a register line.
  if (!line.empty() && (line[0] == '[' || line[0] == '(')) ReadRegisterLine(run, line);
}

}  // namespace regalith
