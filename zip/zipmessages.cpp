/*
 * Turns message ids into text and builds the exceptions that carry them. A lookup by binary search
 * gives the raw text; the overloads that take values pass it through FormatFirst, which replaces
 * one directive per call. The exception constructors use the same overloads, so an exception's
 * text is settled when it is made, and the id is kept beside it. An unknown id yields a text as
 * well, so reporting an error does not itself fail.
 */
#include "zip/zipmessages.h"

#include <algorithm>
#include <iterator>

#include "platform/core/sysutils.h"

namespace {

// One row of the table. The text may hold printf-style directives, which stay as they are until a
// value is supplied.
struct TZipMessage {
  int32_t id;
  const char* text;
};

// Sorted by id.
constexpr TZipMessage kMessages[] = {
    {10101, "Fatal Error in ZIPENGINE.DLL: abort exception"},
    {10102, "Error - no zip file specified!"},
    {10103, "Requested memory not available"},
    {10104, "Error - passwords do NOT match\nPassword ignored"},
    {10105, "Copying: "},
    {10140, "Error while copying the SFX header"},
    {10141, "Rename is not implemented for a spanned zip file"},
    {10142, "Processing: "},
    {10143, " renamed to: "},
    {10150, "Error - no add password given"},
    {10151, "Error - no extract password given"},
    {10152, "&Ok"},
    {10153, "&Cancel"},
    {10154, "Password"},
    {10155, "Enter Password "},
    {10156, "Confirm Password "},
    {10180, "Source archive is the same as the destination archive!"},
    {10181, "Overwrite file '%s' in '%s' ?"},
    {10182, "Copying a file from '%s' to '%s' failed"},
    {10183, "File '%s' is not present in '%s'!"},
    {10184, "Error while copying the SFX data"},
    {10185, "Destination zip archive could not be opened!"},
    {10201, "Seek error reading Zip archive!"},
    {10202, "Unknown error in List() function\n"},
    {10203, "Warning - Error in zip structure!"},
    {10204, "Warning - Garbage at the end of the zipfile!"},
    {10301, "Error - no files to zip!"},
    {10302, "Unattended action not possible without a password"},
    {10303, "AddFreshen or AddUpdate not possible on a spanned archive"},
    {10304, "Error %.1d occurred during Auto SFX creation."},
    {10305, "Error - your ZIPENGINE.DLL can not use streams, please update to version >= 1.60"},
    {10306, "Input stream may not be set to the output stream"},
    {10307, "Wildcards are not allowed in Filename or file specification"},
    {10401, "Error - no files selected for deletion"},
    {10501, "Fatal Error in UnzDLL.DLL: abort exception"},
    {10502, "Warning - Unattended Extract: possible not all files extracted"},
    {10503, "Error - your UnzDLL.dll can not use streams, please update to version >= 1.60"},
    {10601, "ZIP DLL Loaded"},
    {10602, "ZipEngineExec function not found in ZIPENGINE.DLL!"},
    {10603, "GetZipEngineVersion function not found in ZIPENGINE.DLL!"},
    {10604, "ZIPENGINE.DLL not found!"},
    {10701, "UNZDLL Loaded!"},
    {10702, "UnzDllExec function not found in UNZDLL.DLL!"},
    {10703, "GetUnzDllVersion function not found in UNZDLL.DLL!"},
    {10704, "UNZDLL.DLL not found!"},
    {10801, "Error - On or more of the 4 property strings mentioned below exceeds 255 characters!"},
    {10802, "Error - ZIPSFX.BIN not found!"},
    {10803, "Error: input file is not a zip file"},
    {10901, "Error - no .EXE file specified"},
    {10902, "Error: input file is not an .EXE file"},
    {10903, "Error determining the type of SFX archive"},
    {11001, "Input file does not exist"},
    {11002, "Zip file could not be opened"},
    {11003, "Not a valid drive: %s"},
    {11004, "Drive %s is NOT defined"},
    {11005, "Volume label could not be set"},
    {11006, "Not enough memory to display MsgBox"},
    {11007, "User canceled operation"},
    {11008, "Seek error in input file"},
    {11009, "Creation of output file failed"},
    {11010, "Write error in output file"},
    {11011, "Error while reading the End Of Central Directory"},
    {11012, "Error while reading a local header"},
    {11013, "Error while reading a central header"},
    {11014, "A local header signature is wrong"},
    {11015, "A central header signature is wrong"},
    {11016, "Error while reading a local file name"},
    {11017, "Error while reading a central file name"},
    {11018, "Error while reading a local extra field"},
    {11019, "Error while reading a central extra field"},
    {11020, "Error while reading/writing a data descriptor area"},
    {11021, "Error while reading zipped data"},
    {11022, "Error while reading a file comment"},
    {11023, "Error while reading the archive comment"},
    {11024, "UnKnown error in function ReadSpan(), WriteSpan(), Rename() or CopyZippedFiles()\n"},
    {11025, "Unattended disk spanning not implemented"},
    {11026, "A local header not found in internal structure"},
    {11027, "Temporary file could not be created"},
    {11028, "Error while writing a local header"},
    {11029, "Error while writing a central header"},
    {11030, "Error while writing the End Of Central Directory"},
    {11031, "Error while reading a Extended Local signature"},
    {11032, "This disk has not enough free space available"},
    {11033, "Please insert last disk"},
    {11034, "Please insert disk volume %.1d of %.1d"},
    {11035, "\nin drive: %s"},
    {11036, "This archive is not a valid Zip archive"},
    {11037, "This is the first disk in a backup set,\nplease insert the last disk of this set"},
    {11038, "This is the %dth disk in a backup set,\nplease insert the last disk of this set"},
    {11039, "There is already a file %s\nDo you want to overwrite this file"},
    {11040, "ATTENTION: This is previous disk no %d!!!\nAre you sure you want to overwrite the contents"},
    {11041, "Error - Self extracting archives(.exe) can not be spanned"},
    {11042, "Error while copying a filename of a CEH structure"},
    {11043, "Seek error while skipping a EOC structure"},
    {11044, "Error while copying the zip archive comment"},
    {11045, "This is the first file in a backup set,\nplease choose the last file of this set"},
    {11046, "Please insert disk volume %.1d"},
    {11047, "Central directory"},
};

// Formats the text's first directive alone: a value of the wrong kind for a
// text, or a text with more directives, can then never read past the value.
template <class T>
std::string FormatFirst(const std::string& text, const T& value, char kind) {
  // Finds the first real directive. A doubled percent sign is an escape, so the search jumps over
  // both characters; stepping by one would take the second sign for the start of a directive.
  size_t at = text.find('%');
  while (at != std::string::npos && at + 1 < text.size() && text[at + 1] == '%') at = text.find('%', at + 2);
  // A text without a directive comes back whole and the value is dropped. This also covers the
  // text for a missing id.
  if (at == std::string::npos) return text;
  // The directive runs to the first conversion letter, which takes in a precision on the way. In
  // "Please insert disk volume %.1d" the sign is at 26 and the letter at 29, so the directive is
  // the four characters "%.1d".
  size_t end = text.find_first_of("dsuxXc", at + 1);
  // The letter must match the kind of value given. A number offered to "Drive %s is NOT defined"
  // leaves that text unchanged, where formatting it would treat the number as a string. A lone
  // percent sign with no letter after it ends here too.
  if (end == std::string::npos || text[end] != kind) return text;
  std::string directive = text.substr(at, end - at + 1);
  // Just the cut-out directive reaches Format; the text on either side is joined on untouched, so
  // later directives are still there for another call.
  return text.substr(0, at) + Format(directive.c_str(), value) + text.substr(end + 1);
}

}  // namespace

std::string ZipMessageText(int32_t Id) {
  // Finds the first row whose id is not below Id. The search relies on the order of the table: a
  // row added out of place can be missed, or hide others.
  auto it = std::lower_bound(std::begin(kMessages), std::end(kMessages), Id,
                             [](const TZipMessage& m, int32_t id) { return m.id < id; });
  // The end test has to come first, since an id above the last row gives no row to read. The id is
  // then compared because a gap lands on the next row: 10106 stops at 10140 and counts as missing.
  if (it != std::end(kMessages) && it->id == Id) return it->text;
  return "ZipMsgXX.res is probably not bound to executable\nMissing String ID is: " + std::to_string(Id);
}

std::string ZipMessageText(int32_t Id, int Value) { return FormatFirst(ZipMessageText(Id), Value, 'd'); }

// Fills two numbers from left to right. For 11034 with 2 and 5, the inner call gives "Please
// insert disk volume 2 of %.1d", and the outer one then finds the remaining directive and puts in
// 5. This works because a formatted number contains no percent sign that the second pass could
// mistake for a directive.
std::string ZipMessageText(int32_t Id, int First, int Second) {
  return FormatFirst(ZipMessageText(Id, First), Second, 'd');
}

// Fills one string. In a text with two, such as 10181, the second "%s" stays in the result as
// written.
std::string ZipMessageText(int32_t Id, const std::string& Value) { return FormatFirst(ZipMessageText(Id), Value, 's'); }

// Takes the text as it stands in the table, so an id whose text has directives belongs with one of
// the forms below.
EZipArchiver::EZipArchiver(int32_t Id, bool Display)
    : Exception(ZipMessageText(Id)), stringId_(Id), displayMessage_(Display) {}

EZipArchiver::EZipArchiver(int32_t Id, int Value)
    : Exception(ZipMessageText(Id, Value)), stringId_(Id), displayMessage_(true) {}

// Value goes in as data: percent signs in a file name are not read as directives, because the text
// is scanned once, before the name is inserted.
EZipArchiver::EZipArchiver(int32_t Id, const std::string& Value)
    : Exception(ZipMessageText(Id, Value)), stringId_(Id), displayMessage_(true) {}
