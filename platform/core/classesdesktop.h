#pragma once
// The desktop's layer of the classes root. Reads see the hive first; a key
// the hive lacks is answered, read-only, from the desktop's own defaults: an
// extension by the default application of its MIME type, a type name by the
// application's desktop entry (its Name and its open command). Writes stay in
// the hive, and an association written there is also made the desktop's
// default, through an entry of ours where the application has none.

#include <string>
#include <vector>

#include "platform/core/hive.h"

// Adds the top-level key Name to ClassesRoot as the desktop defines it; false
// when the desktop knows no such extension or type.
bool AddDesktopClass(THiveKey& ClassesRoot, const std::string& Name);

// After a value was written at Path below the classes root of Hive: makes
// each association that write completed the desktop's default for its MIME
// type. Failures are passed over; the hive stays what counts.
void PublishClassesWrite(const THive& Hive, const std::vector<std::string>& Path);

// After the extension Ext left the classes root of Hive: unless another
// extension there still names a type for Ext's MIME type, the default we made
// for it goes from the user's mimeapps.list and our entries stop offering the
// type (an entry left offering none goes), so that the desktop's own default
// answers again. Failures are passed over.
void PublishClassesDelete(const THive& Hive, const std::string& Ext);

// Whether the association of the extension Ext is the user's own choice: a
// key of the hive, or a default the user's own mimeapps.list names for its
// MIME type (other than an entry of ours). One the desktop answers from its
// system-wide lists, or none at all, is not.
bool UserChoseAssociation(const std::string& Ext);
