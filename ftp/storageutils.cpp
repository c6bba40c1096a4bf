/*
 * Moves a component's properties between memory and the registry or a stream file. The file class
 * works through a memory stream, so the file is read whole before the component is touched, and
 * the new content is complete before the disk is. Load and Save share the file name: once Load has
 * cleared it, Save does nothing.
 */
#include "ftp/storageutils.h"

#include <sys/stat.h>

#include "ftp/typinfoutils.h"
#include "platform/core/component.h"
#include "platform/core/componentstream.h"
#include "platform/core/exceptions.h"
#include "platform/core/lockedfile.h"
#include "platform/core/programfolders.h"
#include "platform/core/streams.h"

namespace {

// Settings are a few hundred bytes: anything this large is not ours.
constexpr off_t kMaxSettingsFile = 1 << 20;

// Only a regular file counts; for a folder or a missing path, size is left alone.
bool Exists(const std::string& path, off_t& size) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  size = st.st_size;
  return true;
}

}  // namespace

void TStorageReg::Save(TComponent& Object) { WritePropsToRegistry(Object, key_); }

bool TStorageReg::Load(TComponent& Object) {
  try {
    ReadPropsFromRegistry(key_, Object);
    return true;
  } catch (const ERegistryException&) {
    return false;
  }
}

bool TStorageCfg::Load(TComponent& Object) {
  off_t size = 0;
  std::string from = fileName_;
  if (!Exists(from, size)) {
    from = ProgramFolder() + "DefaultPro.dat";
    if (!Exists(from, size)) return false;
  }
  std::string bytes;
  try {
    // The size is tested first, so an oversized file is never read into memory.
    if (size > kMaxSettingsFile || ReadFileLocked(from, bytes) != TLockedRead::lrOk)
      throw EReadError("Settings file unreadable");
    TMemoryStream stream;
    stream.WriteBuffer(bytes.data(), static_cast<int64_t>(bytes.size()));
    stream.SetPosition(0);
    ReadComponent(stream, &Object);
    return true;
  } catch (const Exception&) {
    // Only a failure of the own file clears the name. When the defaults fail, the name stays and
    // the next Save can create the file.
    if (from == fileName_) fileName_.clear();
    return false;
  }
}

void TStorageCfg::Save(TComponent& Object) {
  if (fileName_.empty()) return;
  try {
    TMemoryStream stream;
    WriteComponent(stream, Object);
    const std::string bytes(reinterpret_cast<const char*>(stream.Memory()), static_cast<size_t>(stream.Size()));
    ReplaceFileLocked(fileName_, {}, [&](std::string& content, bool) {
      content = bytes;
      return true;
    });
  } catch (const Exception&) {
    // The settings stay as they were on disk.
  }
}
