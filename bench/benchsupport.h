// What the codec benchmarks share: the synthetic pictures they code, and the
// "ours/lib" counter that sets our time beside a peer library's.

#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "formats/gifpicture/gifpicture.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/pixelblock.h"

namespace bench {

// A smooth picture with fine texture, as a photo has, or flat cells of few colours.
enum Picture { kPhoto, kGraphic };

// Paints a 24-bit picture; photos get noiseBits bits of noise on blue.
void PaintPicture(TBitmap& b, Picture kind, int width, int height, int noiseBits = 4);

// The same, painted once per kind, size and noise and kept for the run.
const TBitmap& CachedPicture(Picture kind, int width, int height, int noiseBits = 4);

using PhotoWriter = void (*)(const TBitmap&, TStream&);

// `frames` frames of w x h on one global table: the photo in 3-3-2 colours,
// each frame a band of it shifted further, with a delay of 4.
std::unique_ptr<TGIFPicture> MakeAnimation(int w, int h, int frames);

// The cached photo as the writer stores it, written once per writer and size.
const std::vector<uint8_t>& EncodedPhoto(PhotoWriter write, int width, int height);

// How many photos the folder benchmarks make: LUMORA_BENCH_PHOTOS, else 50.
int PhotoCount();

// Runs a command that makes a fixture; a failure ends the run, as no figure
// measured without its input means anything.
void Shell(const std::string& command);

// Processor time, so that other work on the machine does not tilt the ratio.
double CpuSeconds();

// Items per second over state.range(0) x state.range(1) pixels; a library run
// records its seconds per iteration under (work, size), and a later run of
// ours with the same work and size gets "ours/lib", its time over that one.
void ReportBesidePeer(benchmark::State& state, int work, bool library, double start);

// 640 x 480 to 24 megapixels, named w and h, in milliseconds.
void PhotoSizes(benchmark::internal::Benchmark* b);

// Peak resident memory of this process since the last reset, in MB; the
// reset lets each in-process run report its own peak.
void ResetPeakMemory();
double PeakMemoryMB();

// The same sizes, each into fresh and into warm memory (Memory, named warm).
void PhotoSizesFreshAndWarm(benchmark::internal::Benchmark* b);

// Runs a shell command as a whole process and measures it: processor time
// of the command (user and system, its children included), the time from
// its start to its end, and its own peak resident memory, reported by
// /usr/bin/time. False when it failed.
struct ProcessRun {
  double seconds = 0, wallSeconds = 0, peakMB = 0;
};
bool RunProcess(const std::string& command, ProcessRun& run);

// Processor seconds of each iteration, for the median.
class IterationTimes {
public:
  void Add(double seconds) { seconds_.push_back(seconds); }
  double Median() const;
  // The time that a Fraction of the runs (0..1) take at most: 0.9 gives the
  // start of the slowest tenth.
  double Percentile(double Fraction) const;

private:
  std::vector<double> seconds_;
};

// The table `make bench` shows after each binary: per work, our median time
// and the peer's, their ratio and the peak memory of each. Ours and the peer
// record under the same work; the table is printed when the program ends.
enum class Side { Ours, Peer };
void RecordForTable(const std::string& work, Side side, const std::string& who, double seconds, double peakMB);

// Resident memory of this process now, in MB.
double ResidentMemoryMB();

// Runs Work once per iteration in this process, timing each by processor
// time, and records the median and the peak memory the work took above what
// the process held before it (a freed picture kept for reuse given back).
template <class Work>
void TimeInProcess(benchmark::State& state, const std::string& work, Side side, const std::string& who, Work&& run) {
  IterationTimes times;
  ReleaseSparePixelBlock();
  const double resting = ResidentMemoryMB();
  ResetPeakMemory();
  for (auto _ : state) {
    const double start = CpuSeconds();
    run();
    times.Add(CpuSeconds() - start);
  }
  const double peak = PeakMemoryMB() - resting;
  state.counters["median_ms"] = times.Median() * 1e3;
  state.counters["peak_MB"] = peak;
  RecordForTable(work, side, who, times.Median(), peak);
}

// One side of a side-by-side run: Run is timed; Release, untimed, runs
// before each Run and gives back what the run before kept, where the work
// is to meet fresh memory (empty to keep it warm).
struct SideWork {
  std::function<void()> Run;
  std::function<void()> Release;
};

// Runs ours and the peer alternately, once each per iteration, so that both
// meet the same load of the machine, and records each side's median
// processor time and the largest peak memory one of its runs took above what
// the process held before it.
void TimeSideBySide(benchmark::State& state, const std::string& work, const std::string& peer, const SideWork& ours,
                    const SideWork& theirs);

// Whether a decode's output memory is new to the process on every run
// (fresh: its pages are faulted in during the run) or kept from the run
// before (warm). Both sides of a row always get the same.
enum class Memory { Fresh, Warm };
const char* MemoryName(Memory memory);

// Our side's Release for such rows: fresh, the bitmap's pixels go back to
// the kernel (the freed block kept for reuse included); warm, nothing.
std::function<void()> BitmapRelease(TBitmap& bitmap, Memory memory);

// A peer's output buffer for such rows. Fresh, a large one (8 MB and more,
// where our bitmaps map their blocks) comes new from the kernel on every
// run, as a plain program's malloc gets a large block; a smaller one comes
// from the heap, as ours does. Warm, the first one is kept.
class PeerBuffer {
public:
  explicit PeerBuffer(Memory memory) : fresh_(memory == Memory::Fresh) {}
  ~PeerBuffer() { Drop(); }
  PeerBuffer(const PeerBuffer&) = delete;
  PeerBuffer& operator=(const PeerBuffer&) = delete;
  uint8_t* Get(size_t bytes);
  // Between runs: a fresh buffer goes back.
  void Release() {
    if (fresh_) Drop();
  }

private:
  void Drop();
  bool fresh_;
  uint8_t* data_ = nullptr;
  size_t bytes_ = 0;
  bool mapped_ = false;
};

// A program built beside the benchmarks (imgprobe), by its full path.
std::string SiblingProgram(const std::string& name);

// A folder of its own under /tmp, removed with its files when the program ends.
const std::string& ScratchFolder();

// What a whole process's run is timed by: its processor time, or the time
// from start to end where the work waits on others (a transfer on loopback
// takes the server's time as much as the client's).
enum class Clock { Processor, Wall };

// The same for a whole process per iteration; a failed run ends the benchmark
// with an error.
void TimeProcess(benchmark::State& state, const std::string& work, Side side, const std::string& who,
                 const std::string& command, Clock clock = Clock::Processor);

// Our command and the peer's as whole processes, run alternately, once each
// per iteration, so that both meet the same load of the machine; records
// each side's median and largest peak.
void TimeProcessesSideBySide(benchmark::State& state, const std::string& work, const std::string& peer,
                             const std::string& oursCommand, const std::string& peerCommand,
                             Clock clock = Clock::Processor);

}  // namespace bench
