#pragma once
// The platform's file-dialog filter, "description|masks|description|masks"
// with masks separated by ';', as name filters for Qt's file dialog that
// match with the platform's rules: letters without regard to case, "*.*"
// every name.

#include <QString>
#include <string>
#include <vector>

struct TFileFilter {
  std::string Description;
  std::vector<std::string> Masks;
};

// In order, so FilterIndex 1 is the first. A trailing description without
// masks gets "*.*"; an empty description ends the list.
std::vector<TFileFilter> ParseFileFilter(const std::string& Filter);

// "Description (patterns)" for QFileDialog::setNameFilters, with each
// letter as a bracket of both cases ("*.[jJ][pP][gG]").
QString QtNameFilter(const TFileFilter& Filter);
