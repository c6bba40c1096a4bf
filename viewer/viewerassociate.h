#pragma once
// The viewer's "ASSOCIATE" start: records in associate.ini the present
// handler of each picture type that is not the viewer, steps the shell's
// icon size down and back, and changes no association. Needs no display.

#include <string>

// The viewer program as the associations name it: in the program folder.
std::string ViewerProgramPath();
void RememberViewerFileTypes();
