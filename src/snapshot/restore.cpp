// /CHANGE: the first snapshot record written back into the first device.
#include "access/access_methods.h"
#include "access/scan.h"
#include "driver/banner.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "snapshot/commands.h"
#include "snapshot/snapshot_file.h"
#include "text/shift_jis.h"

namespace regalith {

// Writes the 256 bytes in ascending order, through the port pair or through the PCI mechanism in
// use. The record is loaded and checked first, so a missing one ends the run before any register
// is written.
void RestoreFromSnapshot(Run& run) {
  AccessState& a = run.access;
  PrintBanner(run);
  // Sets recordCount along with the image. Only whole records count: a file of 255 bytes gives 0,
  // so record 1 is refused below.
  LoadSnapshotRecord(run);
  // A file without the record would write FFh into every register of the device.
  if (run.snapshot.recordNumber > run.snapshot.recordCount) {
    run.out.Write(Sj("[") + run.locale.FromLocale(run.pathBuffer) +
                  Sj("]には保存されたレジスタがありません\n"));
    EndProgram(255);
  }
  const RegisterImage& record = run.snapshot.image;
  // Cleared here so that the note after the write loop reflects only what happened from this point
  // on.
  a.passApplied = false;
  if (IsPortMode(a.method)) {
    run.out.Write(a.method == AccessMethod::SisPorts ? "\nSiS" : "\nISA");
    run.out.Write(" MODE  INDEX[0022H]  DATA[0023H]\n");
    if (a.method == AccessMethod::IsaPorts)
      run.out.Printf("Index Register[%02X]  Index Data[%02X]  End Data[%02X]\n",
                     run.settings.isaIndexRegister, run.settings.isaIndexData,
                     run.settings.isaEndData);
    run.out.Write("\n");
    for (unsigned k = 0; k <= 0xFF; ++k) PortWriteByte(run, static_cast<uint8_t>(k), record[k]);
  } else {
    CheckAccess(run);
    run.out.Printf("\nPCI Access Mechanism #%1u\nBus No[%02XH] ", MechanismNumber(a.method),
                   run.settings.busNumber);
    PrintDeviceLine(run);
    run.out.Write("\n\n");
    for (unsigned k = 0; k <= 0xFF; ++k) {
      uint8_t reg = static_cast<uint8_t>(k);
      // A skipped register keeps its present content, and the record's byte for it is dropped.
      if (IsSkippedRegister(run, reg)) continue;
      if (a.method == AccessMethod::Mechanism1)
        Mech1WriteByte(run, reg, record[k]);
      else
        Mech2WriteByte(run, reg, record[k]);
    }
    // Tells the user that the device may now differ from the record.
    if (a.passApplied) {
      run.out.Write(Sj("対象デバイスにはアクセス禁止レジスタが存在します\n"));
      run.out.Write(Sj("指定されているレジスタにはアクセスしませんでした\n\n"));
    }
  }
  // The path is the file system's text; the sink takes Shift-JIS.
  run.out.Write(Sj("[") + run.locale.FromLocale(run.pathBuffer) +
                Sj("]の内容でレジスタを更新しました\n"));
}

}  // namespace regalith
