/*
 * Writes the program's fixed texts: the banner and help go to the output sink, the coloured title
 * to the console. The help and the usage error print the banner first and then throw through
 * EndProgram, so neither returns to its caller.
 */
#include "driver/banner.h"

#include "driver/chip_names.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr const char* kAuthorCredit = "REGALITH for Linux, 2026";

constexpr const char* kUsageLines[] = {
    "/SAVE    現在のレジスタの内容を書き出します。",
    "/TEXT    現在のレジスタの内容を画面に表示します。",
    "/LOAD 　 ファイルの内容を読み出します。",
    "/COMP    レジスタの比較を行います。",
    "/EDIT    対話方式でレジスタを変更します。",
    "/LIST    レジスタの説明を出力します。",
    "/FLIST   ファイルに保存されている内容の説明を出力します。",
    "/DEBUG   定義情報を出力します。",
    "/DEFLIST 定義済コメントリストを出力します。",
    "/CHECK   REGALITHが正常に稼動するか確認します。",
    "/CHANGE  ファイルの内容でレジスタを更新します。",
};

}  // namespace

void PrintBanner(Run& run) {
  run.out.Write(Sj("PCI Chip set レジスタ変更　「REGALITH "));
  run.out.Write(Sj("DOS/V版"));
  run.out.Write(Sj("」"));
  run.out.Write("\n");
  run.out.Write(kAuthorCredit);
  run.out.Write("\n");
}

void PrintUsage(Run& run) {
  PrintBanner(run);
  run.out.Write("Version  [97/09/30 R1.68a]\n\n");
  for (const char* line : kUsageLines) {
    run.out.Write(Sj(line));
    run.out.Write("\n");
  }
  EndProgram(0);
}

void UsageError(Run& run) {
  PrintBanner(run);
  run.out.Write(Sj("起動方法が間違えています。\n"));
  EndProgram(255);
}

// Needs run.console to be set, because it is dereferenced without a check. The attribute changes
// between the writes colour the pieces of one line, and 07h is back in force before the chip name.
void ShowScreenTitle(Run& run) {
  Console& c = *run.console;
  c.Clear();
  c.MoveTo(1, 1);
  c.SetAttribute(0x0F);
  c.Write(Sj("PCI Chip set レジスタ変更　"));
  c.SetAttribute(0x07);
  c.Write(Sj("「"));
  c.SetAttribute(0x03);
  c.Write("REGALITH");
  c.SetAttribute(0x07);
  c.Write(Sj("」  "));
  // Used as an index into kChipNames, so it must stay below 15.
  ChipNumber chip = run.definitions.selectedChip;
  if (chip == kChipAuto)
    c.Write(Sj("［自動識別］\r\n"));
  else
    c.Write(Sj("［") + std::string(kChipNames[chip]) + Sj("固定］\r\n"));
  c.Write(kAuthorCredit);
  c.Write("\r\n");
}

}  // namespace regalith
