/*
 * Gives tests scratch folders, shell runs with captured output, waits on other processes, and
 * pictures as RGB. Commands are built with Quote and go through Run, which folds error output into
 * the captured text; MustRun turns a non-zero status into a test failure, while ReferenceDecode
 * throws with the log. PPM and PGM input, from a file or from bytes, passes through one parser.
 * TempDir and ScopedEnv undo their effect on destruction, so they must outlive each use of the
 * folder or variable.
 */
#include "testsupport/testsupport.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testsupport {

TempDir::TempDir() {
  std::string base = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  // mkdtemp overwrites the six X's in place, so the template has to be a writable string.
  std::string templ = base + "/lumora-test-XXXXXX";
  if (!mkdtemp(templ.data())) throw std::runtime_error("mkdtemp failed");
  path_ = templ;
}

TempDir::~TempDir() {
  // With an error code remove_all reports a failure there instead of throwing out of the
  // destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

// ImageMagick fills a 128 MB table for every palette it makes (a GIF, a
// PCX, a BMP of few colours); on transparent huge pages, which glibc's
// allocator asks for when told, that costs a tenth of the time, with the same
// output. Callers' own tunables are kept.
const char kPeerEnvironment[] =
    "GLIBC_TUNABLES=${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1; export GLIBC_TUNABLES; ";

int Run(const std::string& commandLine, std::string* output) {
  // The appended 2>&1 binds to the last command of the line only; a caller that redirects its own
  // output needs parentheses around it.
  FILE* p = popen((kPeerEnvironment + commandLine + " 2>&1").c_str(), "r");
  if (!p) return -1;
  std::string out;
  char buf[4096];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
  // The pipe is drained to its end first; a command with much output would otherwise block on a
  // full pipe and not finish.
  int status = pclose(p);
  if (output) *output = out;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool RequireTool(const std::string& fullPath) {
  if (access(fullPath.c_str(), X_OK) == 0) return true;
  ADD_FAILURE() << "reference tool missing: " << fullPath << " (run make test to install it)";
  return false;
}

void MustRun(const std::string& commandLine) {
  std::string out;
  int rc = Run(commandLine, &out);
  // ASSERT_EQ leaves only this function. The caller runs on and can learn of the failure through
  // HasFailure, as SharedCorpus does.
  ASSERT_EQ(rc, 0) << commandLine << "\n" << out;
}

ScopedEnv::ScopedEnv(const std::string& name, const char* value) : name_(name) {
  const char* old = std::getenv(name.c_str());
  // Tells a variable that was set but empty from one that was not set, so the destructor restores
  // the right state.
  hadOld_ = old != nullptr;
  // Copied before setenv, which may invalidate the pointer getenv returned.
  if (old) old_ = old;
  if (value) setenv(name.c_str(), value, 1);
  else unsetenv(name.c_str());
}

ScopedEnv::~ScopedEnv() {
  if (hadOld_) setenv(name_.c_str(), old_.c_str(), 1);
  else unsetenv(name_.c_str());
}

bool WaitForFile(const std::string& path, int timeoutMs) {
  for (int waited = 0;; waited += 10) {
    std::error_code ec;
    // On an error file_size returns the largest uintmax_t, which is above 0, so the error code
    // must be checked too.
    if (std::filesystem::file_size(path, ec) > 0 && !ec) return true;
    // Tested after the look at the file, so a timeout of 0 still looks once; 25 looks at 0, 10, 20
    // and 30 ms.
    if (waited >= timeoutMs) return false;
    usleep(10000);
  }
}

int WaitExit(int pid, int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = 0;
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > end) {
      kill(pid, SIGKILL);
      // Reaps the killed child, which would otherwise stay as a zombie.
      waitpid(pid, &status, 0);
      return -1;
    }
    usleep(20000);
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void MakeCirclePicture(const std::string& Path, CirclePicture Kind) {
  const std::string circle = "-size 32x32 xc:none -fill red -draw 'circle 16,16 16,4' ";
  switch (Kind) {
    case CirclePicture::AlphaIcon: MustRun("/usr/bin/convert " + circle + Quote(Path)); break;
    case CirclePicture::AlphaPng:
      MustRun("/usr/bin/convert " + circle + "-define png:exclude-chunk=bKGD " + Quote(Path));
      break;
    case CirclePicture::Cursor: {
      // ImageMagick writes icons only; a cursor differs in its type word.
      MakeCirclePicture(Path, CirclePicture::AlphaIcon);
      std::string bytes = ReadFile(Path);
      // The type is a little-endian word at offset 2, 1 for an icon and 2 for a cursor, so
      // changing its low byte is enough.
      bytes[2] = 2;
      WriteFile(Path, bytes);
      break;
    }
    case CirclePicture::MaskedIcon: {
      // Three colours make 4-bit rows; the mask's black lets the background through.
      const std::string colours = Path + ".ppm", mask = Path + ".pgm";
      MustRun("/usr/bin/convert -size 32x32 xc:blue -fill red -draw 'circle 16,16 16,4' -fill lime "
              "-draw 'point 16,8' -depth 8 " + Quote(colours));
      MustRun("/usr/bin/convert -size 32x32 xc:black -fill white -draw 'circle 16,16 16,4' -depth 8 " + Quote(mask));
      // Without the parentheses Run's 2>&1 would follow the redirection and send error messages
      // into the icon file.
      MustRun("(/usr/bin/ppmtowinicon -andpgms " + Quote(colours) + " " + Quote(mask) + " > " + Quote(Path) + ")");
      ::unlink(colours.c_str());
      ::unlink(mask.c_str());
      break;
    }
  }
}

void WriteRecordingProgram(const std::string& Path, const std::string& Record, bool WithFolder) {
  const std::string record = Quote(Record);
  // The shell joins the quoted path and the bare .part into one word. The temporary file is thus
  // in the record's own folder, where mv is a plain rename.
  WriteFile(Path, "#!/bin/sh\n{ for a in \"$@\"; do echo \"$a\"; done; " + std::string(WithFolder ? "pwd; " : "") +
                      "} > " + record + ".part && mv " + record + ".part " + record + "\n");
  std::filesystem::permissions(Path, std::filesystem::perms::owner_all);
}

std::string Quote(const std::string& s) {
  std::string r = "'";
  for (char c : s) {
    // A quote cannot be escaped inside single quotes, so the string is closed, an escaped quote
    // added and the string reopened: a'b becomes 'a'\''b'.
    if (c == '\'') r += "'\\''";
    else r += c;
  }
  return r + "'";
}

namespace {
// Skips white space and # comments before a number, and leaves the character after the number
// unread.
int ReadPnmInt(std::istream& in) {
  int c;
  while ((c = in.peek()) != EOF && (std::isspace(c) || c == '#')) {
    if (c == '#') {
      std::string line;
      std::getline(in, line);
    } else {
      in.get();
    }
  }
  int v;
  if (!(in >> v)) throw std::runtime_error("bad PNM header");
  return v;
}
}  // namespace

namespace {
Image ReadPnmFrom(std::istream& in, const std::string& name) {
  std::string magic(2, '\0');
  in.read(magic.data(), 2);
  if (magic != "P6" && magic != "P5") throw std::runtime_error("not a binary PPM/PGM: " + name);
  Image img;
  img.width = ReadPnmInt(in);
  img.height = ReadPnmInt(in);
  int maxval = ReadPnmInt(in);
  if (maxval != 255) throw std::runtime_error("PNM maxval is not 255: " + name);
  // Exactly one byte separates maxval from the pixels. Skipping all white space would swallow
  // leading pixels of value 10 or 32.
  in.get();
  size_t channels = magic == "P6" ? 3 : 1;
  // The cast comes first so that the whole product is computed in size_t, not int.
  std::vector<uint8_t> raw(static_cast<size_t>(img.width) * img.height * channels);
  in.read(reinterpret_cast<char*>(raw.data()), static_cast<std::streamsize>(raw.size()));
  if (!in) throw std::runtime_error("short PNM data: " + name);
  if (channels == 3) {
    img.rgb = std::move(raw);
  } else {
    img.rgb.reserve(raw.size() * 3);
    // Grey becomes three equal channels: 10, 200 turns into 10, 10, 10, 200, 200, 200.
    for (uint8_t v : raw) img.rgb.insert(img.rgb.end(), {v, v, v});
  }
  return img;
}
}  // namespace

Image ReadPnm(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("cannot open " + path);
  return ReadPnmFrom(in, path);
}

Image ParsePnm(const std::string& bytes, const std::string& name) {
  std::istringstream in(bytes);
  return ReadPnmFrom(in, name);
}

void WritePpm(const std::string& path, const Image& image) {
  std::ofstream out(path, std::ios::binary);
  out << "P6\n" << image.width << " " << image.height << "\n255\n";
  out.write(reinterpret_cast<const char*>(image.rgb.data()), static_cast<std::streamsize>(image.rgb.size()));
}

Image ReferenceDecode(const std::string& path) {
  TempDir dir;
  std::string out = dir.File("ref.ppm");
  std::string log;
  if (Run("/usr/bin/convert " + Quote(path) + " -depth 8 ppm:" + Quote(out), &log) != 0)
    throw std::runtime_error("ImageMagick could not decode " + path + ": " + log);
  // The picture is read into memory before dir's destructor removes the file.
  return ReadPnm(out);
}

std::string SourceDir() {
  const char* s = std::getenv("LUMORA_SOURCE_DIR");
  return s ? s : LUMORA_SOURCE_DIR;
}

// Test binaries sit in the build's program folder beside the tools.
std::string BinDir() {
  if (const char* s = std::getenv("LUMORA_BIN_DIR")) return s;
  return std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary);
  out << data;
}

}  // namespace testsupport
