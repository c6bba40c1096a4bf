#pragma once
// One extension's association in the registry's classes root: its type name,
// the type's description and its open command, split into the program and
// its parameters. Both programs use it to take the picture types over and to
// give them back.
//
// No caller shows the type's icons, and the desktop has no icon files to take
// them from, so the association carries none.

#include <cstdint>
#include <string>

#include "platform/core/component.h"

class TShellExt : public TComponent {
public:
  explicit TShellExt(TComponent* AOwner);

  // Carried along; never written.
  int32_t IconIndex() const { return iconIndex_; }
  void SetIconIndex(int32_t Value) { iconIndex_ = Value; }
  const std::string& ExtDescription() const { return extDescription_; }
  void SetExtDescription(const std::string& Value) { extDescription_ = Value; }
  const std::string& FileDescription() const { return fileDescription_; }
  void SetFileDescription(const std::string& Value) { fileDescription_ = Value; }
  // With its dot.
  const std::string& Extension() const { return extension_; }
  void SetExtension(const std::string& Value);
  const std::string& OpenWith() const { return openWith_; }
  // Taken only while OpenWithMe is off.
  void SetOpenWith(const std::string& Value);
  bool OpenWithMe() const { return openWithMe_; }
  // On: OpenWith becomes the running program.
  void SetOpenWithMe(bool Value);
  const std::string& ParamString() const { return paramString_; }
  void SetParamString(const std::string& Value) { paramString_ = Value; }

  // Writes the extension's type name, the type's description and the command
  // "program" "parameters", creating keys where missing. False when a write
  // failed; the keys written before it stay.
  bool WriteAssociation();
  // Reads the association of Extension. False when the extension has no type
  // name (a missing key reads as one without) or the registry failed.
  bool ReadAssociation();

private:
  int32_t iconIndex_ = 0;
  std::string extDescription_, fileDescription_, extension_, openWith_, paramString_;
  bool openWithMe_;
};

// The program and parameter parts of an open command: a program in quotes
// runs to the next quote and the parameters start after the character that
// follows it, every quote taken out; otherwise the program runs to the first
// blank and the parameters are the rest as it stands.
void SplitOpenCommand(const std::string& Command, std::string& Program, std::string& Parameters);
