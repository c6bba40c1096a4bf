// imgprobe VERB ARGS...
// A test tool: reads files as the programs do, through the I/O component, and
// writes and processes them with the system's own code, so the components can
// be checked from outside. The verbs are in verb_*.cpp.

#include "formats/registration.h"
#include "tools/probeverbs/verbs.h"

int main(int argc, char** argv) {
  RegisterImageFormats();
  return RunProbe("imgprobe", argc, argv);
}
