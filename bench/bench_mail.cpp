// Sending one message with a 50 MB attachment to an SMTP sink on loopback:
// our SMTP client (netprobe's smtp verb) beside Python's email package and
// smtplib (bench/smtplibsend.py), both whole processes sending the same body
// and file to the same sink (bench/smtpsink.py), which keeps nothing. Each
// run is timed from its start to its end, since the sink's reading is part
// of a send, and by the processor time of the sending process.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "bench/benchsupport.h"
#include "testsupport/peerprocess.h"

namespace {

constexpr int64_t kAttachmentSize = 50'000'017;  // no multiple of any buffer

std::string WriteScratch(const std::string& name, int64_t size, bool text) {
  const std::string path = bench::ScratchFolder() + "/" + name;
  if (FILE* f = std::fopen(path.c_str(), "wb")) {
    std::string chunk(1 << 20, '\0');
    uint32_t x = 2718281;
    for (int64_t left = size; left > 0; left -= static_cast<int64_t>(chunk.size())) {
      for (size_t i = 0; i < chunk.size(); ++i)
        chunk[i] = text ? (i % 61 == 60 ? '\n' : static_cast<char>('a' + (x = x * 1103515245u + 12345u) % 26))
                        : static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
      std::fwrite(chunk.data(), 1, static_cast<size_t>(std::min<int64_t>(left, static_cast<int64_t>(chunk.size()))), f);
    }
    std::fclose(f);
  }
  return path;
}

const std::string& Attachment() {
  static const std::string path = WriteScratch("photos.bin", kAttachmentSize, false);
  return path;
}

const std::string& Body() {
  static const std::string path = WriteScratch("body.txt", 4000, true);
  return path;
}

TPeerProcess& Sink(std::string& Port) {
  static const std::string& scratch = bench::ScratchFolder();  // removed after the sink has gone
  static TPeerProcess sink({"/usr/bin/python3", LUMORA_SOURCE_DIR "/bench/smtpsink.py"});
  static const std::string port = sink.ReadLine(15000);
  (void)scratch;
  Port = port;
  return sink;
}

// Args: clock (0 wall, 1 processor), client (1 ours, 0 smtplib).
void BM_MailSend(benchmark::State& state) {
  const bool ours = state.range(1) != 0;
  const auto clock = state.range(0) ? bench::Clock::Processor : bench::Clock::Wall;
  std::string port;
  TPeerProcess& sink = Sink(port);
  if (port.empty()) {
    state.SkipWithError("the sink did not start");
    return;
  }
  const std::string to = "b@y.test", from = "a@x.test", subject = "Pictures";
  const std::string command =
      ours ? bench::SiblingProgram("netprobe") + " smtp 127.0.0.1 " + port + " --from " + from + " --to " + to +
                 " --subject " + subject + " --body " + Body() + " --attach " + Attachment() + " > /dev/null"
           : "/usr/bin/python3 " LUMORA_SOURCE_DIR "/bench/smtplibsend.py 127.0.0.1 " + port + " " + from + " " + to +
                 " " + subject + " " + Body() + " " + Attachment();
  const std::string work = std::string("Mail send, 50 MB attachment (") +
                           (clock == bench::Clock::Wall ? "wall" : "processor") + ")";
  bench::TimeProcess(state, work, ours ? bench::Side::Ours : bench::Side::Peer, ours ? "" : "smtplib", command, clock);
  // Every run must have given the sink the whole attachment (base64: 4/3 of it).
  for (std::string line; !(line = sink.ReadLine(100)).empty();)
    if (std::atoll(line.c_str() + 8) < kAttachmentSize / 3 * 4) state.SkipWithError(("a message too short: " + line).c_str());
}

void Cases(benchmark::internal::Benchmark* b) {
  for (int clock : {0, 1})
    for (int ours : {1, 0}) b->Args({clock, ours});
  b->ArgNames({"processor", "ours"})->Iterations(7)->UseManualTime()->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_MailSend)->Apply(Cases);

}  // namespace

BENCHMARK_MAIN();
