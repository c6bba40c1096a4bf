#include "appcore/fileassociate.h"

#include <exception>

#include "platform/core/inihelpers.h"
#include "appcore/shellext.h"
#include "platform/core/classesdesktop.h"
#include "platform/core/registry.h"
#include "platform/core/sysutils.h"

namespace {

constexpr const char* kKeys[] = {"OpenWith", "ExtDescription", "FileDescription", "ParamString"};
// Set instead when the user had chosen no handler of their own.
constexpr const char* kSystemDefault = "SystemDefault";

// Runs Step for each extension, then refreshes the icons; nothing for none.
template <class Step>
void ForEachExtension(TVQFileAssociate& Self, Step step) {
  if (Self.Extensions.Count() == 0) return;
  for (int i = 0; i < Self.Extensions.Count(); ++i) step(Self.Extensions[i]);
  Self.RefreshShellIcons();
}

}  // namespace

bool TVQFileAssociate::RememberExtension(const std::string& Ext) {
  // What the desktop answers of itself is no handler to write back: a restore
  // takes the association away again, and the desktop answers as before.
  if (!UserChoseAssociation(Ext)) return IniWriteString(IniFileName, Ext, kSystemDefault, "1");
  TShellExt shell(nullptr);
  shell.SetExtension(Ext);
  if (!shell.ReadAssociation() || SameText(shell.OpenWith(), OpenWith)) return false;
  const std::string values[] = {shell.OpenWith(), shell.ExtDescription(), shell.FileDescription(),
                                shell.ParamString()};
  for (int k = 0; k < 4; ++k) IniWriteString(IniFileName, Ext, kKeys[k], values[k]);
  IniDeleteKey(IniFileName, Ext, kSystemDefault);
  return true;
}

void TVQFileAssociate::AssociateExtension(const std::string& Ext) {
  TShellExt shell(nullptr);
  shell.SetOpenWithMe(false);
  shell.SetExtension(Ext);
  shell.SetOpenWith(OpenWith);
  shell.SetExtDescription(ExtDescription);
  shell.SetFileDescription(FileDescription);
  shell.SetParamString(ParamString);
  shell.SetIconIndex(IconIndex);
  shell.WriteAssociation();
}

bool TVQFileAssociate::RestoreExtension(const std::string& Ext) {
  if (HadNoChoiceOfItsOwn(Ext)) {
    TRegistry reg;
    reg.SetRootKey(HKEY_CLASSES_ROOT);
    return reg.DeleteKey("\\" + Ext);
  }
  TShellExt shell(nullptr);
  shell.SetOpenWithMe(false);
  shell.SetExtension(Ext);
  if (!shell.ReadAssociation()) return false;
  // An INI file that cannot be read restores nothing rather than half.
  try {
    shell.SetOpenWith(IniReadString(IniFileName, Ext, kKeys[0], shell.OpenWith()));
    shell.SetExtDescription(IniReadString(IniFileName, Ext, kKeys[1], shell.ExtDescription()));
    shell.SetFileDescription(IniReadString(IniFileName, Ext, kKeys[2], shell.FileDescription()));
    shell.SetParamString(IniReadString(IniFileName, Ext, kKeys[3], shell.ParamString()));
  } catch (const std::exception&) {
    return false;
  }
  shell.WriteAssociation();
  return true;
}

bool TVQFileAssociate::HadNoChoiceOfItsOwn(const std::string& Ext) const {
  try {
    return IniReadInteger(IniFileName, Ext, kSystemDefault, 0) != 0;
  } catch (const std::exception&) {
    return false;
  }
}

void TVQFileAssociate::AssociateExtensions() {
  ForEachExtension(*this, [this](const std::string& Ext) {
    RememberExtension(Ext);
    AssociateExtension(Ext);
  });
}

void TVQFileAssociate::RestoreAssociations() {
  ForEachExtension(*this, [this](const std::string& Ext) { RestoreExtension(Ext); });
}

void TVQFileAssociate::RememberExtensions() {
  ForEachExtension(*this, [this](const std::string& Ext) { RememberExtension(Ext); });
}

void TVQFileAssociate::RefreshShellIcons() {
  // The desktop redraws icons of its own accord, so no settings broadcast
  // follows the writes; the size's step down and back is kept as it was.
  try {
    TRegistry reg;
    if (!reg.OpenKey("Control Panel\\Desktop\\WindowMetrics", false)) return;
    int32_t size = 32;
    try {
      size = StrToIntDef(reg.ReadString("Shell Icon Size"), 32);
    } catch (const std::exception&) {
      // a value that is not text counts as missing
    }
    for (int32_t value : {size - 1, size}) {
      try {
        reg.WriteString("Shell Icon Size", IntToStr(value));
      } catch (const std::exception&) {
        // ignored, as a failed broadcast would be
      }
    }
  } catch (const std::exception&) {
  }
}
