/*
 * Turns port accesses into one-byte reads and writes of the config files Linux keeps for PCI
 * functions. In8 and Out8 offer a port first to decoder_, whose registers choose the target, and
 * then ask it for a Target to pass to Read or Write. Both go through Open, which keeps one
 * descriptor per function in files_ until the destructor closes them. Ports without a target read
 * FFh and ignore writes.
 */
#include "machine/host_machine.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace regalith {

HostMachine::HostMachine(std::string sysfsRoot) : root_(std::move(sysfsRoot)) {}

HostMachine::~HostMachine() {
  for (auto& [key, file] : files_)
    if (file.fd >= 0) ::close(file.fd);
}

HostMachine::ConfigFile& HostMachine::Open(const ConfigTarget& t) {
  // Packed so that each function gets its own key while device stays below 32 and function below
  // 8: bus 0, device 7, function 1 gives 39h.
  uint32_t key = uint32_t{t.bus} << 8 | uint32_t{t.device} << 3 | t.function;
  auto [it, added] = files_.try_emplace(key);
  ConfigFile& file = it->second;
  // A failed open is kept too, with fd -1, so an absent device is tried only once. The returned
  // reference stays valid because std::map does not move entries when others are added.
  if (added) {
    char name[32];
    std::snprintf(name, sizeof name, "/0000:%02x:%02x.%u/config", t.bus, t.device, t.function);
    file.path = root_ + name;
    file.fd = ::open(file.path.c_str(), O_RDONLY | O_CLOEXEC);
  }
  return file;
}

uint8_t HostMachine::Read(const ConfigTarget& t) {
  ConfigFile& file = Open(t);
  if (file.fd < 0) return 0xFF;
  uint8_t value = 0xFF;
  ssize_t n;
  do {
    n = ::pread(file.fd, &value, 1, t.reg);
  } while (n < 0 && errno == EINTR);
  // At the end of the file pread returns 0, which is no error but leaves no byte to return.
  if (n == 1) return value;
  if (!partialReported_) {
    partialReported_ = true;
    std::fprintf(stderr,
                 "regalith: only part of the configuration space of the host's devices is "
                 "readable (%s ends before register %02Xh; root can read all of it); the rest "
                 "reads FFh\n",
                 file.path.c_str(), t.reg);
  }
  return 0xFF;
}

void HostMachine::RefusedWrite(const std::string& path, const char* reason) {
  if (refusalReported_) return;
  refusalReported_ = true;
  std::fprintf(stderr,
               "regalith: a write to the host's configuration space was refused (%s: %s); "
               "writing needs root\n",
               path.c_str(), reason);
}

void HostMachine::Write(const ConfigTarget& t, uint8_t value) {
  ConfigFile& file = Open(t);
  if (file.fd < 0) return;  // no such device: nothing answers the cycle
  if (!file.writable) {
    // A file without any write permission bit refuses writes, also to root.
    struct stat st;
    if (::fstat(file.fd, &st) == 0 && (st.st_mode & 0222) == 0)
      return RefusedWrite(file.path, std::strerror(EACCES));
    // Reopened for writing only at the first write, so a run that only reads needs no write
    // permission. The old descriptor is closed after this succeeds; on failure, reads go on
    // through it.
    int fd = ::open(file.path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return RefusedWrite(file.path, std::strerror(errno));
    ::close(file.fd);
    file.fd = fd;
    file.writable = true;
  }
  ssize_t n;
  do {
    n = ::pwrite(file.fd, &value, 1, t.reg);
  } while (n < 0 && errno == EINTR);
  if (n != 1) RefusedWrite(file.path, n < 0 ? std::strerror(errno) : "nothing written");
}

uint8_t HostMachine::In8(uint16_t port) {
  if (auto value = decoder_.In8(port)) return *value;
  if (auto target = decoder_.Target(port)) return Read(*target);
  return 0xFF;
}

void HostMachine::Out8(uint16_t port, uint8_t value) {
  if (decoder_.Out8(port, value)) return;
  if (auto target = decoder_.Target(port)) Write(*target, value);
}

void HostMachine::Out32(uint16_t port, uint32_t value) {
  if (decoder_.Out32(port, value)) return;
  // Lowest byte to the lowest port: 12345678h at CFCh writes 78h to CFCh, 56h to CFDh, 34h to CFEh
  // and 12h to CFFh.
  for (int i = 0; i < 4; ++i)
    Out8(static_cast<uint16_t>(port + i), static_cast<uint8_t>(value >> (8 * i)));
}

}  // namespace regalith
