#pragma once
// Command-line options and small conversions shared by the verbs.

#include <map>
#include <string>

// Options from argv[first] on, as name -> value; "--flag" alone gives "1".
std::map<std::string, std::string> ParseOptions(int argc, char** argv, int first);

// The extension of the file without its dot.
std::string Extension(const std::string& file);
