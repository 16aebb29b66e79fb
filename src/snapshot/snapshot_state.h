// The snapshot record in memory and where the snapshot file was found.
#pragma once

#include <cstdint>

#include "access/access_state.h"

namespace regalith {

struct SnapshotState {
  RegisterImage image;  // SnapshotImage: all FFh when the record does not exist
  uint8_t recordNumber = 1;
  uint8_t recordCount = 0;
  bool fileList = false;  // set for the rest of the run by /FLIST
  SnapshotState() { image.fill(0xFF); }
};

}  // namespace regalith
