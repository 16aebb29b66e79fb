// The description report of one register image: every described register with its value
// and one line per bit.
#pragma once

#include "definitions/definition_model.h"

namespace regalith {

struct Run;

// The definition that explains the live image in the reports.
ActiveDefinition ReportDefinition(Run& run);
void PrintRegisterReport(Run& run);

}  // namespace regalith
