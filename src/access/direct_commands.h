// A register number in place of the command: read, write or interactively change one
// register from the shell or a script, the value read becoming the exit code.
#pragma once

#include <string>

namespace regalith {

struct Run;

// Both return only when their arguments are not well formed; otherwise they end the run.
void DirectAccess(Run& run, const std::string& registerText, const std::string& dataText);
void DirectQuery(Run& run, const std::string& registerText);

}  // namespace regalith
