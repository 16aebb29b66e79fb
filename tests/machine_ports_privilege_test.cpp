// [MACHINE]:PORTS run by a user without the right to use I/O ports: the run ends before any
// access, with a message that says what is needed, and exit code 255.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/test_support.h"

namespace regalith {
namespace {

TEST(RealPortsPrivilege, RefusedWithoutPrivilegeBeforeAnyAccess) {
  if (::geteuid() == 0 && !test::HaveTool("setpriv"))
    GTEST_SKIP() << "setpriv is needed to drop root";
  test::TempDir dir;
  ::chmod(dir.path().c_str(), 0777);
  dir.Write("REGALITH.CFG", "[MACHINE]:PORTS\n[PORTLOG]:ports.log\n");
  ::chmod(dir.File("REGALITH.CFG").c_str(), 0644);
  for (const char* command : {" /TEXT", " 57 ?"}) {
    int status = 0;
    std::string out =
        test::RunUnprivileged(dir.path(), std::string(REGALITH_BINARY) + command, status);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << command;
    std::string err = dir.Read("err.txt");
    EXPECT_NE(err.find("[MACHINE]:PORTS"), std::string::npos) << err;
    EXPECT_NE(err.find("root"), std::string::npos) << err;
    EXPECT_EQ(dir.Read("ports.log"), "") << "no port was touched";
  }
}

}  // namespace
}  // namespace regalith
