#pragma once
// The program's command line as the class library hands it out: ParamStr(0)
// is the program, ParamStr(1) to ParamStr(ParamCount()) its arguments, each
// exactly the bytes it was given; "" outside that range. Each main sets it first.

#include <string>

void SetCommandLine(int argc, const char* const* argv);
int ParamCount();
std::string ParamStr(int Index);
