#pragma once
// Remembering, taking over and giving back the associations of a list of
// extensions. What a take-over replaces is kept in an INI file, one section
// per extension (OpenWith, ExtDescription, FileDescription, ParamString), so
// that a restore can bring it back; where the user had chosen no handler of
// their own (the desktop answered of itself), the section says so instead
// (SystemDefault=1) and a restore removes the association. After each list
// operation the shell's icon size is stepped down and back so that it
// redraws the icons.

#include <cstdint>
#include <string>

#include "platform/core/component.h"
#include "platform/core/stringlist.h"

class TVQFileAssociate : public TComponent {
public:
  explicit TVQFileAssociate(TComponent* AOwner) : TComponent(AOwner) {}

  // The extensions to work on, each with its dot, lower case.
  TStringList Extensions;
  std::string IniFileName, OpenWith, ExtDescription, FileDescription, ParamString;
  int32_t IconIndex = 0;

  // Each does nothing at all for an empty list.
  // Remembers and then takes over each extension.
  void AssociateExtensions();
  // Gives each extension back what was remembered for it.
  void RestoreAssociations();
  void RememberExtensions();

  // Records Ext's handler when it has one other than OpenWith (names compared
  // ignoring case), or that the user had chosen none; true when it did.
  bool RememberExtension(const std::string& Ext);
  void AssociateExtension(const std::string& Ext);
  // Rewrites Ext's association with the remembered values, each empty or
  // missing one taken from the current association; false when Ext has none.
  // Where the user had chosen none, removes the association instead.
  bool RestoreExtension(const std::string& Ext);
  // "Shell Icon Size" of the user's window metrics one lower and back; a
  // missing or unreadable size counts as 32.
  void RefreshShellIcons();

private:
  bool HadNoChoiceOfItsOwn(const std::string& Ext) const;
};
