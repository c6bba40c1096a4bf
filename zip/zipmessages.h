/*
 * Names the message ids used in code and declares the lookup and the exception built on them. Code
 * that fails throws EZipArchiver with an id and perhaps a value; the handler gets the finished
 * text from the base class, and can read the id and whether to show the message.
 */
#pragma once
// The zip component's numbered messages and its exception.

#include <cstdint>
#include <string>

#include "platform/core/exceptions.h"

// Each value must equal the id of a row in the table in zipmessages.cpp, or the lookup returns the
// missing-id text. The table also has rows with no name here, such as 10105.
enum : int32_t {
  GE_FatalZip = 10101, GE_NoZipSpecified = 10102, GE_NoMem = 10103,
  SF_CopyHeader = 10140, SF_CopyData = 10184,
  LI_ReadZipError = 10201, LI_ErrorUnknown = 10202, LI_WrongZipStruct = 10203, LI_GarbageAtEOF = 10204,
  AD_NothingToZip = 10301, AD_UnattPassword = 10302, AD_NoFreshenUpdate = 10303,
  LZ_ZipDllLoaded = 10601, LZ_NoZipDllExec = 10602, LZ_NoZipDllVers = 10603, LZ_NoZipDll = 10604,
  SF_StringTooLong = 10801, SF_NoZipSFXBin = 10802, SF_InputIsNoZip = 10803,
  DS_NoInFile = 11001, DS_FileOpen = 11002, DS_NotaDrive = 11003, DS_DriveNoMount = 11004,
  DS_NoVolume = 11005, DS_Canceled = 11007, DS_NoOutFile = 11009, DS_WriteError = 11010,
  DS_EOCBadRead = 11011, DS_LOHBadRead = 11012, DS_CEHBadRead = 11013, DS_LOHWrongSig = 11014, DS_CEHWrongSig = 11015,
  DS_CENameLen = 11017, DS_CEExtraLen = 11019, DS_CECommentLen = 11022, DS_UnknownSpan = 11024, DS_UnattSpan = 11025,
  DS_NoTempFile = 11027, DS_NoDiskSpace = 11032, DS_InsertDisk = 11033, DS_InsertVolume = 11034,
  DS_InDrive = 11035, DS_NoValidZip = 11036, DS_FirstInSet = 11037, DS_NotLastInSet = 11038,
  DS_AskDeleteFile = 11039, DS_AskPrevFile = 11040, DS_NoExeSpan = 11041, DS_FirstFileOnHD = 11045,
  DS_InsertAVolume = 11046,
};

// The table's text of Id; for an id it lacks, a text naming the id.
std::string ZipMessageText(int32_t Id);
// The text with its directives filled in, each alone.
std::string ZipMessageText(int32_t Id, int Value);
// First goes into the leftmost number directive and Second into the next.
std::string ZipMessageText(int32_t Id, int First, int Second);
std::string ZipMessageText(int32_t Id, const std::string& Value);

class EZipArchiver : public Exception {
public:
  EZipArchiver(int32_t Id, bool Display);
  // Both formatting forms display the message.
  EZipArchiver(int32_t Id, int Value);
  EZipArchiver(int32_t Id, const std::string& Value);
  // Needed for string literals: without it, a const char* would convert to bool in preference to
  // std::string, and the text would be lost as a display flag.
  EZipArchiver(int32_t Id, const char* Value) : EZipArchiver(Id, std::string(Value)) {}

  int32_t StringId() const { return stringId_; }
  bool DisplayMessage() const { return displayMessage_; }

private:
  // Kept so that a handler can tell errors apart without comparing texts.
  int32_t stringId_;
  bool displayMessage_;
};
