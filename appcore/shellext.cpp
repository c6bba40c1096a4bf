#include "appcore/shellext.h"

#include <exception>

#include "platform/core/paramstr.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/registry.h"

TShellExt::TShellExt(TComponent* AOwner) : TComponent(AOwner), openWith_("[Self]"), openWithMe_(true) {}

void TShellExt::SetExtension(const std::string& Value) {
  if (Value != extension_) extension_ = Value;
}

void TShellExt::SetOpenWith(const std::string& Value) {
  if (!openWithMe_ && Value != openWith_) openWith_ = Value;
}

void TShellExt::SetOpenWithMe(bool Value) {
  openWithMe_ = Value;
  if (Value) openWith_ = ProgramFolder() + ExtractFileName(ParamStr(0));
}

bool TShellExt::WriteAssociation() {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // A key that cannot be made (a name with a control character) ends the
    // write instead of sending the value to the key opened before.
    if (!reg.OpenKey(extension_, true)) return false;
    reg.WriteString("", extDescription_);
    if (!reg.OpenKey("\\" + extDescription_, true)) return false;
    reg.WriteString("", fileDescription_);
    if (!reg.OpenKey("\\" + extDescription_ + "\\Shell\\Open\\Command", true)) return false;
    // Parameters that bring their own quotes (a command read back from a
    // program path without quotes) are not quoted a second time, which would
    // split them apart again at the blanks of a path.
    const bool quoted = paramString_.find('"') != std::string::npos;
    reg.WriteString("", "\"" + openWith_ + "\" " + (quoted ? paramString_ : "\"" + paramString_ + "\""));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

bool TShellExt::ReadAssociation() {
  try {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    // Not tested: a missing extension leaves the root open, whose default is empty.
    reg.OpenKey(extension_, false);
    extDescription_ = reg.ReadString("");
    reg.OpenKey("\\" + extDescription_, false);
    fileDescription_ = reg.ReadString("");
    if (extDescription_.empty()) return false;
    openWithMe_ = false;
    // A type without an open command has no program; the key left open by a
    // failed open (the type's own) holds its description, not a command.
    const bool hasCommand = reg.OpenKey("\\" + extDescription_ + "\\Shell\\Open\\Command", false);
    SplitOpenCommand(hasCommand ? reg.ReadString("") : std::string(), openWith_, paramString_);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void SplitOpenCommand(const std::string& Command, std::string& Program, std::string& Parameters) {
  if (!Command.empty() && Command[0] == '"') {
    const size_t close = Command.find('"', 1);
    // Without a closing quote the rest is the program.
    Program = Command.substr(1, close == std::string::npos ? std::string::npos : close - 1);
    Parameters.clear();
    if (close != std::string::npos && close + 2 < Command.size())
      for (char c : Command.substr(close + 2))
        if (c != '"') Parameters += c;
    return;
  }
  const size_t blank = Command.find(' ');
  Program = Command.substr(0, blank);
  Parameters = blank == std::string::npos ? std::string() : Command.substr(blank + 1);
}
