/*
 * Carries out a single register read, write or interactive change and then ends the program.
 * DirectAccess takes its data from the command line, while DirectQuery shows the register bit by
 * bit and prompts for a new value. Both validate their text before printing a banner, then for PCI
 * call CheckAccess to settle the mechanism and fill run.access.image; the port modes skip that
 * probe. The transfer itself goes through the access methods, using the selector and method left
 * in run.access.
 */
#include "access/direct_commands.h"

#include <cctype>
#include <memory>

#include "access/access_methods.h"
#include "access/scan.h"
#include "console/line_keys.h"
#include "definitions/definition_model.h"
#include "driver/banner.h"
#include "driver/chip_names.h"
#include "driver/program_end.h"
#include "driver/run.h"
#include "editor/editor.h"
#include "text/shift_jis.h"

namespace regalith {
namespace {

constexpr int kEnter = 0x0D;
constexpr int kBackspace = 0x08;
// Lies outside 00h to FFh, so it cannot be confused with a byte that was typed.
constexpr unsigned kAborted = 0x200;

bool WellFormedHex(const std::string& text) {
  if (text.empty() || text.size() > 2) return false;
  // The unsigned type matters: isxdigit is undefined for negative values, which a plain char
  // holding a Shift-JIS byte could give.
  for (unsigned char c : text)
    if (!std::isxdigit(c)) return false;
  return true;
}

// Expects text that passed WellFormedHex; stoul throws on text without digits, and two digits are
// what fits in the byte.
uint8_t HexValue(const std::string& text) {
  return static_cast<uint8_t>(std::stoul(text, nullptr, 16));
}

[[noreturn]] void ReportMissingDevice(Run& run, unsigned mechanism) {
  const DeviceSelector& s = run.access.selector;
  run.out.Printf("PCI Configuration Access Mechanism #%1u\n", mechanism);
  run.out.Write(Sj("PCIチップを検出しました\n\n"));
  run.out.Printf("Bus No[%2XH]  Device[%2u]  Function[%2u]\n", s.bus, s.device, s.function);
  run.out.Write(Sj("指定されたデバイスはありません\n"));
  EndProgram(255);
}

// The prompt's keys: a test script when the run has one, else the terminal or stdin.
int NextKey(Run& run, std::unique_ptr<LineKeyboard>& keyboard) {
  // Shows the prompt and the echoed digits before waiting for the key.
  run.out.Flush();
  if (run.lineKey) {
    // A script that has run out returns a negative key, which becomes Enter so that the prompt
    // ends instead of waiting forever.
    int key = run.lineKey();
    return key < 0 ? kEnter : key;
  }
  // Created on the first real key request, so a scripted run never opens it; ReadHexByte owns it
  // and releases it on return.
  if (!keyboard) keyboard = std::make_unique<LineKeyboard>();
  return keyboard->ReadKey();
}

// Collects up to two hex digits until Enter. The keys 5, a, Enter give 5Ah, and 7, Enter gives
// 07h; Enter with nothing typed gives kAborted. Other keys, and a third digit, are ignored without
// an echo.
unsigned ReadHexByte(Run& run) {
  std::unique_ptr<LineKeyboard> keyboard;
  std::string digits;
  for (;;) {
    int key = NextKey(run, keyboard);
    if (key == kEnter) {
      if (digits.empty()) return kAborted;
      return HexValue(digits);
    }
    if (key == kBackspace) {
      if (digits.empty()) continue;
      digits.pop_back();
      // Steps back, blanks the digit and steps back again.
      run.out.Write("\b \b");
    } else if (key >= 0 && key < 0x80 && std::isxdigit(key) && digits.size() < 2) {
      digits.push_back(static_cast<char>(std::toupper(key)));
      run.out.Write(std::string(1, static_cast<char>(key)));
    }
  }
}

void PrintPortHeader(Run& run) {
  run.out.Write("\nIndex  [0022H]  Data  [0023H]");
  if (run.access.method == AccessMethod::IsaPorts)
    run.out.Printf("\nID Reg [%02XH]    ID    [%02XH]    END [%02X]", run.settings.isaIndexRegister,
                   run.settings.isaIndexData, run.settings.isaEndData);
  run.out.Write("\n\n");
}

// The definition and its name for the query's heading line.
ActiveDefinition QueryDefinitionPci(Run& run) {
  // A loaded user definition wins over a chip chosen by the user, and that wins over
  // identification from the image. CheckAccess must have filled the image before the last case is
  // reached.
  const DefinitionState& defs = run.definitions;
  if (defs.user.loaded) {
    run.out.Printf("[%s]", defs.user.modelName.c_str());
    return ActiveDefinition::User();
  }
  if (defs.selectedChip != kChipAuto) {
    run.out.Printf("[%s]", std::string(kChipNames[defs.selectedChip]).c_str());
    return ActiveDefinition::Builtin(defs.selectedChip);
  }
  // The access check found a present device, and no two built-in chips match one device, so
  // the one chip identification finds is the only name to print.
  const RegisterImage& im = run.access.image;
  const ChipNumber chip = IdentifyChip(im);
  // Zero means that no built-in chip matched; the heading then carries no name.
  if (chip == 0) return ActiveDefinition::Builtin(kChipUnknown);
  const ChipIdentification& id = BuiltinChips()[chip].identification;
  run.out.Write(std::string(kChipNames[chip]));
  // A first threshold of zero marks a chip without stepping data, so no revision is printed.
  if (id.steppings[0] != 0) run.out.Printf(" Rev%1u", SteppingNumber(id, im[8]));
  return ActiveDefinition::Builtin(chip);
}

}  // namespace

// Writes dataText to the register, or reads the register when dataText is a lone question mark. A
// read ends the program with the value as exit code, a write with 0.
void DirectAccess(Run& run, const std::string& registerText, const std::string& dataText) {
  AccessState& a = run.access;
  const bool registerOk = WellFormedHex(registerText);
  const bool dataOk = WellFormedHex(dataText);
  bool read = false;
  if (!dataText.empty() && dataText[0] == '?') {
    // Something after the question mark is refused here, before the register text is judged, so
    // this error is reported even when the register is malformed too.
    if (dataText.size() > 1) {
      PrintBanner(run);
      run.out.Write(Sj("\n書き込むデータが異常です\n"));
      EndProgram(255);
    }
    read = true;
  }
  // Returns before anything is printed or any port is touched, leaving the caller free to treat
  // the arguments differently.
  if (!registerOk || (!read && !dataOk)) return;
  const uint8_t reg = HexValue(registerText);
  const uint8_t data = read ? 0 : HexValue(dataText);
  PrintBanner(run);
  uint8_t value = 0;
  if (IsPortMode(a.method)) {
    PrintPortHeader(run);
    if (read)
      value = ReadRegister(run, reg);
    else
      WriteRegister(run, reg, data);
  } else {
    // Saved because the probe restarts at device 0 and stops at the lowest device that answers. A
    // request for device 7, function 1 is put back afterwards; when both are 0, the device found
    // by the probe is used.
    const uint8_t device = a.selector.device, function = a.selector.function;
    CheckAccess(run);
    if (device != 0 || function != 0) {
      a.selector.device = device;
      a.selector.function = function;
    }
    // Can be tested only after CheckAccess, since the fallback may have switched the method to
    // mechanism #2.
    if (a.method == AccessMethod::Mechanism2 && a.selector.device > 15) {
      run.out.Printf("%s", Sj("Device[" + std::to_string(a.selector.device) +
                              "]が指定されました\nこのChipのサポート範囲を越えています\n")
                               .c_str());
      EndProgram(255);
    }
    // The IDs are read again because the image describes the device the probe found, which may not
    // be the one just restored.
    const uint8_t low = ReadRegister(run, 0x00), high = ReadRegister(run, 0x01);
    if (low == 0xFF && high == 0xFF) ReportMissingDevice(run, MechanismNumber(a.method));
    if (read)
      value = ReadRegister(run, reg);
    else
      WriteRegister(run, reg, data);
    run.out.Printf("\nPCI Configuration Access Mechanism #%1u\n", MechanismNumber(a.method));
    run.out.Printf("Bus No[%2XH]  Device[%2u]  Function[%2u]\n\n", a.selector.bus,
                   a.selector.device, a.selector.function);
  }
  char line[32];
  if (read) {
    std::snprintf(line, sizeof line, "%02X", reg);
    run.out.Write(Sj("レジスタ[") + line);
    std::snprintf(line, sizeof line, "%02X", value);
    run.out.Write(Sj("H]は[") + line + Sj("H]です\n"));
    // A register holding 3Ah ends the program with exit code 58.
    EndProgram(value);
  }
  std::snprintf(line, sizeof line, "%02X", reg);
  run.out.Write(Sj("レジスタ[") + line);
  std::snprintf(line, sizeof line, "%02X", data);
  run.out.Write(Sj("H]に[") + line + Sj("H]を出力しました\n"));
  EndProgram(0);
}

// Prints the register with its bit descriptions, then writes the value typed at the prompt. In the
// PCI modes the value shown comes from the image the probe filled, so a register named by a pass
// rule shows as 00h.
void DirectQuery(Run& run, const std::string& registerText) {
  AccessState& a = run.access;
  const DefinitionState& defs = run.definitions;
  if (!WellFormedHex(registerText)) return;
  const uint8_t reg = HexValue(registerText);
  PrintBanner(run);
  ActiveDefinition def;
  if (!IsPortMode(a.method)) {
    CheckAccess(run);
    const RegisterImage& im = a.image;
    run.out.Printf("\nPCI Configuration Access Mechanism #%1u\n", MechanismNumber(a.method));
    run.out.Printf("Bus No[%02XH]  Device[%2u]  Function[%2u]\n", a.selector.bus, a.selector.device,
                   a.selector.function);
    run.out.Printf("Vendor ID [%02X%02X]   Device ID [%02X%02X]   Revision ID [%02X]   ", im[1],
                   im[0], im[3], im[2], im[8]);
    def = QueryDefinitionPci(run);
    run.out.Write("\n");
  } else {
    if (a.method == AccessMethod::SisPorts) {
      run.out.Write("\nSiS Original Access Mechanism");
      def = ActiveDefinition::Builtin(kChipSis503);
    } else {
      run.out.Printf(
          "\nISA Compatible Access Mechanism\nIndex Register[%02X]  Index Data[%02X]  End "
          "Data[%02X]",
          run.settings.isaIndexRegister, run.settings.isaIndexData, run.settings.isaEndData);
      def = ActiveDefinition::Builtin(kChipIsa);
    }
    // A loaded definition replaces the built-in table chosen above for the port mode.
    if (defs.user.loaded) {
      run.out.Printf("  [%s]", defs.user.modelName.c_str());
      def = ActiveDefinition::User();
    }
    run.out.Write("\n");
    // No probe runs in the port modes, so just the requested register is read into the image.
    a.image[reg] = PortReadByte(run, reg);
  }
  if (def.user) run.out.Printf("[%s]\n", defs.user.commentText.c_str());
  const uint8_t value = a.image[reg];
  run.out.Printf("\nAddress  [%2X]   Data  [%2XH] [%sB]\n", reg, value, FormatBits(value).c_str());
  // Bit 0 of the attribute says whether the register's bits have descriptions; without it each bit
  // is listed as Reserved.
  const bool described = (LookupAttribute(defs, def, reg) & 1) != 0;
  for (int bit = 7; bit >= 0; --bit) {
    // An asterisk marks a bit that is set: 81h stars bits 7 and 0.
    run.out.Write((value >> bit) & 1 ? "*" : " ");
    if (described) {
      run.out.Printf("Bit%1u : ", bit);
      run.out.Write(
          CommentText(defs, LookupDescription(defs, def, reg, static_cast<unsigned>(bit))));
      run.out.Write("\n");
    } else {
      run.out.Printf("Bit%1u : Reserved\n", bit);
    }
  }
  run.out.Write("\nNew Value(Hex) = ");
  const unsigned entered = ReadHexByte(run);
  run.out.Write("\n");
  // Tested before narrowing to a byte, where 200h would turn into 00h and be written.
  if (entered == kAborted) {
    run.out.Write("Aborted\n");
    EndProgram(0);
  }
  const uint8_t newValue = static_cast<uint8_t>(entered);
  WriteRegister(run, reg, newValue);
  char line[8];
  std::snprintf(line, sizeof line, "%02X", reg);
  run.out.Write(Sj("ポート[") + line);
  std::snprintf(line, sizeof line, "%02X", newValue);
  run.out.Write(Sj("H]に[") + line + Sj("H]を出力しました\n"));
  EndProgram(0);
}

}  // namespace regalith
