// imgprobe VERB ARGS...
// A test tool: reads files as the programs do, through the I/O component, and
// writes and processes them with the system's own code, so the components can
// be checked from outside. The verbs are in verb_*.cpp.

#include <exception>
#include <iostream>
#include <string>

#include "formats/registration.h"
#include "platform/core/exceptions.h"
#include "tools/imgprobe/verbs.h"

namespace {

std::vector<ProbeVerb>& Registry() {
  static std::vector<ProbeVerb> verbs;
  return verbs;
}

// The message, then the failure it was raised for, if any, and so on.
void PrintFailure(const std::exception& e) {
  std::cerr << e.what() << "\n";
  try {
    std::rethrow_if_nested(e);
  } catch (const std::exception& cause) {
    PrintFailure(cause);
  }
}

}  // namespace

const std::vector<ProbeVerb>& ProbeVerbs() { return Registry(); }

ProbeVerbRegistrar::ProbeVerbRegistrar(ProbeVerb verb) { Registry().push_back(std::move(verb)); }

int Usage() {
  const char* lead = "usage: ";
  for (const auto& v : ProbeVerbs()) {
    std::cerr << lead << "imgprobe " << v.name << " " << v.usage << "\n";
    lead = "       ";
  }
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string verb = argv[1];
  try {
    RegisterImageFormats();
    for (const auto& v : ProbeVerbs())
      if (v.name == verb) return v.run(argc, argv);
    return Usage();
  } catch (const Exception& e) {
    PrintFailure(e);
    return 1;
  }
}
