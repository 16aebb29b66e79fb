// The start-up sequence: settings, the command line, and the dispatch of one command.
#pragma once

#include <string>
#include <vector>

namespace regalith {

struct Run;

// Runs the program on the arguments (args[0] is the program name as invoked).
void RunProgram(Run& run, const std::vector<std::string>& args);
// Device and function of a "/D:" option, or the usage error.
void ParseDeviceOption(Run& run, const std::string& text);

}  // namespace regalith
