#pragma once
// The verbs of widgetprobe. Each verb_<name>.cpp of this folder adds itself
// with one static registrar (a test tool, so static registration is fine here).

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
