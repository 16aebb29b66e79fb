// Register lines of definition files: "[" for a writable register, "(" for a read-only one,
// then the register, optionally ":" and a bit, the closing bracket and a description.
#pragma once

#include <string>

namespace regalith {

struct Run;

void ReadRegisterLine(Run& run, const std::string& line);

}  // namespace regalith
