// widgetprobe VERB ARGS...
// A test tool: drives the small controls and components of the widgets and
// shell-control libraries as the programs do, so that they can be checked
// from outside. The verbs are in verb_*.cpp.

#include <exception>
#include <iostream>
#include <string>

#include "platform/core/exceptions.h"
#include "tools/widgetprobe/verbs.h"

namespace {

std::vector<ProbeVerb>& Registry() {
  static std::vector<ProbeVerb> verbs;
  return verbs;
}

}  // namespace

const std::vector<ProbeVerb>& ProbeVerbs() { return Registry(); }

ProbeVerbRegistrar::ProbeVerbRegistrar(ProbeVerb verb) { Registry().push_back(std::move(verb)); }

int Usage() {
  const char* lead = "usage: ";
  for (const auto& v : ProbeVerbs()) {
    std::cerr << lead << "widgetprobe " << v.name << " " << v.usage << "\n";
    lead = "       ";
  }
  return 2;
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage();
  const std::string verb = argv[1];
  try {
    for (const auto& v : ProbeVerbs())
      if (v.name == verb) return v.run(argc, argv);
    return Usage();
  } catch (const Exception& e) {
    std::cerr << e.what() << "\n";
    return 1;
  }
}
