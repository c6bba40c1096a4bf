#pragma once
// The verbs of a test probe (imgprobe, widgetprobe). Each verb_<name>.cpp of a
// probe adds itself with one static registrar (a test tool, so static
// registration is fine here); the probe's main hands its arguments to RunProbe.

#include <functional>
#include <string>
#include <vector>

struct ProbeVerb {
  std::string name;
  std::string usage;  // the arguments after the verb, for the usage text
  // argv[0] is the program, argv[1] the verb; returns the exit code.
  std::function<int(int argc, char** argv)> run;
};

const std::vector<ProbeVerb>& ProbeVerbs();

struct ProbeVerbRegistrar {
  explicit ProbeVerbRegistrar(ProbeVerb verb);
};

// Prints the usage of every verb; returns the exit code for a bad call.
int Usage();

// Runs the verb argv[1] names; an error is printed with the failures it was
// raised for, and gives exit code 1.
int RunProbe(const std::string& Program, int argc, char** argv);
