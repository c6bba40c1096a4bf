#pragma once
// Shared by the tests that drive imgprobe and the peer tools from the shell.

#include <string>

#include "testsupport/testsupport.h"

namespace probetest {

// imgprobe is built beside the test binary, or in LUMORA_BIN_DIR when CTest names it.
inline std::string Imgprobe() { return testsupport::BinDir() + "/imgprobe"; }

// Runs a shell command line with $D standing for the folder; the tools'
// messages stay out of redirected output files.
inline void Make(const testsupport::TempDir& dir, std::string command) {
  for (size_t at; (at = command.find("$D")) != std::string::npos;) command.replace(at, 2, dir.Path());
  testsupport::MustRun("{ " + command + "; }");
}

}  // namespace probetest
