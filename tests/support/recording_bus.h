// A PortBus for tests that records every port access, so a test can check the exact port
// sequence of an operation. Reads are answered from a script of values (in order), else by
// an answer function, else by a backing machine (a simulated board), else FFh. Writes reach
// the backing machine when there is one.
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <initializer_list>
#include <ostream>
#include <string>
#include <vector>

#include "machine/port_bus.h"

namespace regalith::test {

struct PortAccess {
  enum Kind { In8, Out8, Out32 };
  Kind kind;
  uint16_t port;
  uint32_t value;

  bool operator==(const PortAccess&) const = default;

  // The access as the port log writes it: "out32 0CF8 80003940", "in8 0CFD 5A".
  std::string ToString() const {
    char text[32];
    static const char* const names[] = {"in8", "out8", "out32"};
    std::snprintf(text, sizeof text, "%s %04X %0*X", names[kind], port, kind == Out32 ? 8 : 2,
                  value);
    return text;
  }
  friend std::ostream& operator<<(std::ostream& os, const PortAccess& a) {
    return os << a.ToString();
  }
};

inline PortAccess InAccess(uint16_t port, uint8_t value) { return {PortAccess::In8, port, value}; }
inline PortAccess OutAccess(uint16_t port, uint8_t value) {
  return {PortAccess::Out8, port, value};
}
inline PortAccess Out32Access(uint16_t port, uint32_t value) {
  return {PortAccess::Out32, port, value};
}

class RecordingBus : public PortBus {
 public:
  RecordingBus() = default;
  // Forwards every access to backing (which must outlive this bus) and records it.
  explicit RecordingBus(PortBus& backing) : backing_(&backing) {}

  // The next reads return these values, in order, whatever the port.
  void QueueReads(std::initializer_list<uint8_t> values) {
    script_.insert(script_.end(), values.begin(), values.end());
  }
  // Reads that the script does not answer.
  void SetAnswer(std::function<uint8_t(uint16_t port)> answer) { answer_ = std::move(answer); }

  uint8_t In8(uint16_t port) override {
    uint8_t value = 0xFF;
    if (!script_.empty()) {
      value = script_.front();
      script_.pop_front();
    } else if (answer_) {
      value = answer_(port);
    } else if (backing_) {
      value = backing_->In8(port);
    }
    accesses_.push_back(InAccess(port, value));
    return value;
  }
  void Out8(uint16_t port, uint8_t value) override {
    accesses_.push_back(OutAccess(port, value));
    if (backing_) backing_->Out8(port, value);
  }
  void Out32(uint16_t port, uint32_t value) override {
    accesses_.push_back(Out32Access(port, value));
    if (backing_) backing_->Out32(port, value);
  }
  void Finish() override {
    ++finishCalls_;
    if (backing_) backing_->Finish();
  }

  const std::vector<PortAccess>& accesses() const { return accesses_; }
  // The accesses as port-log lines.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines;
    for (const PortAccess& a : accesses_) lines.push_back(a.ToString());
    return lines;
  }
  void Clear() { accesses_.clear(); }
  int finishCalls() const { return finishCalls_; }

 private:
  PortBus* backing_ = nullptr;
  std::deque<uint8_t> script_;
  std::function<uint8_t(uint16_t)> answer_;
  std::vector<PortAccess> accesses_;
  int finishCalls_ = 0;
};

}  // namespace regalith::test
