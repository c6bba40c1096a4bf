// Runs a fuzz target once over every file of the folders or files given, so
// the corpus is replayed by CTest in every build.
//
// --cpu-seconds=S and --peak-mb=M fail the replay when one input takes more
// than S seconds of processor time, or when the process's resident memory
// ever grows beyond M megabytes: an input whose work or memory is out of
// proportion to its size fails, not only one that crashes. Processor time,
// not the clock, so that a loaded machine does not fail a replay.

#include <sys/resource.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

struct Limits {
  double cpuSeconds = 0;  // 0: none
  long peakKilobytes = 0;
};

double CpuSeconds(const rusage& u) {
  return static_cast<double>(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         static_cast<double>(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Runs one input; false when it went beyond a limit.
bool RunFile(const std::filesystem::path& p, const Limits& limits, int& count) {
  std::ifstream in(p, std::ios::binary);
  std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  rusage before{}, after{};
  getrusage(RUSAGE_SELF, &before);
  LLVMFuzzerTestOneInput(data.data(), data.size());
  getrusage(RUSAGE_SELF, &after);
  ++count;
  const double seconds = CpuSeconds(after) - CpuSeconds(before);
  bool within = true;
  if (limits.cpuSeconds > 0 && seconds > limits.cpuSeconds) {
    std::fprintf(stderr, "%s: %.2f s of processor time, more than %.2f s\n", p.c_str(), seconds, limits.cpuSeconds);
    within = false;
  }
  if (limits.peakKilobytes > 0 && after.ru_maxrss > limits.peakKilobytes && before.ru_maxrss <= limits.peakKilobytes) {
    std::fprintf(stderr, "%s: resident memory reached %ld MB, more than %ld MB\n", p.c_str(), after.ru_maxrss / 1024,
                 limits.peakKilobytes / 1024);
    within = false;
  }
  return within;
}

}  // namespace

int main(int argc, char** argv) {
  Limits limits;
  int count = 0;
  bool within = true;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.rfind("--cpu-seconds=", 0) == 0) {
      limits.cpuSeconds = std::atof(arg.c_str() + 14);
      continue;
    }
    if (arg.rfind("--peak-mb=", 0) == 0) {
      limits.peakKilobytes = std::atol(arg.c_str() + 10) * 1024;
      continue;
    }
    std::filesystem::path p(arg);
    if (std::filesystem::is_directory(p)) {
      for (const auto& e : std::filesystem::recursive_directory_iterator(p))
        if (e.is_regular_file()) within = RunFile(e.path(), limits, count) && within;
    } else {
      within = RunFile(p, limits, count) && within;
    }
  }
  std::printf("replayed %d inputs\n", count);
  return count > 0 && within ? 0 : 1;
}
