// The settings file REGALITH.CFG: bracketed keys that tune the scan, the pass and function
// rules, and the ISA port setup.
#pragma once

#include <cstdio>
#include <string>

namespace regalith {

struct Run;

// Looks for REGALITH.CFG in the current directory, then in the program's directory, and
// reads it when found. A missing file is not an error.
void ReadSettingsFile(Run& run);
// Reads an open settings file; the first bad line ends the run with the parse-error report.
void ReadSettings(Run& run, std::FILE* file);
// One line against every key.
void ParseSettingsLine(Run& run, const std::string& line);

// The "[ISA]:" key, shared with definition files. Returns false when the line is not an
// "[ISA]:" line. From a definition file it also refuses the key after "[SIS]:" and selects
// the ISA-compatible port mode.
bool ReadIsaKey(Run& run, const std::string& line, bool fromDefinitionFile);

}  // namespace regalith
