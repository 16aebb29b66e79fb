// REGALITH.LOG: 256-byte register images, one per device in scan order, nothing else.
#pragma once

namespace regalith {

struct Run;

inline constexpr const char* kSnapshotName = "REGALITH.LOG";

// The body of /SAVE; the live image already holds the first device.
void SaveSnapshot(Run& run);
// Loads record run.snapshot.recordNumber into run.snapshot.image (all FFh when the file has
// no such record) and sets recordCount. A missing file ends the run.
void LoadSnapshotRecord(Run& run);

}  // namespace regalith
