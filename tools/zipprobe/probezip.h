#pragma once
// What the verbs share: a component that prints its messages, and the
// folders that stand in for the disks of a spanned set, with a user who
// puts in each disk the prompts ask for.

#include <memory>
#include <string>

#include "zip/spandrive.h"
#include "zip/zipmstr.h"

// Messages to standard error; no message boxes.
void PrintMessages(TZipArchiver& Zip);

// Folders (a comma-separated list) standing in for disks: the component
// writes and reads the set through them, and the prompts are answered as a
// user would, by putting in the disk asked for (Cancel when there is none or
// the same disk is asked for again). The stand-in lives as long as the
// returned object.
std::unique_ptr<TFolderDrive> StandInDisks(TZipArchiver& Zip, const std::string& Folders,
                                           const std::string& Archive);

// A whole number option's value; false when it is none.
bool ParseCount(const std::string& Text, int& Value);
