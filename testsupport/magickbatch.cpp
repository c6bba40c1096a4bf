#include "testsupport/magickbatch.h"

#include <filesystem>
#include <stdexcept>

namespace testsupport {

namespace {

// Few enough names for one command line.
constexpr size_t kFilesPerRun = 400;

struct Batch {
  const std::vector<std::string>& files;
  const std::string& options;
  const TempDir& dir;
  std::vector<MagickPpm>& results;
};

// A name as ImageMagick takes it, split into the file and its "[frame]" tail.
std::pair<std::string, std::string> SplitFrame(const std::string& File) {
  if (!File.empty() && File.back() == ']') {
    const size_t open = File.rfind('[');
    if (open != std::string::npos && open > 0) return {File.substr(0, open), File.substr(open)};
  }
  return {File, ""};
}

void ConvertAlone(const Batch& B, size_t Index) {
  const std::string out = B.dir.File("alone.ppm");
  std::string log;
  const std::string command =
      "/usr/bin/convert " + Quote(B.files[Index]) + " " + B.options + " ppm:" + Quote(out);
  MagickPpm& result = B.results[Index];
  if (Run(command, &log) != 0) {
    result.error = "ImageMagick could not decode " + B.files[Index] + ": " + log;
  } else {
    result.bytes = ReadFile(out);
    if (result.bytes.empty()) result.error = "ImageMagick wrote nothing for " + B.files[Index] + ": " + log;
  }
  std::filesystem::remove(out);
}

// The files [First, Last) by one mogrify run; files it did not convert are
// halved until each failure is run alone, so a bad file costs a few runs.
void ConvertRange(const Batch& B, size_t First, size_t Last) {
  namespace fs = std::filesystem;
  if (Last - First == 1) return ConvertAlone(B, First);
  // Inputs are linked under their index so equal base names cannot collide
  // in the output folder; the extension stays for formats known by it.
  const std::string in = B.dir.File("in"), out = B.dir.File("out");
  fs::remove_all(in);
  fs::remove_all(out);
  fs::create_directories(in);
  fs::create_directories(out);
  std::string command = "cd " + Quote(B.dir.Path()) + " && /usr/bin/mogrify -path out -format ppm " + B.options;
  for (size_t i = First; i < Last; ++i) {
    const auto [file, frame] = SplitFrame(B.files[i]);
    const std::string link = "in/" + std::to_string(i) + fs::path(file).extension().string();
    std::error_code ec;
    fs::create_symlink(fs::absolute(file), B.dir.File(link), ec);
    command += " " + Quote(link + frame);
  }
  const bool allWent = Run(command) == 0;
  std::vector<size_t> missed;
  for (size_t i = First; i < Last; ++i) {
    const std::string made = out + "/" + std::to_string(i) + ".ppm";
    if (allWent && fs::exists(made)) B.results[i].bytes = ReadFile(made);
    else missed.push_back(i);
  }
  if (missed.empty()) return;
  if (allWent) {
    for (size_t i : missed) ConvertAlone(B, i);
    return;
  }
  const size_t middle = First + (Last - First) / 2;
  ConvertRange(B, First, middle);
  ConvertRange(B, middle, Last);
}

}  // namespace

std::vector<MagickPpm> MagickConvertAll(const std::vector<std::string>& Files, const std::string& Options) {
  std::vector<MagickPpm> results(Files.size());
  TempDir dir;
  const Batch batch{Files, Options, dir, results};
  for (size_t first = 0; first < Files.size(); first += kFilesPerRun)
    ConvertRange(batch, first, std::min(Files.size(), first + kFilesPerRun));
  return results;
}

std::vector<Image> ReferenceDecodeAll(const std::vector<std::string>& Files) {
  std::vector<Image> images;
  for (const MagickPpm& ppm : MagickConvertAll(Files, "-depth 8")) {
    if (!ppm.error.empty()) throw std::runtime_error(ppm.error);
    images.push_back(ParsePnm(ppm.bytes, Files[images.size()]));
  }
  return images;
}

}  // namespace testsupport
