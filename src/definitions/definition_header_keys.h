// The header keys of definition files. Each returns false when the line is not its key and
// ends the run with the parse-error report when the value is bad.
#pragma once

#include <string>

namespace regalith {

struct Run;

bool ReadRevisionKey(Run& run, const std::string& line);    // [RID]:
bool ReadSisKey(Run& run, const std::string& line);         // [SIS]:
bool ReadVendorOnlyKey(Run& run, const std::string& line);  // [VONLY]:
bool ReadVendorKey(Run& run, const std::string& line);      // [VID]:
bool ReadDeviceKey(Run& run, const std::string& line);      // [DID]:
bool ReadCommentKey(Run& run, const std::string& line);     // [COMMENT]:
bool ReadModelKey(Run& run, const std::string& line);       // [MODEL]:
bool ReadSteppingKey(Run& run, const std::string& line);    // [RSTEP]:

}  // namespace regalith
