/*
 * Lets dragged items be dropped on a folder, which transfers them, or on a program, which is
 * started with them. The base class handles the drag calls: it extracts the paths from the data
 * object, asks the derived class's Choose for an effect, and on a drop hands that effect to
 * Perform. Choose is asked on entering, on each move and again at the drop, so it must change
 * nothing. The folder target settles its effect with ChooseDropEffect from the keys and the
 * source's allowed effects; the program target takes copies only.
 */
#include "platform/shell/folderdroptarget.h"

#include <sys/stat.h>

#include "platform/core/comobject.h"
#include "platform/core/commandline.h"
#include "platform/gui/controls/popupmenu.h"
#include "platform/gui/system/shellexecute.h"
#include "platform/gui/system/transferformats.h"
#include "platform/shell/fileoperations.h"
#include "platform/shell/idlist.h"
#include "platform/shell/idlistarray.h"
#include "platform/shell/shellapi.h"
#include "platform/shell/volumes.h"

namespace {

constexpr uint32_t kEffects = DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK;
// A bit outside kEffects, so masking the menu's answer turns Cancel into no effect.
constexpr UINT kCancelCommand = 8;

// Reference counting and the data object of the drag under way.
class TDropTargetBase : public TComObject<IDropTarget, IID_IDropTarget> {
public:
  HRESULT DragEnter(IDataObject* Data, uint32_t Keys, TPoint, uint32_t* Effect) override {
    if (!Effect) return E_INVALIDARG;
    Forget();
    if (Data) Data->AddRef();
    // The reference taken above is held until Forget, which the next enter, leave, drop or the
    // destructor calls.
    data_ = Data;
    paths_ = DataObjectPaths(Data);
    *Effect = Choose(Keys, *Effect);
    return S_OK;
  }
  // Uses the paths gathered on entering; without a held data object, as after DragLeave, nothing
  // can be dropped.
  HRESULT DragOver(uint32_t Keys, TPoint, uint32_t* Effect) override {
    if (!Effect) return E_INVALIDARG;
    *Effect = data_ ? Choose(Keys, *Effect) : DROPEFFECT_NONE;
    return S_OK;
  }
  HRESULT DragLeave() override {
    Forget();
    return S_OK;
  }
  HRESULT Drop(IDataObject* Data, uint32_t Keys, TPoint At, uint32_t* Effect) override {
    if (!Effect) return E_INVALIDARG;
    Forget();
    // The paths are read again from the object being dropped, so a drop does not depend on an
    // earlier DragEnter.
    paths_ = DataObjectPaths(Data);
    // On entry *Effect holds what the source allows; it goes to Perform unchanged because the drop
    // menu may offer more than the chosen effect.
    const uint32_t effect = Choose(Keys, *Effect);
    *Effect = effect == DROPEFFECT_NONE ? effect : Perform(effect, Keys, *Effect, At);
    paths_.clear();
    return S_OK;
  }

protected:
  virtual ~TDropTargetBase() { Forget(); }
  // What a drop with these keys would do; none when it cannot take the items.
  virtual uint32_t Choose(uint32_t Keys, uint32_t Allowed) const = 0;
  virtual uint32_t Perform(uint32_t Effect, uint32_t Keys, uint32_t Allowed, TPoint At) = 0;

  std::vector<std::string> paths_;

private:
  void Forget() {
    if (data_) data_->Release();
    data_ = nullptr;
  }

  IDataObject* data_ = nullptr;
};

// Resolves links and dots so that paths can be compared; a path that cannot be resolved is used as
// given. realpath allocates the result, hence the free, which accepts null.
std::string RealPathOf(const std::string& Path) {
  char* resolved = realpath(Path.c_str(), nullptr);
  std::string real = resolved ? resolved : Path;
  free(resolved);
  return real;
}

// folder_ keeps the path as given for transfers, while real_ is its resolved form for the test
// against dropping a folder into itself.
class TFolderDropTarget final : public TDropTargetBase {
public:
  explicit TFolderDropTarget(std::string Folder) : folder_(std::move(Folder)), real_(RealPathOf(folder_)) {}

protected:
  uint32_t Choose(uint32_t Keys, uint32_t Allowed) const override {
    // This also guards paths_[0] below.
    if (paths_.empty()) return DROPEFFECT_NONE;
    // One unsuitable item refuses the whole drop: /a cannot go onto /a/b, even among other items.
    // lstat does not follow links, so a link to a folder above may still be dropped.
    for (const std::string& path : paths_) {
      struct stat st {};
      // A folder does not go into itself.
      if (lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && PathIsBelow(real_, RealPathOf(path)))
        return DROPEFFECT_NONE;
    }
    // The first path alone decides whether moving or copying is the default for the whole drag.
    return ChooseDropEffect(Keys, Allowed, SameFileSystem(paths_[0], folder_));
  }

  uint32_t Perform(uint32_t Effect, uint32_t Keys, uint32_t Allowed, TPoint At) override {
    // The menu's answer replaces the effect picked from the keys; 0 from Cancel ends in the
    // default case below and nothing is transferred.
    if (Keys & MK_RBUTTON) Effect = AskDropMenu(Effect, Allowed, At);
    TFileAction action = TFileAction::Copy;
    switch (Effect) {
      case DROPEFFECT_COPY: break;
      case DROPEFFECT_MOVE: action = TFileAction::Move; break;
      case DROPEFFECT_LINK: action = TFileAction::Link; break;
      default: return DROPEFFECT_NONE;
    }
    return SUCCEEDED(TransferItems(0, action, paths_, folder_)) ? Effect : DROPEFFECT_NONE;
  }

private:
  // The shell's drop menu: the choice of the keys is its default item.
  static uint32_t AskDropMenu(uint32_t Default, uint32_t Allowed, TPoint At) {
    const HMENU menu = CreatePopupMenu();
    // The effects serve as the command numbers, so the chosen command is the effect itself.
    const std::pair<uint32_t, const char*> entries[] = {
        {DROPEFFECT_COPY, "&Copy Here"}, {DROPEFFECT_MOVE, "&Move Here"}, {DROPEFFECT_LINK, "Create &Link Here"}};
    for (const auto& [effect, text] : entries)
      if (Allowed & effect) AppendMenu(menu, MF_STRING, effect, text);
    AppendMenu(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenu(menu, MF_STRING, kCancelCommand, "Cancel");
    SetMenuDefaultItem(menu, Default, 0);
    const int chosen = TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON, At.X, At.Y, 0, 0);
    DestroyMenu(menu);
    // TPM_RETURNCMD makes the menu return the command, or 0 when it is dismissed; the masks leave
    // only an allowed effect.
    return static_cast<uint32_t>(chosen) & Allowed & kEffects;
  }

  std::string folder_, real_;
};

class TProgramDropTarget final : public TDropTargetBase {
public:
  explicit TProgramDropTarget(std::vector<std::string> Command) : command_(std::move(Command)) {}

protected:
  uint32_t Choose(uint32_t, uint32_t Allowed) const override {
    return paths_.empty() || command_.empty() ? DROPEFFECT_NONE : Allowed & DROPEFFECT_COPY;
  }
  uint32_t Perform(uint32_t Effect, uint32_t, uint32_t, TPoint) override {
    std::string parameters;
    // The entry's own arguments come before the dropped paths. Each is quoted separately because
    // ShellExecute takes them as one string. command_[0] exists here, since Choose refuses an
    // empty command and Drop then skips Perform.
    for (size_t i = 1; i < command_.size(); ++i) parameters += QuoteArgument(command_[i]) + " ";
    for (const std::string& path : paths_) parameters += QuoteArgument(path) + " ";
    // ShellExecute reports success by a value above 32.
    return ShellExecute(0, "open", command_[0], parameters, "", SW_SHOWNORMAL) > 32 ? Effect : DROPEFFECT_NONE;
  }

private:
  std::vector<std::string> command_;
};

}  // namespace

IDropTarget* NewFolderDropTarget(std::string Folder) { return new TFolderDropTarget(std::move(Folder)); }
IDropTarget* NewProgramDropTarget(std::vector<std::string> Command) { return new TProgramDropTarget(std::move(Command)); }

// Keys are strict: Ctrl on a source that forbids copying gives no effect rather than another one.
// Without keys the choice falls back, so on the same file system a source allowing copy and link
// gets a copy.
uint32_t ChooseDropEffect(uint32_t KeyState, uint32_t Allowed, bool SameFileSystem) {
  Allowed &= kEffects;
  const bool ctrl = KeyState & MK_CONTROL, shift = KeyState & MK_SHIFT;
  if ((KeyState & MK_ALT) || (ctrl && shift)) return Allowed & DROPEFFECT_LINK;
  if (ctrl) return Allowed & DROPEFFECT_COPY;
  if (shift) return Allowed & DROPEFFECT_MOVE;
  const uint32_t preferred = SameFileSystem ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
  const uint32_t other = SameFileSystem ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
  if (Allowed & preferred) return preferred;
  if (Allowed & other) return other;
  return Allowed & DROPEFFECT_LINK;
}

std::vector<std::string> DataObjectPaths(IDataObject* Data) {
  if (auto files = DataObjectFiles(Data)) return *files;
  std::vector<std::string> paths;
  auto block = DataObjectBlock(Data, ShellIdListClipboardFormat());
  auto array = block ? ParseShellIdListArray(block->data(), block->size()) : std::nullopt;
  if (!array) return paths;
  // The parent and item pointers borrow the bytes held in array, which must outlive them.
  const auto parent = reinterpret_cast<PCIDL>(array->parent.data());
  for (const std::vector<uint8_t>& bytes : array->items) {
    const auto item = reinterpret_cast<PCIDL>(bytes.data());
    if (ILIsEmpty(item)) continue;
    // Items are relative to the parent, so they are joined to it before a path is sought; those
    // without a path are left out.
    TOwnedPidl full(ILCombine(parent, item));
    std::string path;
    if (full && SHGetPathFromIDList(full.get(), path)) paths.push_back(path);
  }
  return paths;
}
