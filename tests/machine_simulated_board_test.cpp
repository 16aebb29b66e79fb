// The simulated board: mechanisms #1 and #2 decoded as the chip sets did, write masks, the
// index/data chip at 22h/23h with its lock, and registers whose read hangs the machine.
#include <gtest/gtest.h>
#include <signal.h>

#include <string>

#include "machine/board_file.h"
#include "machine/simulated_board.h"
#include "support/config_cycles.h"

namespace regalith {
namespace {

using namespace test;

const char kBoard[] =
    "00:00.0 Host bridge\n"
    "00: 86 80 2d 12 06 00 00 02 02 00 00 06 00 00 00 00\n"
    "40: 11 22 33 44 55 66 77 88\n"
    "mask 40: ff 0f 00 ff\n"
    "hang 47\n"
    "\n"
    "00:07.1 IDE interface\n"
    "00: 86 80 30 12\n"
    "40: 5a a5\n"
    "fc: 01 02 03 04\n"
    "\n"
    "01:03.0 Something behind a bridge\n"
    "00: 34 12 78 56\n";

SimulatedBoard MakeBoard(const std::string& extra = "") {
  return SimulatedBoard(ParseBoardText(std::string(kBoard) + extra, "board.txt"), "");
}

TEST(SimulatedBoard, Mechanism1ReadsTheAddressedRegister) {
  SimulatedBoard board = MakeBoard();
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x00), 0x86);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x03), 0x12);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x08), 0x02);
  // Register 41h of 00:07.1: address 80003940h, data port CFDh.
  board.Out32(0xCF8, 0x80003940);
  EXPECT_EQ(board.In8(0xCFD), 0xA5);
  EXPECT_EQ(board.In8(0xCFC), 0x5A);
  // Register FFh: address 800039FCh, data port CFFh.
  board.Out32(0xCF8, 0x800039FC);
  EXPECT_EQ(board.In8(0xCFF), 0x04);
  EXPECT_EQ(Mech1Read(board, 1, 3, 0, 0x02), 0x78);
  EXPECT_EQ(Mech1Read(board, 0, 7, 1, 0x80), 0xFF);  // no row gives it
}

TEST(SimulatedBoard, AbsentDevicesReadFFhEverywhere) {
  SimulatedBoard board = MakeBoard();
  for (int reg = 0; reg < 256; ++reg) {
    ASSERT_EQ(Mech1Read(board, 0, 5, 0, static_cast<uint8_t>(reg)), 0xFF) << reg;
    ASSERT_EQ(Mech1Read(board, 0, 7, 2, static_cast<uint8_t>(reg)), 0xFF) << reg;
    ASSERT_EQ(Mech2Read(board, 0, 5, 0, static_cast<uint8_t>(reg)), 0xFF) << reg;
    ASSERT_EQ(Mech1Read(board, 2, 0, 0, static_cast<uint8_t>(reg)), 0xFF) << reg;
  }
}

TEST(SimulatedBoard, Mechanism1WindowIsClosedWithoutTheEnableBit) {
  SimulatedBoard board = MakeBoard("mechanism 1\n");
  board.Out32(0xCF8, 0x00000000);  // device 0, register 0, but bit 31 clear
  EXPECT_EQ(board.In8(0xCFC), 0xFF);
  board.Out32(0xCF8, 0x80000000);
  EXPECT_EQ(board.In8(0xCFC), 0x86);
  EXPECT_EQ(board.In8(0xCFB), 0xFF);  // not part of the window
  // A byte write to CF8h is not the address latch: the latch keeps its value.
  board.Out8(0xCF8, 0x00);
  EXPECT_EQ(board.In8(0xCFC), 0x86);
  board.Out32(0xCF8, 0);
  board.Out8(0xCF8, 0x80);
  EXPECT_EQ(board.In8(0xCFC), 0xFF);
}

TEST(SimulatedBoard, Mechanism2ReadsTheAddressedRegister) {
  SimulatedBoard board = MakeBoard();
  EXPECT_EQ(Mech2Read(board, 0, 0, 0, 0x00), 0x86);
  EXPECT_EQ(Mech2Read(board, 0, 7, 1, 0x41), 0xA5);
  EXPECT_EQ(Mech2Read(board, 1, 3, 0, 0x03), 0x56);
  // Register 41h of device 7, function 1 on bus 0, step by step.
  board.Out8(0xCFA, 0x00);
  board.Out8(0xCF8, 0xF2);
  EXPECT_EQ(board.In8(0xC741), 0xA5);
  EXPECT_EQ(board.In8(0xCF8), 0xF2);  // the enable register reads back
  EXPECT_EQ(board.In8(0xCFA), 0x00);
  // Any nonzero key opens the window; bit 0 (special cycles) does not change the function.
  board.Out8(0xCF8, 0x13);
  EXPECT_EQ(board.In8(0xC700), 0x86);
  board.Out8(0xCF8, 0x00);
  EXPECT_EQ(board.In8(0xC741), 0xFF);  // closed
  board.Out8(0xCF8, 0x0E);             // function 7 but key 0: still closed
  EXPECT_EQ(board.In8(0xC000), 0xFF);
  board.Out8(0xCFA, 0x01);
  board.Out8(0xCF8, 0xF0);
  EXPECT_EQ(board.In8(0xC300), 0x34);
}

TEST(SimulatedBoard, MechanismsTheBoardDoesNotDecodeDoNotAnswer) {
  SimulatedBoard only1 = MakeBoard("mechanism 1\n");
  EXPECT_EQ(Mech1Read(only1, 0, 0, 0, 0), 0x86);
  EXPECT_EQ(Mech2Read(only1, 0, 0, 0, 0), 0xFF);
  EXPECT_EQ(only1.In8(0xCF8), 0xFF);  // no enable register either
  Mech2Write(only1, 0, 0, 0, 0x40, 0x99);
  EXPECT_EQ(Mech1Read(only1, 0, 0, 0, 0x40), 0x11);

  SimulatedBoard only2 = MakeBoard("mechanism 2\n");
  EXPECT_EQ(Mech2Read(only2, 0, 0, 0, 0), 0x86);
  EXPECT_EQ(Mech1Read(only2, 0, 0, 0, 0), 0xFF);
  Mech1Write(only2, 0, 0, 0, 0x40, 0x99);
  EXPECT_EQ(Mech2Read(only2, 0, 0, 0, 0x40), 0x11);
  // The mechanism #1 sequence leaves the mechanism #2 window closed behind it.
  EXPECT_EQ(only2.In8(0xC000), 0xFF);
  EXPECT_FALSE(only2.changed());
}

TEST(SimulatedBoard, WritesChangeOnlyTheBitsTheMaskAllows) {
  SimulatedBoard board = MakeBoard();
  Mech1Write(board, 0, 0, 0, 0x00, 0x00);  // vendor ID: read-only without a mask row
  Mech1Write(board, 0, 0, 0, 0x0E, 0x80);  // header type: read-only
  Mech1Write(board, 0, 0, 0, 0x42, 0x00);  // mask 00
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x00), 0x86);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x0E), 0x00);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x42), 0x33);
  EXPECT_FALSE(board.changed());
  Mech1Write(board, 0, 0, 0, 0x41, 0xFF);  // mask 0F over 22h
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x41), 0x2F);
  EXPECT_TRUE(board.changed());
  Mech2Write(board, 0, 0, 0, 0x40, 0xC3);  // mask FF
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x40), 0xC3);
  Mech1Write(board, 0, 0, 0, 0x04, 0x07);  // no mask row for 04h: writable
  EXPECT_EQ(Mech2Read(board, 0, 0, 0, 0x04), 0x07);
}

TEST(SimulatedBoard, OnlyActualChangesCountAsWrites) {
  SimulatedBoard board = MakeBoard();
  Mech1Write(board, 0, 0, 0, 0x40, 0x11);  // the value it has
  Mech1Write(board, 0, 5, 0, 0x40, 0x00);  // absent device
  EXPECT_FALSE(board.changed());
}

TEST(SimulatedBoard, DoublewordWritesToTheDataWindowWriteFourRegisters) {
  SimulatedBoard board = MakeBoard();
  board.Out32(0xCF8, Mech1Address(0, 0, 0, 0x40));
  board.Out32(0xCFC, 0xA1B2C3D4);
  board.Out32(0xCF8, 0);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x40), 0xD4);
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x41), 0x23);  // 0Fh of C3h over 22h
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x42), 0x33);  // read-only
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x43), 0xA1);
}

TEST(SimulatedBoard, UnansweredPortsReadFFh) {
  SimulatedBoard board = MakeBoard();
  for (uint16_t port : {0x22, 0x23, 0x80, 0x3F8, 0xCF9, 0xCFA, 0xC000, 0xD000})
    EXPECT_EQ(board.In8(port), port == 0xCFA ? 0x00 : 0xFF) << port;
}

const char kPortsChip[] =
    "ports\n"
    "00: 10 20 30 40\n"
    "mask 01: 0f\n";

TEST(SimulatedBoard, PortsChipAnswersAtIndexAndData) {
  SimulatedBoard board(ParseBoardText(kPortsChip, "ports.txt"), "");
  EXPECT_EQ(PortsRead(board, 0x02), 0x30);
  EXPECT_EQ(PortsRead(board, 0x50), 0xFF);
  EXPECT_EQ(board.In8(0x22), 0xFF);
  PortsWrite(board, 0x01, 0xFF);
  EXPECT_EQ(PortsRead(board, 0x01), 0x2F);
  PortsWrite(board, 0x00, 0x5A);
  EXPECT_EQ(PortsRead(board, 0x00), 0x5A);
  EXPECT_TRUE(board.changed());
  // No PCI function on this board.
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0), 0xFF);
}

TEST(SimulatedBoard, LockableChipOpensOnlyWithTheUnlockValue) {
  SimulatedBoard board(ParseBoardText(std::string(kPortsChip) + "ports lock 03,C5\n", "p.txt"), "");
  // Locked from power-on: reads FFh, writes change nothing.
  EXPECT_EQ(PortsRead(board, 0x00), 0xFF);
  PortsWrite(board, 0x00, 0x99);
  PortsWrite(board, 0x03, 0xC4);  // a wrong key keeps it locked
  EXPECT_EQ(PortsRead(board, 0x00), 0xFF);
  PortsWrite(board, 0x03, 0xC5);
  EXPECT_EQ(PortsRead(board, 0x00), 0x10);  // the earlier write did not land
  PortsWrite(board, 0x00, 0x99);
  EXPECT_EQ(PortsRead(board, 0x00), 0x99);
  EXPECT_EQ(PortsRead(board, 0x03), 0x40);  // the lock register holds nothing of its own
  PortsWrite(board, 0x03, 0x00);            // any other value locks again
  EXPECT_EQ(PortsRead(board, 0x00), 0xFF);
  PortsWrite(board, 0x00, 0x11);
  PortsWrite(board, 0x03, 0xC5);
  EXPECT_EQ(PortsRead(board, 0x00), 0x99);
}

TEST(SimulatedBoardDeathTest, ReadingAHangRegisterKillsTheProcess) {
  SimulatedBoard board = MakeBoard();
  // Its neighbours in the same doubleword, and writing it, are harmless.
  EXPECT_EQ(Mech1Read(board, 0, 0, 0, 0x46), 0x77);
  Mech1Write(board, 0, 0, 0, 0x47, 0x00);
  EXPECT_EXIT(Mech1Read(board, 0, 0, 0, 0x47), ::testing::KilledBySignal(SIGKILL), "");
  EXPECT_EXIT(Mech2Read(board, 0, 0, 0, 0x47), ::testing::KilledBySignal(SIGKILL), "");
}

TEST(SimulatedBoardDeathTest, HangInThePortsChip) {
  SimulatedBoard board(ParseBoardText("ports\n00: 01 02\nhang 01\n", "p.txt"), "");
  EXPECT_EQ(PortsRead(board, 0x00), 0x01);
  EXPECT_EXIT(PortsRead(board, 0x01), ::testing::KilledBySignal(SIGKILL), "");
}

}  // namespace
}  // namespace regalith
