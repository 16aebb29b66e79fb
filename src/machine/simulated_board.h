// A simulated board: the PCI functions and the index/data chip of a board file, reached
// through the configuration mechanisms the board decodes. Absent devices and ports that no
// chip answers read FFh. The board keeps its registers like a real machine until it is
// switched off: when a run changed any, Finish saves them into the board file.
#pragma once

#include <string>

#include "machine/board_file.h"
#include "machine/config_decoder.h"
#include "machine/port_bus.h"

namespace regalith {

class SimulatedBoard : public PortBus {
 public:
  // savePath: where Finish writes the board ("" none: a save is reported as failed). Its directory
  // is created on the first save when createDirectory is set (the state file of the built-in
  // board).
  SimulatedBoard(BoardFile file, std::string savePath, bool createDirectory = false);

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  void Out32(uint16_t port, uint32_t value) override;
  void Finish() override;

  const Board& board() const { return board_; }
  bool changed() const { return changed_; }

 private:
  RegisterSpace* Function(const ConfigTarget& target);
  uint8_t Read(RegisterSpace& space, uint8_t reg);
  void Write(RegisterSpace& space, uint8_t reg, uint8_t value);
  void Save();

  BoardFile file_;
  Board board_;
  ConfigDecoder decoder_;
  std::string savePath_;
  bool createDirectory_;
  bool changed_ = false;
  bool saveFailureReported_ = false;
  uint8_t portsIndex_ = 0;
  bool portsLocked_ = true;
};

}  // namespace regalith
