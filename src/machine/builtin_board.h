// The built-in board, used when the settings name no machine: a simulated Triton board whose
// registers live in the state file once anything was written to them. Deleting the state
// file switches the board off: the next run starts from the power-on values again.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "machine/simulated_board.h"

namespace regalith {

// The board file of the built-in board (the same text as boards/triton.txt).
extern const std::string_view kBuiltinBoardText;

// $XDG_STATE_HOME/regalith/board.txt, else ~/.local/state/regalith/board.txt; "" when the
// environment names no home.
std::string BoardStatePath();

// The state file when it exists, otherwise the power-on board; saved to the state file.
std::unique_ptr<SimulatedBoard> OpenBuiltinBoard();

}  // namespace regalith
