#include "platform/core/classesdesktop.h"

#include <unistd.h>

#include <filesystem>

#include "platform/core/applicationentry.h"
#include "platform/core/commandline.h"
#include "platform/core/initext.h"
#include "platform/core/lockedfile.h"
#include "platform/core/mimeapps.h"
#include "platform/core/paths.h"
#include "platform/core/programfolders.h"
#include "platform/core/sysutils.h"
#include "platform/core/xdgdirs.h"

namespace {

// The platform's placeholder for the file in an open command.
constexpr const char* kFileArgument = "%1";
constexpr const char* kDesktopSuffix = ".desktop";

std::string DefaultString(const THiveKey* key) {
  const THiveValue* v = key ? key->FindValue("") : nullptr;
  return v && (v->Type == REG_SZ || v->Type == REG_EXPAND_SZ) ? v->Data : std::string();
}

const THiveKey* CommandKey(const THiveKey* type) {
  for (const char* part : {"Shell", "Open", "Command"}) type = type ? type->FindSubKey(part) : nullptr;
  return type;
}

// The open command as the platform writes it: the program in quotes, the
// file's placeholder in quotes, other arguments quoted where they must be.
std::string CommandLineOf(const std::vector<std::string>& args) {
  std::string line = QuoteArgument(args[0]);
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const bool plain = !a.empty() && a.find_first_of(" \t\"") == std::string::npos && a != kFileArgument;
    line += " " + (plain ? a : QuoteArgument(a));
  }
  return line;
}

bool AddExtension(THiveKey& root, const std::string& ext) {
  const std::string mime = MimeTypeForExtension(ext);
  const std::string id = mime.empty() ? std::string() : DefaultApplication(mime);
  const std::string type = id.substr(0, id.size() - std::string(kDesktopSuffix).size());
  if (id.empty() || !ValidKeyName(type)) return false;
  root.AddSubKey(ext).SetValue("", REG_SZ, type);
  return true;
}

bool AddType(THiveKey& root, const std::string& type) {
  TApplicationEntry entry;
  if (!FindApplicationEntry(type + kDesktopSuffix, entry)) return false;
  THiveKey& key = root.AddSubKey(type);
  key.SetValue("", REG_SZ, entry.Name);
  const std::vector<std::string> args = ExecArguments(entry.Exec, kFileArgument);
  if (!args.empty() && !args[0].empty())
    key.AddSubKey("Shell").AddSubKey("Open").AddSubKey("Command").SetValue("", REG_SZ, CommandLineOf(args));
  return true;
}

// Our entry for an association: the desktop's own files are never rewritten.
bool WriteOwnEntry(const std::string& id, const std::string& type, const std::string& description,
                   const std::vector<std::string>& args, const std::string& mime) {
  const std::string folder = XdgDataHome() + "/applications";
  if (!ForcePrivateDirectories(folder)) return false;
  return ReplaceFileLocked(folder + "/" + id, TReplaceOptions{0644, false}, [&](std::string& content, bool) {
    const TApplicationEntry before = ParseApplicationEntry(content);
    if (!content.empty() && !before.Ours()) return false;  // appeared meanwhile: someone else's
    std::string types;
    bool listed = false;
    for (const std::string& t : before.MimeTypes) types += t + ";", listed = listed || t == mime;
    if (!listed) types += mime + ";";
    content = "[Desktop Entry]\nType=Application\nName=" + EscapeDesktopString(description.empty() ? type : description) +
              "\nExec=" + ExecLine(args, kFileArgument) + "\nNoDisplay=true\nMimeType=" + types +
              "\nX-Lumora-Type=" + EscapeDesktopString(type) + "\n";
    return true;
  });
}

void Publish(const THiveKey& root, const std::string& ext) {
  const std::string type = DefaultString(root.FindSubKey(ext));
  const THiveKey* typeKey = type.empty() ? nullptr : root.FindSubKey(type);
  const std::string command = DefaultString(CommandKey(typeKey));
  const std::string mime = MimeTypeForExtension(ext);
  if (command.empty() || mime.empty()) return;
  std::vector<std::string> args = SplitCommandLine(command);
  if (args.empty() || args[0].empty()) return;

  // An application the desktop knows under this type name (one restored) is
  // made the default again as it stands.
  std::string id = type + kDesktopSuffix;
  TApplicationEntry found;
  if (!FindApplicationEntry(id, found) || found.Ours()) {
    // Our programs' entries are named after the program, others' after the type.
    const std::string& program = args[0];
    std::string own = (ExtractFilePath(program) == ProgramFolder() ? ExtractFileName(program) : type) + kDesktopSuffix;
    if (FindApplicationEntry(own, found) && !found.Ours()) own = id;
    if (!ValidDesktopId(own) || !WriteOwnEntry(own, type, DefaultString(typeKey), args, mime)) return;
    id = own;
  }
  SetDefaultApplication(mime, id);
}

bool IsExtension(const std::string& name) { return name.size() > 1 && name[0] == '.'; }

// Our entries in the user's applications folder stop offering the type.
void WithdrawFromOwnEntries(const std::string& mime) {
  std::error_code error;
  for (const auto& file : std::filesystem::directory_iterator(XdgDataHome() + "/applications", error)) {
    const std::string path = file.path().string();
    if (!ValidDesktopId(ExtractFileName(path))) continue;
    bool gone = false;
    ReplaceFileLocked(path, TReplaceOptions{0644, false}, [&](std::string& content, bool) {
      const TApplicationEntry entry = ParseApplicationEntry(content);
      if (!entry.Ours()) return false;
      std::string types;
      for (const std::string& t : entry.MimeTypes)
        if (t != mime) types += t + ";";
      TIniText text(content);
      text.SetValue("Desktop Entry", "MimeType", types);
      content = text.Content();
      gone = types.empty();
      return true;
    });
    if (gone) ::unlink(path.c_str());
  }
}

}  // namespace

bool AddDesktopClass(THiveKey& ClassesRoot, const std::string& Name) {
  try {
    if (IsExtension(Name)) return AddExtension(ClassesRoot, Name);
    return ValidKeyName(Name) && AddType(ClassesRoot, Name);
  } catch (...) {
    return false;  // the desktop's files cannot make a read of the registry fail
  }
}

void PublishClassesWrite(const THive& Hive, const std::vector<std::string>& Path) {
  const THiveKey& root = *Hive.Root(HKEY_CLASSES_ROOT);
  std::vector<std::string> extensions;
  if (Path.size() == 1 && IsExtension(Path[0])) {
    extensions.push_back(Path[0]);
  } else if (Path.size() == 4 && SameText(Path[1], "Shell") && SameText(Path[2], "Open") &&
             SameText(Path[3], "Command")) {
    // Every extension of the type whose command changed.
    for (const auto& key : root.SubKeys)
      if (IsExtension(key->Name) && SameText(DefaultString(key.get()), Path[0]))
        extensions.push_back(key->Name);
  }
  for (const std::string& ext : extensions) {
    try {
      Publish(root, ext);
    } catch (...) {
      // Publishing is the desktop's share; the association stands in the hive.
    }
  }
}

void PublishClassesDelete(const THive& Hive, const std::string& Ext) {
  try {
    const std::string mime = MimeTypeForExtension(Ext);
    if (mime.empty()) return;
    for (const auto& key : Hive.Root(HKEY_CLASSES_ROOT)->SubKeys)
      if (IsExtension(key->Name) && !DefaultString(key.get()).empty() && MimeTypeForExtension(key->Name) == mime)
        return;
    const std::string id = UserDefaultApplication(mime);
    TApplicationEntry entry;
    if (!id.empty() && FindApplicationEntry(id, entry) && entry.Ours()) RemoveDefaultApplication(mime, id);
    WithdrawFromOwnEntries(mime);
  } catch (...) {
    // The desktop's share; the hive is what counts.
  }
}

bool UserChoseAssociation(const std::string& Ext) {
  if (LoadHive().Root(HKEY_CLASSES_ROOT)->FindSubKey(Ext)) return true;
  // A default we made for another extension of the type is none of the user's.
  const std::string mime = MimeTypeForExtension(Ext);
  const std::string id = mime.empty() ? std::string() : UserDefaultApplication(mime);
  TApplicationEntry entry;
  return !id.empty() && FindApplicationEntry(id, entry) && !entry.Ours();
}
