// FTP transfers of one 200 MB file on loopback, up and down, against
// pyftpdlib and vsftpd: our client (netprobe's ftp verb, in passive mode)
// beside curl, both as whole processes writing downloads to /dev/null. A
// transfer's time is the server's as much as the client's, so each run is
// timed from its start to its end; the servers are the tests' own set-ups
// (ftp/tests/ftpservers.py). vsftpd runs only as root: its anonymous
// sessions chroot.

#include <sys/stat.h>
#include <unistd.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/benchsupport.h"
#include "testsupport/peerprocess.h"

namespace {

constexpr int64_t kFileSize = 200'000'037;  // no multiple of any buffer

// The file both clients send, and the copy each server offers for download.
const std::string& TransferFile() {
  static const std::string path = [] {
    const std::string file = bench::ScratchFolder() + "/transfer.bin";
    if (FILE* f = std::fopen(file.c_str(), "wb")) {
      std::string chunk(1 << 20, '\0');
      uint32_t x = 12345;
      for (int64_t left = kFileSize; left > 0; left -= static_cast<int64_t>(chunk.size())) {
        for (char& c : chunk) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
        std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size()))), f);
      }
      std::fclose(f);
    }
    return file;
  }();
  return path;
}

int64_t FileSize(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_size : -1;
}

struct Server {
  std::string name, port, user, pass, root;
  std::unique_ptr<TPeerProcess> process;
};

// Starts the server of ftpservers.py named Mode on a folder of its own holding
// down.bin; an empty port when it could not start.
Server& StartServer(const std::string& mode) {
  const std::string& scratch = bench::ScratchFolder();  // made first, so removed after the servers have gone
  static Server servers[2];
  Server& s = servers[mode == "vsftpd"];
  if (s.process || (mode == "vsftpd" && geteuid() != 0)) return s;
  s.name = mode == "vsftpd" ? "vsftpd" : "pyftpdlib";
  s.user = mode == "vsftpd" ? "anonymous" : "u";
  s.pass = mode == "vsftpd" ? "guest" : "p";
  s.root = scratch + "/" + mode;
  const std::string conf = s.root + "-conf";
  ::mkdir(s.root.c_str(), 0777);
  ::mkdir(conf.c_str(), 0700);
  ::chmod(s.root.c_str(), 0777);  // vsftpd's anonymous user writes there
  if (::link(TransferFile().c_str(), (s.root + "/down.bin").c_str()) != 0) return s;
  std::vector<std::string> args{"/usr/bin/python3", LUMORA_SOURCE_DIR "/ftp/tests/ftpservers.py", mode, s.root};
  if (mode == "vsftpd") args.push_back(conf);
  s.process = std::make_unique<TPeerProcess>(args);
  s.port = s.process->ReadLine(15000);
  // vsftpd prints its port before it listens.
  if (!WaitListening(std::atoi(s.port.c_str()))) s.port.clear();
  return s;
}

enum Direction { kUpload, kDownload };

std::string Command(const Server& s, Direction d, bool ours) {
  const std::string file = TransferFile();
  if (ours) {
    const std::string login = bench::SiblingProgram("netprobe") + " ftp 127.0.0.1 " + s.port + " " + s.user + " " + s.pass;
    return login + (d == kUpload ? " put " + file + " up.bin" : " get down.bin /dev/null") + " > /dev/null";
  }
  const std::string url = "ftp://" + s.user + ":" + s.pass + "@127.0.0.1:" + s.port + "/";
  return std::string(CURL_PROGRAM) + " -s -S " + (d == kUpload ? "-T " + file + " " + url + "up.bin" : "-o /dev/null " + url + "down.bin");
}

// Args: direction, server (0 pyftpdlib, 1 vsftpd), client (1 ours, 0 curl).
void BM_FtpTransfer(benchmark::State& state) {
  const auto direction = static_cast<Direction>(state.range(0));
  const bool ours = state.range(2) != 0;
  Server& server = StartServer(state.range(1) ? "vsftpd" : "pyftpd");
  if (server.port.empty()) {
    state.SkipWithError(geteuid() != 0 ? "vsftpd needs root" : "the server did not start");
    return;
  }
  const std::string work = std::string("FTP ") + (direction == kUpload ? "upload" : "download") + " 200 MB, " +
                           server.name + " (wall)";
  bench::TimeProcess(state, work, ours ? bench::Side::Ours : bench::Side::Peer, ours ? "" : "curl",
                     Command(server, direction, ours), bench::Clock::Wall);
  if (direction == kUpload && FileSize(server.root + "/up.bin") != kFileSize) state.SkipWithError("the upload is incomplete");
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int direction : {kUpload, kDownload})
    for (int server : {0, 1})
      for (int ours : {1, 0}) b->Args({direction, server, ours});
  b->ArgNames({"download", "vsftpd", "ours"})->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_FtpTransfer)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
