#pragma once
// Shortening a status line to its width, as the browse-directory dialog
// does. A folder path keeps its file name and its last folders: leading
// folders give way to ".../" one by one. Any other text loses characters at
// its end and gets "...".

#include <functional>
#include <string>

using TTextMeasure = std::function<int(const std::string& Text)>;

std::string FitStatusText(const std::string& Text, int Width, bool IsFolderPath, const TTextMeasure& Measure);
