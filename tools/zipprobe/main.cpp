// zipprobe VERB ARGS...
// A test tool: the zip component and its directory reader without their
// dialogs, so archives can be written, listed and made self-extracting from
// outside. Messages go to standard error; the exit status is non-zero when
// nothing was done. The verbs are in verb_*.cpp.

#include "tools/probeverbs/verbs.h"

int main(int argc, char** argv) { return RunProbe("zipprobe", argc, argv); }
