// [MACHINE]:HOST: configuration cycles carried to the host's PCI devices through Linux
// (<sysfsRoot>/0000:BB:DD.F/config, domain 0), decoded from the port sequences as the
// simulated board decodes them. Reading is what lspci does and is harmless; without root
// Linux shows only the first 64 bytes (the rest reads FFh, said once on standard error).
// Writes need root; a refused write is reported once. Ports 22h/23h read FFh.
#pragma once

#include <map>
#include <string>

#include "machine/config_decoder.h"
#include "machine/port_bus.h"

namespace regalith {

class HostMachine : public PortBus {
 public:
  explicit HostMachine(std::string sysfsRoot);
  ~HostMachine() override;
  HostMachine(const HostMachine&) = delete;
  HostMachine& operator=(const HostMachine&) = delete;

  uint8_t In8(uint16_t port) override;
  void Out8(uint16_t port, uint8_t value) override;
  void Out32(uint16_t port, uint32_t value) override;

 private:
  struct ConfigFile {
    int fd = -1;  // -1: no such device
    bool writable = false;
    std::string path;
  };
  ConfigFile& Open(const ConfigTarget& target);
  uint8_t Read(const ConfigTarget& target);
  void Write(const ConfigTarget& target, uint8_t value);
  void RefusedWrite(const std::string& path, const char* reason);

  std::string root_;
  ConfigDecoder decoder_{true, true};
  std::map<uint32_t, ConfigFile> files_;  // by bus, device and function
  bool partialReported_ = false;
  bool refusalReported_ = false;
};

}  // namespace regalith
