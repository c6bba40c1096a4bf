#pragma once
// Test helpers: a temporary folder per test, running reference tools by full
// path, and reading and writing binary PPM files.

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// A fresh folder under $TMPDIR, removed with everything in it on destruction.
class TempDir {
public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return path_; }
  std::string File(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

// Runs a command line through /bin/sh; returns its exit status. Output is
// captured into *output when given.
int Run(const std::string& commandLine, std::string* output = nullptr);
// Fails the current test (and returns false) when the tool is missing.
bool RequireTool(const std::string& fullPath);
// Runs the command and fails the test when it does not exit with 0.
void MustRun(const std::string& commandLine);

// Sets an environment variable (unsets it for nullptr) until the end of the scope.
class ScopedEnv {
public:
  ScopedEnv(const std::string& name, const char* value);
  ~ScopedEnv();
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
  std::string name_, old_;
  bool hadOld_;
};

// Polls until the file exists and is not empty; false after timeoutMs. For
// waiting on another process, never for measuring it.
bool WaitForFile(const std::string& path, int timeoutMs = 20000);

// The exit code of a child process, or -1 when it did not end within
// timeoutMs (it is then killed) or ended by a signal.
int WaitExit(int pid, int timeoutMs);

// Quotes a string for the shell.
std::string Quote(const std::string& s);

// A program (a document opener, a program started from the program folder)
// that writes its arguments, one line each, and with WithFolder its working
// folder last, into Record; written aside and renamed, so the record appears
// whole.
void WriteRecordingProgram(const std::string& Path, const std::string& Record, bool WithFolder = false);

// Transparent pictures of a red circle, 32x32, whose outside lets the
// background through.
enum class CirclePicture {
  AlphaIcon,   // 32-bit icon rows with alpha (ImageMagick)
  MaskedIcon,  // 4-bit icon rows with an AND mask (netpbm)
  Cursor,      // the alpha icon as a cursor
  AlphaPng,    // PNG with alpha and no background chunk
};
void MakeCirclePicture(const std::string& Path, CirclePicture Kind);

struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;  // width x height x 3, rows top to bottom
};
// Reads a binary PPM (P6, maxval 255) or PGM (P5) as RGB; throws std::runtime_error.
Image ReadPnm(const std::string& path);
// The same from a PNM's bytes; Name is for the error text.
Image ParsePnm(const std::string& bytes, const std::string& name);
void WritePpm(const std::string& path, const Image& image);
// A reference decode by ImageMagick into RGB.
Image ReferenceDecode(const std::string& path);

// The project's source folder and the build's program folder (LUMORA_SOURCE_DIR and
// LUMORA_BIN_DIR override them).
std::string SourceDir();
std::string BinDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);

}  // namespace testsupport
