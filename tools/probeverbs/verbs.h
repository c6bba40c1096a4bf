#pragma once
// The verbs of a test probe (imgprobe, widgetprobe, netprobe, viewerprobe,
// galleryprobe). Each verb adds itself with one static registrar (a test tool,
// so static registration is fine here); the probe's main hands its arguments
// to RunProbe.

#include <functional>
#include <string>
#include <vector>

struct ProbeVerb {
  std::string name;
  std::string usage;  // the arguments after the verb, for the usage text
  // argv[0] is the program, argv[1] the verb; returns the exit code.
  std::function<int(int argc, char** argv)> run;
  // How many arguments after the verb a call needs at least; fewer print the
  // verb's usage line and exit 2 before the verb runs.
  int minArgs = 0;
};

const std::vector<ProbeVerb>& ProbeVerbs();

struct ProbeVerbRegistrar {
  explicit ProbeVerbRegistrar(ProbeVerb verb);
};

// Prints the usage of every verb; returns the exit code for a bad call.
int Usage();
// Prints the usage line of the verb Name alone; returns the exit code for a bad call.
int VerbUsage(const std::string& Name);

// Runs the verb argv[1] names; an error is printed with the failures it was
// raised for, and gives exit code 1. A probe whose calls used to start
// without a verb names the verb those calls mean as DefaultVerb: a first
// argument that names no verb is then that verb's.
int RunProbe(const std::string& Program, int argc, char** argv, const std::string& DefaultVerb = "");
