#include "tools/probeverbs/verbs.h"

#include <exception>
#include <iostream>

#include "platform/core/exceptions.h"

namespace {

std::vector<ProbeVerb>& Registry() {
  static std::vector<ProbeVerb> verbs;
  return verbs;
}

std::string& ProgramName() {
  static std::string name = "probe";
  return name;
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
    std::cerr << lead << ProgramName() << " " << v.name << " " << v.usage << "\n";
    lead = "       ";
  }
  return 2;
}

int RunProbe(const std::string& Program, int argc, char** argv) {
  ProgramName() = Program;
  if (argc < 2) return Usage();
  const std::string verb = argv[1];
  try {
    for (const auto& v : ProbeVerbs())
      if (v.name == verb) return v.run(argc, argv);
    return Usage();
  } catch (const Exception& e) {
    PrintFailure(e);
    return 1;
  }
}
