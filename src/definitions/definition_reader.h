// Definition files (NAME.RGD): a chip's identification, names, registers and bit texts.
#pragma once

#include <cstdio>
#include <string>

namespace regalith {

struct Run;

// Reads an open definition file into the UserDefinition; may select a port mode. The first
// bad line ends the run with the parse-error report.
void ReadDefinitionFile(Run& run, std::FILE* file);
void ParseDefinitionLine(Run& run, const std::string& line);

}  // namespace regalith
