/*
 * Gives the benchmarks their input pictures, their clocks and memory readings, and the comparison
 * of our results with a peer's. Pictures and encoded files are made at first request and kept in
 * static maps, so their cost can stay outside the timed work. The timing functions wrap each run
 * in clock and memory readings, take the median, and pass it to one static table. That table
 * prints itself when it is destroyed at normal program end, so an aborted run shows none.
 */
#include "bench/benchsupport.h"

#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>
#include <unistd.h>
#include <utility>

namespace bench {

// The noise is a linear congruential sequence from a fixed seed, so the same arguments give the
// same pixels on each run. noiseBits must be at least 1 and below 32, since a 32-bit value cannot
// be shifted by 32.
void PaintPicture(TBitmap& b, Picture kind, int width, int height, int noiseBits) {
  b.SetPixelFormat(pf24bit);
  b.SetSize(width, height);
  // Keeps the top bits, which are the more random ones in such a sequence: 4 bits shift by 28 and
  // give 0 to 15.
  const int noiseShift = 32 - noiseBits;
  uint32_t noise = 12345;
  for (int y = 0; y < height; ++y) {
    uint8_t* row = b.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      noise = noise * 1103515245u + 12345u;
      if (kind == kPhoto) {
        const double u = x / 97.0, v = y / 61.0;
        // With the default 4 bits the sum stays between 27 and 242, so it fits a byte.
        row[3 * x] = static_cast<uint8_t>(127 + 100 * std::sin(u + v) + (noise >> noiseShift));
        row[3 * x + 1] = static_cast<uint8_t>(127 + 100 * std::sin(u * 1.7 - v));
        row[3 * x + 2] = static_cast<uint8_t>(127 + 100 * std::cos(v * 1.3 + u * 0.4));
      } else {
        // Cells are 53 by 37 pixels, and their colours wrap modulo 256. Pixel (60, 40) is in cell
        // 1 * 7 + 1 * 3 = 10: blue 400 becomes 144, green 900 becomes 132, and red is 55.
        const int cell = (x / 53) * 7 + (y / 37) * 3;
        row[3 * x] = static_cast<uint8_t>(cell * 40);
        row[3 * x + 1] = static_cast<uint8_t>(cell * 90);
        row[3 * x + 2] = static_cast<uint8_t>(255 - cell * 20);
      }
    }
  }
}

const TBitmap& CachedPicture(Picture kind, int width, int height, int noiseBits) {
  static std::map<std::tuple<int, int, int, int>, TBitmap> pictures;
  // Map nodes do not move, so a reference handed out earlier stays valid when other pictures are
  // added.
  TBitmap& b = pictures[{kind, width, height, noiseBits}];
  if (b.Empty()) PaintPicture(b, kind, width, height, noiseBits);
  return b;
}

std::unique_ptr<TGIFPicture> MakeAnimation(int w, int h, int frames) {
  auto gif = std::make_unique<TGIFPicture>();
  // The index itself holds the colour as RRRGGGBB, each part stretched to 0..255. Index 182 has
  // red 5, green 5 and blue 2, which gives RGB(182, 182, 170). The packing of the pixels below
  // must keep to this layout.
  for (int i = 0; i < 256; ++i)
    gif->GlobalColorMap().AppendColor(RGB(static_cast<uint8_t>((i >> 5) * 255 / 7),
                                          static_cast<uint8_t>(((i >> 2) & 7) * 255 / 7),
                                          static_cast<uint8_t>((i & 3) * 255 / 3)));
  const TBitmap& photo = CachedPicture(bench::kPhoto, w, h);
  for (int f = 0; f < frames; ++f) {
    auto frame = std::make_unique<TGIFSubImage>(gif.get());
    frame->ResizeFrame(0, 0, w, h);
    (new TGIFGraphicControlExtension(frame.get()))->SetDelay(4);
    // The list takes ownership through frame->GraphicControl, which relies on the constructor
    // above having put the new extension there.
    frame->ExtensionBlocks.Add(std::unique_ptr<TGIFExtension>(frame->GraphicControl));
    for (int y = 0; y < h; ++y) {
      // Moves the photo up 7 rows per frame and wraps at the bottom: with h = 100, row 0 of frame
      // 15 comes from row 105 % 100 = 5.
      const uint8_t* src = photo.ScanLine((y + f * 7) % h);
      uint8_t* dst = frame->RowAddress(y);
      // Source pixels lie in blue, green, red order. Red 200, green 100 and blue 255 give 192 | 12
      // | 3 = 207, the index of the nearest lower steps in the table above.
      for (int x = 0; x < w; ++x)
        dst[x] = static_cast<uint8_t>((src[3 * x + 2] & 0xE0) | ((src[3 * x + 1] >> 3) & 0x1C) | (src[3 * x] >> 6));
    }
    gif->AddFrame(std::move(frame));
  }
  return gif;
}

const std::vector<uint8_t>& EncodedPhoto(PhotoWriter write, int width, int height) {
  static std::map<std::tuple<PhotoWriter, int, int>, std::vector<uint8_t>> files;
  auto& file = files[{write, width, height}];
  // Empty means not written yet. The bytes are copied out because the stream ends with this block.
  if (file.empty()) {
    TMemoryStream s;
    write(CachedPicture(kPhoto, width, height), s);
    file.assign(s.Memory(), s.Memory() + s.Size());
  }
  return file;
}

// clock() adds up the processor time of all threads, so two threads busy for one second count as
// two.
double CpuSeconds() { return static_cast<double>(std::clock()) / CLOCKS_PER_SEC; }

// start must be a CpuSeconds() reading taken just before the benchmark loop, and the call belongs
// after the loop, when the iteration count is final.
void ReportBesidePeer(benchmark::State& state, int work, bool library, double start) {
  static std::map<std::tuple<int, int, int>, double> libraryTimes;
  const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
  const double seconds = (CpuSeconds() - start) / static_cast<double>(state.iterations());
  state.SetItemsProcessed(state.iterations() * int64_t{w} * h);
  // A repeated library run overwrites its earlier time. Ours gets the counter only if the library
  // ran first; 15 ms against 20 ms shows as 0.75.
  if (library) libraryTimes[{work, w, h}] = seconds;
  else if (libraryTimes.count({work, w, h})) state.counters["ours/lib"] = seconds / libraryTimes[{work, w, h}];
}

void PhotoSizes(benchmark::internal::Benchmark* b) {
  for (auto [w, h] : {std::pair{640, 480}, std::pair{2000, 1500}, std::pair{6000, 4000}}) b->Args({w, h});
  b->ArgNames({"w", "h"})->Unit(benchmark::kMillisecond);
}

void PhotoSizesFreshAndWarm(benchmark::internal::Benchmark* b) {
  // Memory travels as an integer, 0 for fresh and 1 for warm, and a benchmark reads it back from
  // state.range(2).
  for (auto [w, h] : {std::pair{640, 480}, std::pair{2000, 1500}, std::pair{6000, 4000}})
    for (Memory m : {Memory::Fresh, Memory::Warm}) b->Args({w, h, static_cast<int>(m)});
  b->ArgNames({"w", "h", "warm"})->Unit(benchmark::kMillisecond);
}

// The temporary stream closes at the end of its statement, so the kernel has the write before this
// returns.
void ResetPeakMemory() {
  // Writing 5 resets the peak the kernel keeps (VmHWM) to the present use.
  std::ofstream("/proc/self/clear_refs") << "5";
}

// The kernel gives the figure in kB after the label's six characters: 20480 becomes 20 MB. Without
// such a line the result is 0.
double PeakMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

std::string SiblingProgram(const std::string& name) {
  char self[4096];
  const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
  // readlink adds no terminating zero, so the length comes from its result. If it fails the path
  // is empty, rfind gives npos, npos + 1 wraps to 0, and the bare name is returned.
  std::string path(self, n > 0 ? static_cast<size_t>(n) : 0);
  return path.substr(0, path.rfind('/') + 1) + name;
}

namespace {

struct Scratch {
  std::string path;
  Scratch() {
    // mkdtemp writes the final name over the X's, so this has to be a writable array.
    char pattern[] = "/tmp/lumora-bench.XXXXXX";
    if (!mkdtemp(pattern)) std::abort();
    path = pattern;
  }
  ~Scratch() { std::system(("rm -rf '" + path + "'").c_str()); }
};

}  // namespace

// The folder is made at the first call and removed with the other statics at normal exit; after
// std::abort it stays.
const std::string& ScratchFolder() {
  static Scratch scratch;
  return scratch.path;
}

// Same unit as PeakMemoryMB, so that one can be subtracted from the other.
double ResidentMemoryMB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024;
  return 0;
}

namespace {

// Counts only children that have ended and been waited for. std::system waits, so the difference
// across a call covers the whole command.
double ChildrenCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_CHILDREN, &usage);
  auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace

bool RunProcess(const std::string& command, ProcessRun& run) {
  // A child of this process would carry this process's own peak over fork
  // and exec; /usr/bin/time reports the command's alone.
  char report[] = "/tmp/lumora-bench-time.XXXXXX";
  // mkstemp is used to reserve a unique name; time opens the file by that name itself, so the
  // descriptor is closed at once.
  const int fd = mkstemp(report);
  if (fd < 0) return false;
  close(fd);
  std::string quoted;
  // The command goes inside single quotes, where a quote cannot be escaped: each one closes the
  // string, adds \' and opens it again.
  for (char c : command) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  const double before = ChildrenCpuSeconds();
  const auto start = std::chrono::steady_clock::now();
  const int status = std::system(("/usr/bin/time -f %M -o " + std::string(report) + " /bin/sh -c '" + quoted + "'").c_str());
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.seconds = ChildrenCpuSeconds() - before;
  // Stays -1 if the report is missing or empty, which the return value then counts as a failure
  // even when the status is 0.
  double kilobytes = -1;
  std::ifstream(report) >> kilobytes;
  std::remove(report);
  run.peakMB = kilobytes / 1024;
  return status == 0 && kilobytes >= 0;
}

// SetIterationTime has an effect on the library's own figures only for a benchmark registered with
// UseManualTime; the median and the table use times instead. A failed run returns before anything
// is recorded.
void TimeProcess(benchmark::State& state, const std::string& work, Side side, const std::string& who,
                 const std::string& command, Clock clock) {
  IterationTimes times;
  double peak = 0;
  for (auto _ : state) {
    ProcessRun run;
    if (!RunProcess(command, run)) {
      state.SkipWithError(("failed: " + command).c_str());
      return;
    }
    const double seconds = clock == Clock::Wall ? run.wallSeconds : run.seconds;
    state.SetIterationTime(seconds);
    times.Add(seconds);
    peak = std::max(peak, run.peakMB);
  }
  state.counters["median_ms"] = times.Median() * 1e3;
  state.counters["peak_MB"] = peak;
  RecordForTable(work, side, who, times.Median(), peak);
}

namespace {

// The counters and table rows of a side-by-side run.
void RecordPair(benchmark::State& state, const std::string& work, const std::string& peer,
                const IterationTimes& oursTimes, double oursPeak, const IterationTimes& peerTimes, double peerPeak) {
  state.counters["ours_ms"] = oursTimes.Median() * 1e3;
  state.counters["peer_ms"] = peerTimes.Median() * 1e3;
  state.counters["ours/peer"] = oursTimes.Median() / peerTimes.Median();
  // Our side needs no name, as the table prints only the peer's.
  RecordForTable(work, Side::Ours, "", oursTimes.Median(), oursPeak);
  RecordForTable(work, Side::Peer, peer, peerTimes.Median(), peerPeak);
}

}  // namespace

void TimeProcessesSideBySide(benchmark::State& state, const std::string& work, const std::string& peer,
                             const std::string& oursCommand, const std::string& peerCommand, Clock clock) {
  IterationTimes oursTimes, peerTimes;
  double oursPeak = 0, peerPeak = 0;
  auto once = [&](const std::string& command, IterationTimes& times, double& peak) {
    ProcessRun run;
    if (!RunProcess(command, run)) {
      state.SkipWithError(("failed: " + command).c_str());
      return false;
    }
    times.Add(clock == Clock::Wall ? run.wallSeconds : run.seconds);
    peak = std::max(peak, run.peakMB);
    return true;
  };
  for (auto _ : state) {
    // If our command fails the peer's is not started, and the return skips RecordPair, so no half
    // pair reaches the table.
    if (!once(oursCommand, oursTimes, oursPeak) || !once(peerCommand, peerTimes, peerPeak)) return;
  }
  RecordPair(state, work, peer, oursTimes, oursPeak, peerTimes, peerPeak);
}

void TimeSideBySide(benchmark::State& state, const std::string& work, const std::string& peer, const SideWork& ours,
                    const SideWork& theirs) {
  IterationTimes oursTimes, peerTimes;
  double oursPeak = 0, peerPeak = 0;
  // The order matters: Release comes first so that kept output is not counted as resting memory,
  // then the peak is reset, and the clock starts last so that none of this is timed. A resting 100
  // MB and a peak of 172 MB record 72 MB.
  auto once = [](const SideWork& side, IterationTimes& times, double& peak) {
    if (side.Release) side.Release();
    const double resting = ResidentMemoryMB();
    ResetPeakMemory();
    const double start = CpuSeconds();
    side.Run();
    times.Add(CpuSeconds() - start);
    peak = std::max(peak, PeakMemoryMB() - resting);
  };
  ReleaseSparePixelBlock();
  for (auto _ : state) {
    once(ours, oursTimes, oursPeak);
    once(theirs, peerTimes, peerPeak);
  }
  // once releases only before a run, so the output of the last runs is given back here.
  if (ours.Release) ours.Release();
  if (theirs.Release) theirs.Release();
  RecordPair(state, work, peer, oursTimes, oursPeak, peerTimes, peerPeak);
}

// The returned function holds a reference, so the bitmap must outlive it. The nullptr for warm
// memory becomes an empty function, which TimeSideBySide tests for and skips.
std::function<void()> BitmapRelease(TBitmap& bitmap, Memory memory) {
  if (memory == Memory::Warm) return nullptr;
  return [&bitmap] {
    // Shrinking comes first, as the pixels it frees may be kept as the spare block that the next
    // call gives back.
    bitmap.SetSize(0, 0);
    ReleaseSparePixelBlock();
  };
}

// The same size returns the same block with its old contents; another size, even a smaller one,
// replaces it and makes earlier pointers invalid.
uint8_t* PeerBuffer::Get(size_t bytes) {
  if (data_ && bytes_ == bytes) return data_;
  Drop();
  constexpr size_t kMappedFrom = size_t{8} << 20;
  // 2000 x 1500 pixels of 3 bytes are 9,000,000 bytes and get mapped; 640 x 480 takes 921,600 and
  // comes from the heap.
  if (bytes >= kMappedFrom) {
    void* block = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (block == MAP_FAILED) std::abort();
    data_ = static_cast<uint8_t*>(block);
    mapped_ = true;
  } else {
    data_ = new uint8_t[bytes];
    mapped_ = false;
  }
  bytes_ = bytes;
  return data_;
}

// mapped_ and bytes_ must still describe the block here, since munmap needs the length and the two
// kinds are freed differently. Clearing data_ lets the destructor follow a Release without freeing
// twice.
void PeerBuffer::Drop() {
  if (!data_) return;
  if (mapped_) munmap(data_, bytes_);
  else delete[] data_;
  data_ = nullptr;
  bytes_ = 0;
}

const char* MemoryName(Memory memory) { return memory == Memory::Fresh ? "fresh memory" : "warm memory"; }

double IterationTimes::Median() const {
  if (seconds_.empty()) return 0;
  // Sorts a copy, which leaves the times in the order they ran. For 1, 2, 4 and 9 the median is (2
  // + 4) / 2 = 3.
  std::vector<double> sorted = seconds_;
  std::sort(sorted.begin(), sorted.end());
  const size_t n = sorted.size();
  return n % 2 ? sorted[n / 2] : (sorted[n / 2 - 1] + sorted[n / 2]) / 2;
}

double IterationTimes::Percentile(double Fraction) const {
  if (seconds_.empty()) return 0;
  std::vector<double> sorted = seconds_;
  std::sort(sorted.begin(), sorted.end());
  // Rounds to the nearest rank: 0.9 of ten runs gives 0.9 * 9 + 0.5 = 8.6, so index 8, the ninth
  // fastest. Fraction must not be negative.
  const auto at = static_cast<size_t>(Fraction * static_cast<double>(sorted.size() - 1) + 0.5);
  return sorted[std::min(at, sorted.size() - 1)];
}

namespace {

struct Measured {
  std::string who;
  double seconds = 0, peakMB = 0;
};

struct TableRow {
  Measured ours;
  std::vector<Measured> peers;
};

// One line per peer of a work that ours has done too.
class Table {
public:
  ~Table() {
    if (rows_.empty()) return;
    std::printf("\n%-52s %10s %-26s %10s %7s %9s %9s\n", "work", "ours ms", "peer", "peer ms", "ratio", "ours MB",
                "peer MB");
    for (const std::string& work : order_) {
      const TableRow& row = rows_[work];
      // Zero seconds means that side was never recorded, so a work with one side only prints no
      // line.
      if (row.ours.seconds <= 0) continue;
      for (const Measured& peer : row.peers)
        if (peer.seconds > 0)
          std::printf("%-52s %10.2f %-26s %10.2f %7.2f %9.1f %9.1f\n", work.c_str(), row.ours.seconds * 1e3,
                      peer.who.c_str(), peer.seconds * 1e3, row.ours.seconds / peer.seconds, row.ours.peakMB,
                      peer.peakMB);
    }
    std::printf("(processor time, or the time from start to end where the work says wall; median of the runs; "
                "in-process memory is the peak above the resting process)\n");
    std::fflush(stdout);
  }
  void Record(const std::string& work, Side side, const std::string& who, double seconds, double peakMB) {
    // Must come before rows_[work], which creates the row and would make every work look known.
    if (!rows_.count(work)) order_.push_back(work);
    TableRow& row = rows_[work];
    if (side == Side::Ours) {
      row.ours = {who, seconds, peakMB};
      return;
    }
    // A later run of the same peer (a benchmark called again) replaces the earlier one.
    auto same = std::find_if(row.peers.begin(), row.peers.end(), [&](const Measured& m) { return m.who == who; });
    if (same != row.peers.end()) *same = {who, seconds, peakMB};
    else row.peers.push_back({who, seconds, peakMB});
  }

private:
  std::map<std::string, TableRow> rows_;
  std::vector<std::string> order_;  // as first recorded
};

Table& TheTable() {
  static Table table;
  return table;
}

}  // namespace

void RecordForTable(const std::string& work, Side side, const std::string& who, double seconds, double peakMB) {
  TheTable().Record(work, side, who, seconds, peakMB);
}

int PhotoCount() {
  const char* env = std::getenv("LUMORA_BENCH_PHOTOS");
  // Text that is not a number reads as 0 and, like a negative count, falls back to 50.
  const int count = env ? std::atoi(env) : 0;
  return count > 0 ? count : 50;
}

// The abort skips static destructors, so neither the table nor the removal of the scratch folder
// happens.
void Shell(const std::string& command) {
  if (std::system(command.c_str()) != 0) std::abort();
}

}  // namespace bench
