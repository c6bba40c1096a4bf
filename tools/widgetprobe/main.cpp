// widgetprobe VERB ARGS...
// A test tool: drives the small controls and components of the widgets and
// shell-control libraries as the programs do, so that they can be checked
// from outside. The verbs are in verb_*.cpp.

#include "tools/probeverbs/verbs.h"

int main(int argc, char** argv) {
  return RunProbe("widgetprobe", argc, argv);
}
