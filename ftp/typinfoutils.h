#pragma once
// An object's published properties kept in the registry under
// HKEY_CURRENT_USER\Key: integers and enumerations as decimal text,
// strings as they are, an object property as a subkey named after it (the
// top level is the key itself); "Name", "Tag" and other kinds are left out.

#include <string>

class TObject;

void WritePropsToRegistry(TObject& Object, const std::string& Key);
// Missing values read as 0 and "" (an ordinal outside its type's range as 0).
void ReadPropsFromRegistry(const std::string& Key, TObject& Object);
