/*
 * Keeps a table of verbs, filled by registrar objects, and dispatches a command line to one of
 * them. RunProbe stores the program name for the usage lines, then looks up argv[1] or falls back
 * to the default verb. Run checks the argument count before the call and turns a raised Exception
 * into exit code 1, while usage errors return 2.
 */
#include "tools/probeverbs/verbs.h"

#include <exception>
#include <iostream>

#include "platform/core/exceptions.h"

namespace {

// Built on first use, so registrars in other source files can add verbs during static
// initialization, whatever order those files initialize in.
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

const ProbeVerb* FindVerb(const std::string& Name) {
  for (const auto& v : ProbeVerbs())
    if (v.name == Name) return &v;
  return nullptr;
}

void PrintUsageLine(const char* Lead, const ProbeVerb& Verb) {
  std::cerr << Lead << ProgramName() << " " << Verb.name;
  if (!Verb.usage.empty()) std::cerr << " " << Verb.usage;
  std::cerr << "\n";
}

int Run(const ProbeVerb& Verb, int argc, char** argv) {
  // argc also counts the program and verb names: "probe copy a" gives 3 - 2 = 1, too few for a
  // minimum of 2.
  if (argc - 2 < Verb.minArgs) return VerbUsage(Verb.name);
  try {
    return Verb.run(argc, argv);
  } catch (const Exception& e) {
    PrintFailure(e);
    return 1;
  }
}

}  // namespace

const std::vector<ProbeVerb>& ProbeVerbs() { return Registry(); }

ProbeVerbRegistrar::ProbeVerbRegistrar(ProbeVerb verb) { Registry().push_back(std::move(verb)); }

int Usage() {
  const char* lead = "usage: ";
  for (const auto& v : ProbeVerbs()) {
    PrintUsageLine(lead, v);
    lead = "       ";
  }
  return 2;
}

int VerbUsage(const std::string& Name) {
  if (const ProbeVerb* verb = FindVerb(Name)) {
    PrintUsageLine("usage: ", *verb);
    return 2;
  }
  return Usage();
}

int RunProbe(const std::string& Program, int argc, char** argv, const std::string& DefaultVerb) {
  ProgramName() = Program;
  if (argc < 2) return Usage();
  if (const ProbeVerb* verb = FindVerb(argv[1])) return Run(*verb, argc, argv);
  const ProbeVerb* fallback = DefaultVerb.empty() ? nullptr : FindVerb(DefaultVerb);
  if (!fallback) return Usage();
  // The verb goes in front, so that the verb sees the arguments as any other call.
  std::vector<char*> args(argv, argv + argc);
  // args points into this string, so it must outlive the Run call.
  std::string verbName = DefaultVerb;
  args.insert(args.begin() + 1, verbName.data());
  args.push_back(nullptr);
  return Run(*fallback, argc + 1, args.data());
}
