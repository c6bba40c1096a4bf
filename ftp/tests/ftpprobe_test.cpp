// netprobe's ftp verb from outside: commands in order, replies and progress
// printed, the client's error number as exit status.

#include <gtest/gtest.h>

#include "platform/net/tests/nettestutil.h"

namespace {

struct TProbeRun {
  int status;
  std::string out, err;
};

TProbeRun Probe(const std::string& args) {
  testsupport::TempDir dir;
  const std::string command =
      testsupport::BinDir() + "/netprobe ftp " + args + " > " + dir.File("out") + " 2> " + dir.File("err") + " < /dev/null";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, testsupport::ReadFile(dir.File("out")), testsupport::ReadFile(dir.File("err"))};
}

std::string StartServer(TPeerProcess& server) { return server.ReadLine(15000); }

TEST(NetprobeFtp, CommandsRunInOrderInBothModes) {
  testsupport::TempDir root, local;
  TPeerProcess server({"/usr/bin/python3", testsupport::SourceDir() + "/ftp/tests/ftpservers.py", "pyftpd", root.Path()});
  const std::string port = StartServer(server);
  const std::string picture = local.File("p.pcx");
  ASSERT_EQ(std::system(("/usr/bin/convert -size 40x30 gradient:red-blue " + picture).c_str()), 0);
  const std::string data = testsupport::ReadFile(picture);
  for (const char* mode : {"--passive", "--active"}) {
    SCOPED_TRACE(mode);
    const std::string folder = std::string("d") + mode;
    TProbeRun run = Probe("127.0.0.1 " + port + " u p " + mode + " mkdir " + folder + " cd " + folder + " put " + picture +
                          " put " + picture + " q.pcx list get q.pcx " + local.File("back") + " delete p.pcx list");
    EXPECT_EQ(run.status, 0) << run.err << run.out;
    EXPECT_TRUE(testsupport::ReadFile(root.File(folder + "/q.pcx")) == data);
    EXPECT_NE(access(root.File(folder + "/p.pcx").c_str(), F_OK), 0);
    EXPECT_TRUE(testsupport::ReadFile(local.File("back")) == data);
    EXPECT_NE(run.out.find("< 257 "), std::string::npos);
    EXPECT_NE(run.out.find("> STOR q.pcx\n"), std::string::npos);
    EXPECT_NE(run.out.find("progress " + std::to_string(data.size()) + "\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find(" q.pcx\n"), std::string::npos) << "the listing";
    EXPECT_NE(run.out.find("< 221"), std::string::npos);
  }

  TProbeRun missing = Probe("127.0.0.1 " + port + " u p cd nowhere list");
  EXPECT_EQ(missing.status, 550 & 0xFF);
  EXPECT_EQ(missing.err.rfind("error 550: 550 ", 0), 0u) << missing.err;
  EXPECT_EQ(missing.out.find("LIST"), std::string::npos) << "nothing runs after a failure";

  TProbeRun login = Probe("127.0.0.1 " + port + " u wrong list");
  EXPECT_EQ(login.status, 530 & 0xFF);
}

}  // namespace
