#pragma once
// The thumbnail build: one square per picture of a list of paths, made on the
// GUI thread one file after the other, with messages pumped after each file
// so that Stop and a close request get through. A build asked for while one
// runs is refused, so a nested build can never clear the list under a
// running one.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBitmap;

class TThumbnailBuild {
public:
  // Where the build reports; every member must be set.
  struct Sink {
    std::function<void()> Started;    // show the bar and Stop
    std::function<void(int Max)> Begin;  // bar range 0..Max, clear the grid
    std::function<void(const std::string& Text)> Progress;  // the status text, then one step
    std::function<void(const TBitmap& Thumb, const std::string& Caption, const std::string& Path)> Add;
    std::function<void()> ProcessMessages;
    std::function<void()> Finished;  // clear the text, hide the bar and Stop
  };

  explicit TThumbnailBuild(Sink sink, uint8_t Side = 80);

  // False (and nothing happens) when a build is already running.
  bool Run(std::vector<std::string> Files);

  bool Running() const { return running_; }
  bool StopRequested = false;
  bool ClosePending = false;

  static std::string ProgressText(int Index, int Count);

private:
  void Build(const std::vector<std::string>& Files);

  Sink sink_;
  uint8_t side_;
  bool running_ = false;
};
