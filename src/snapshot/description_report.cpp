/*
 * Explains a register image in words, one line per bit, after choosing which definition describes
 * it. The /LIST command prints the live image and then one report per scan step, while /FLIST
 * copies snapshot records one by one into the live image and uses the same printer. Both therefore
 * meet in run.access.image, and a report shows whatever was placed there last.
 */
#include "snapshot/description_report.h"

#include "access/scan.h"
#include "driver/banner.h"
#include "driver/run.h"
#include "snapshot/commands.h"
#include "snapshot/snapshot_file.h"
#include "snapshot/text_dump.h"
#include "text/shift_jis.h"

namespace regalith {

// The order of the tests is the priority. In port mode a loaded user definition beats even a
// selected chip; otherwise the selected chip comes first, then a user definition that matches the
// image, then automatic identification, where 0 means no match.
ActiveDefinition ReportDefinition(Run& run) {
  const DefinitionState& defs = run.definitions;
  if (IsPortMode(run.access.method) && defs.user.loaded) return ActiveDefinition::User();
  if (defs.selectedChip != kChipAuto) return ActiveDefinition::Builtin(defs.selectedChip);
  if (defs.user.loaded && MatchUserDefinition(defs.user, run.access.image))
    return ActiveDefinition::User();
  if (ChipNumber chip = IdentifyChip(run.access.image)) return ActiveDefinition::Builtin(chip);
  return ActiveDefinition::Builtin(kChipUnknown);
}

void PrintRegisterReport(Run& run) {
  const DefinitionState& defs = run.definitions;
  const RegisterImage& im = run.access.image;
  const ActiveDefinition def = ReportDefinition(run);
  run.out.Write(Sj("\n既知レジスタ機能一覧 "));
  if (def.user) {
    run.out.Printf("[%s]\n", defs.user.modelName.c_str());
    run.out.Printf("[%-30s]\n", defs.user.commentText.c_str());
  } else {
    run.out.Printf("[%s]\n", DefinitionName(defs, def).c_str());
  }
  if (!IsPortMode(run.access.method) && defs.selectedChip == kChipAuto) {
    if (!run.snapshot.fileList)
      run.out.Printf("Device[%2u] Function[%2u]\n", run.access.selector.device,
                     run.access.selector.function);
    run.out.Printf("[%-30s]\n", DeviceClassName(im[0x0B], im[0x0A]).c_str());
  }
  // RunListReport does not read the hardware for a chip selected by number, SiS503 excepted, so
  // such a report gives descriptions without values.
  const bool values = def.user || defs.selectedChip == kChipAuto ||
                      defs.selectedChip == kChipSis503 || run.snapshot.fileList;
  // The counter is wider than a byte because a uint8_t would wrap from FFh to 0 and never end the
  // loop.
  for (unsigned r = 0; r <= 0xFF; ++r) {
    const uint8_t reg = static_cast<uint8_t>(r);
    if ((LookupAttribute(defs, def, reg) & 1) == 0) continue;
    run.out.Printf("\n%02XH  ", r);
    if (values) run.out.Printf("[%02XH]", im[r]);
    run.out.Write("\n");
    for (int bit = 7; bit >= 0; --bit) {
      if (values) run.out.Write((im[r] >> bit) & 1 ? "*" : " ");
      run.out.Printf("%1X : ", bit);
      run.out.Write(
          CommentText(defs, LookupDescription(defs, def, reg, static_cast<unsigned>(bit))));
      run.out.Write("\n");
    }
  }
}

void RunListReport(Run& run) {
  AccessState& a = run.access;
  const ChipNumber chip = run.definitions.selectedChip;
  PrintBanner(run);
  a.multiFunctionMode = false;
  const bool readsHardware = chip == kChipAuto || chip == kChipSis503;
  if (readsHardware) {
    CheckAccess(run);
    if (!IsPortMode(a.method))
      run.out.Printf("\nPCI Access Mechanism #%1u  Bus No[%02XH]\n", MechanismNumber(a.method),
                     run.settings.busNumber);
  }
  PrintRegisterReport(run);
  // Only a PCI scan can supply further images.
  if (IsPortMode(a.method) || !readsHardware) return;
  ScanWalk walk;
  for (;;) {
    AdvanceScan(run, walk);
    if (walk.scanEnded) break;
    PrintRegisterReport(run);
    run.out.Write("\n");
  }
}

void RunFileReport(Run& run) {
  SnapshotState& s = run.snapshot;
  s.fileList = true;
  PrintBanner(run);
  for (;;) {
    LoadSnapshotRecord(run);
    ++s.recordNumber;
    // The loader fills a record that does not exist with FFh, which ends the loop. After record
    // 255 the number wraps to 0, and the loader answers that with FFh too.
    if (s.image[0] == 0xFF && s.image[1] == 0xFF) break;
    run.access.image = s.image;
    PrintRegisterReport(run);
  }
}

}  // namespace regalith
