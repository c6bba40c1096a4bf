#pragma once
// Running a helper program of the desktop (gsettings, xfconf-query) and
// waiting for it: an argument vector looked up on PATH, never a shell; no
// input, errors discarded, the output collected; killed when it does not
// end within the time-out.

#include <functional>
#include <string>
#include <vector>

// The exit code, or -1 when the program could not start, ended by a signal
// or was killed at the time-out. Output (optional) receives what it wrote.
int RunProgram(const std::vector<std::string>& Args, int TimeoutMs, std::string* Output = nullptr);

// Answers in place of the programs, for fuzz targets and tests that feed the
// readers of their output: gets the argument vector and the output to fill,
// returns the exit code. Empty: the programs run.
using TProgramRunner = std::function<int(const std::vector<std::string>& Args, std::string* Output)>;
void SetProgramRunner(TProgramRunner Runner);
