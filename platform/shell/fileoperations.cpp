/*
 * Carries out copies, moves, links and deletions, asking the user about conflicts and reporting
 * failures as they happen. TransferItems and DeleteItems each create one TFileOperation for the
 * whole list, so a Yes to All, a cancel and the first error carry over from item to item. Transfer
 * checks an item and picks its target name, then Copy or Move recurses through Entries. Move tries
 * a rename first and falls back to MoveAcross between file systems. The recursive steps return
 * true only when the whole item was done, and a move removes a source folder only on that answer.
 */
#include "platform/shell/fileoperations.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <functional>

#include "platform/core/paths.h"
#include "platform/core/sysutils.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/shell/itemrecord.h"
#include "platform/shell/renamenoreplace.h"
#include "platform/shell/shellerrors.h"
#include "platform/shell/shellplaces.h"
#include "platform/shell/trash.h"
#include "platform/shell/volumes.h"

namespace {

constexpr size_t kCopyChunk = 1 << 20;
constexpr int kMostNames = 10000;

std::string RealPathOrEmpty(const std::string& Path) {
  char* resolved = realpath(Path.c_str(), nullptr);
  std::string real = resolved ? resolved : std::string();
  free(resolved);
  return real;
}

// Error is 0 on success. After a read error the names found so far are still returned, so callers
// must look at Error as well.
std::vector<std::string> EntriesOf(const std::string& Folder, int& Error) {
  std::vector<std::string> names;
  DIR* dir = opendir(Folder.c_str());
  Error = dir ? 0 : errno;
  if (!dir) return names;
  errno = 0;
  while (const dirent* e = readdir(dir)) {
    const std::string name = e->d_name;
    if (name != "." && name != "..") names.push_back(name);
    // readdir returns null both at the end and on failure, and only errno tells them apart, so it
    // is cleared before each call.
    errno = 0;
  }
  Error = errno;
  closedir(dir);
  return names;
}

// The first name Candidate(1), Candidate(2)... that Folder does not hold.
std::string FreeName(const std::string& Folder, const std::function<std::string(int)>& Candidate) {
  for (int n = 1; n < kMostNames; ++n) {
    const std::string name = Candidate(n);
    struct stat st {};
    if (lstat(JoinPath(Folder, name).c_str(), &st) != 0 && errno == ENOENT) return name;
  }
  return {};
}

// Failures are ignored here: the contents are already in place, and mode and times are kept as far
// as the file system allows.
void KeepModeAndTime(const std::string& Path, const struct stat& Source) {
  chmod(Path.c_str(), Source.st_mode & 07777);
  const timespec times[2] = {Source.st_atim, Source.st_mtim};
  utimensat(AT_FDCWD, Path.c_str(), times, 0);
}

int CopyBytes(int From, int To) {
  std::vector<char> buffer(kCopyChunk);
  for (;;) {
    const ssize_t got = read(From, buffer.data(), buffer.size());
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    // write may accept fewer bytes than asked for, so the rest is offered again from where it
    // stopped. A result of 0 becomes EIO, which prevents an endless loop.
    for (ssize_t done = 0; done < got;) {
      const ssize_t put = write(To, buffer.data() + done, static_cast<size_t>(got - done));
      if (put < 0 && errno == EINTR) continue;
      if (put <= 0) return put < 0 ? errno : EIO;
      done += put;
    }
  }
}

// A regular file, link or special file copied to Target under a temporary
// name, then given Target's name (over an existing one only with Replace).
int CopyLeaf(const std::string& Source, const struct stat& St, const std::string& Target, bool Replace) {
  // The temporary file sits in the target's own folder, so the final rename stays on one file
  // system and cannot leave a half-written file under the target's name.
  std::string temp = ExtractFileDir(Target) + "/.lumora-copy-XXXXXX";
  const int out = mkostemp(temp.data(), O_CLOEXEC);
  if (out < 0) return errno;
  int error = 0;
  if (S_ISREG(St.st_mode)) {
    const int in = open(Source.c_str(), O_RDONLY | O_CLOEXEC);
    error = in < 0 ? errno : CopyBytes(in, out);
    if (in >= 0) close(in);
    if (!error && fchmod(out, St.st_mode & 07777) != 0) error = errno;
    // The times are set after the last write, which would otherwise change the modification time
    // again.
    const timespec times[2] = {St.st_atim, St.st_mtim};
    if (!error && futimens(out, times) != 0) error = errno;
    // Some file systems report a failed write only on close, so its result counts too, unless an
    // earlier error is already held.
    if (close(out) != 0 && !error) error = errno;
  } else {
    // mkostemp made a regular file only to find an unused name; symlink and mknod need that name
    // to be free.
    close(out);
    unlink(temp.c_str());
    if (S_ISLNK(St.st_mode)) {
      // Some links, such as those in /proc, report size 0, hence the 4096 fallback. readlink adds
      // no terminator, so the string is cut to the length it returns.
      std::string target(static_cast<size_t>(St.st_size > 0 ? St.st_size : 4096) + 1, '\0');
      const ssize_t n = readlink(Source.c_str(), target.data(), target.size());
      if (n < 0) return errno;
      target.resize(static_cast<size_t>(n));
      if (symlink(target.c_str(), temp.c_str()) != 0) return errno;
    } else if (mknod(temp.c_str(), St.st_mode, St.st_rdev) != 0) {
      return errno;
    } else {
      KeepModeAndTime(temp, St);
    }
  }
  // Without Replace, a target that has appeared since the caller looked makes the rename fail
  // instead of being overwritten.
  if (!error) error = Replace ? (rename(temp.c_str(), Target.c_str()) == 0 ? 0 : errno) : RenameNoReplace(temp, Target);
  if (error) unlink(temp.c_str());
  return error;
}

// lstat keeps a link to a folder from being followed: the link itself is unlinked. After a failure
// the remaining entries are still removed, the first error is returned and the folder stays.
int RemoveTree(const std::string& Path) {
  struct stat st {};
  if (lstat(Path.c_str(), &st) != 0) return errno;
  if (!S_ISDIR(st.st_mode)) return unlink(Path.c_str()) == 0 ? 0 : errno;
  int error = 0;
  for (const std::string& name : EntriesOf(Path, error))
    if (const int e = RemoveTree(JoinPath(Path, name)); e && !error) error = e;
  if (error) return error;
  return rmdir(Path.c_str()) == 0 ? 0 : errno;
}

const char* Verb(TFileAction Action) {
  switch (Action) {
    case TFileAction::Copy: return "copy";
    case TFileAction::Move: return "move";
    default: return "link";
  }
}

const char* ErrorCaption(TFileAction Action) {
  switch (Action) {
    case TFileAction::Copy: return "Error Copying File or Folder";
    case TFileAction::Move: return "Error Moving File or Folder";
    default: return "Error Creating Link";
  }
}

// One run of TransferItems or DeleteItems: the answers given so far and the result.
class TFileOperation {
public:
  TFileOperation(HWND Owner, TFileAction Action) : owner_(Owner), action_(Action) {}

  // A cancel outranks a failure, and a failure outranks a skipped item.
  HRESULT Result() const { return cancelled_ ? kCancelled : (FAILED(result_) ? result_ : (skipped_ ? S_FALSE : S_OK)); }
  bool Cancelled() const { return cancelled_; }

  void Transfer(const std::string& Source, const std::string& TargetFolder);
  void Delete(const std::string& Path, bool Permanently);

private:
  enum class TAnswer { Yes, No, Cancel };

  void Fail(const std::string& Text, HRESULT Error, const char* Caption);
  void FailErrno(const std::string& Path, int Error) {
    Fail(Format("Cannot %s '%s': %s", Verb(action_), ExtractFileName(Path), SysErrorMessage(Error)),
         HResultFromErrno(Error), ErrorCaption(action_));
  }
  TAnswer AskReplace(const std::string& Target, bool Folder);
  // Whether an item may take Target's place: no kind changes, and the user's word.
  bool MayReplace(const std::string& Source, const struct stat& St, const std::string& Target,
                  const struct stat& Existing);

  bool Copy(const std::string& Source, const std::string& Target);
  bool Move(const std::string& Source, const std::string& Target);
  // Each entry of the folder Source into the folder Target with Step.
  bool Entries(const std::string& Source, const std::string& Target,
               bool (TFileOperation::*Step)(const std::string&, const std::string&));
  bool MoveAcross(const std::string& Source, const struct stat& St, const std::string& Target, bool Replace);

  HWND owner_;
  TFileAction action_;
  // yesToAll_ answers later questions about files and folders alike, for the rest of the run.
  bool yesToAll_ = false, cancelled_ = false, skipped_ = false;
  // The number of existing folders being merged into at the current depth of recursion; above 0,
  // MayReplace no longer asks about folders.
  int merging_ = 0;
  HRESULT result_ = S_OK;
};

// Every failure gets a box, but only the first one's code is kept for Result.
void TFileOperation::Fail(const std::string& Text, HRESULT Error, const char* Caption) {
  if (SUCCEEDED(result_)) result_ = Error;
  MessageBox(owner_, Text, Caption, MB_OK | MB_ICONERROR);
}

TFileOperation::TAnswer TFileOperation::AskReplace(const std::string& Target, bool Folder) {
  if (yesToAll_) return TAnswer::Yes;
  const std::string name = ExtractFileName(Target);
  const std::string text =
      Folder ? Format("This folder already contains a folder named '%s'.\n\nWould you like to merge the folders, "
                      "replacing files of the same names?", name)
             : Format("This folder already contains a file named '%s'.\n\nWould you like to replace it?", name);
  switch (MessageBox(owner_, text, Folder ? "Confirm Folder Replace" : "Confirm File Replace",
                     MB_YESALLNOCANCEL | MB_ICONWARNING)) {
    case IDYESTOALL: yesToAll_ = true; return TAnswer::Yes;
    case IDYES: return TAnswer::Yes;
    case IDNO: return TAnswer::No;
    default: return TAnswer::Cancel;
  }
}

// A false return has already been accounted for, as a failure, a skip or a cancel, so callers just
// return false without reporting again.
bool TFileOperation::MayReplace(const std::string& Source, const struct stat& St, const std::string& Target,
                                const struct stat& Existing) {
  const bool folder = S_ISDIR(St.st_mode);
  if (folder != S_ISDIR(Existing.st_mode)) {
    Fail(Format("Cannot %s '%s': the destination already holds a %s of that name.", Verb(action_),
                ExtractFileName(Source), folder ? "file" : "folder"),
         HRESULT_FROM_WIN32(ERROR_ALREADY_EXISTS), ErrorCaption(action_));
    return false;
  }
  // Inside folders being merged, folders merge without another question.
  if (folder && merging_ > 0) return true;
  switch (AskReplace(Target, folder)) {
    case TAnswer::Yes: return true;
    case TAnswer::No: skipped_ = true; return false;
    default: cancelled_ = true; return false;
  }
}

// Goes on after an entry that fails or is skipped, and stops only on a cancel. The names are read
// in full beforehand, so moving entries away does not disturb the listing.
bool TFileOperation::Entries(const std::string& Source, const std::string& Target,
                             bool (TFileOperation::*Step)(const std::string&, const std::string&)) {
  int error = 0;
  const std::vector<std::string> names = EntriesOf(Source, error);
  if (error) {
    FailErrno(Source, error);
    return false;
  }
  bool all = true;
  for (const std::string& name : names) {
    if (cancelled_) return false;
    if (!(this->*Step)(JoinPath(Source, name), JoinPath(Target, name))) all = false;
  }
  return all;
}

bool TFileOperation::Copy(const std::string& Source, const std::string& Target) {
  struct stat st {}, existing {};
  if (lstat(Source.c_str(), &st) != 0) {
    FailErrno(Source, errno);
    return false;
  }
  const bool exists = lstat(Target.c_str(), &existing) == 0;
  if (exists && !MayReplace(Source, st, Target, existing)) return false;
  if (!S_ISDIR(st.st_mode)) {
    const int error = CopyLeaf(Source, st, Target, exists);
    if (error) FailErrno(Source, error);
    return error == 0;
  }
  // The new folder starts with owner-only access so that it can be filled even when the source is
  // read-only; the source's mode and times follow at the end, since adding entries changes the
  // folder's modification time.
  if (!exists && mkdir(Target.c_str(), 0700) != 0) {
    FailErrno(Source, errno);
    return false;
  }
  // Adds 1 only for a folder that already existed. Merging A into an existing A asks once; an
  // existing A/B is then merged without a question, while files inside still ask.
  merging_ += exists;
  const bool all = Entries(Source, Target, &TFileOperation::Copy);
  merging_ -= exists;
  if (!exists) KeepModeAndTime(Target, st);
  return all;
}

bool TFileOperation::MoveAcross(const std::string& Source, const struct stat& St, const std::string& Target,
                                bool Replace) {
  if (!S_ISDIR(St.st_mode)) {
    int error = CopyLeaf(Source, St, Target, Replace);
    // The copy is whole: only now may the source go.
    if (!error && unlink(Source.c_str()) != 0) error = errno;
    if (error) FailErrno(Source, error);
    return error == 0;
  }
  if (!Replace && mkdir(Target.c_str(), 0700) != 0) {
    FailErrno(Source, errno);
    return false;
  }
  // Each entry goes through Move again, whose rename fails with EXDEV and leads back here, so
  // every file is copied and then removed before the next one starts.
  const bool all = Entries(Source, Target, &TFileOperation::Move);
  if (!Replace) KeepModeAndTime(Target, St);
  // Entries skipped or failed stay where they are, and their folder with them.
  if (all && rmdir(Source.c_str()) != 0) FailErrno(Source, errno);
  return all;
}

bool TFileOperation::Move(const std::string& Source, const std::string& Target) {
  struct stat st {}, existing {};
  if (lstat(Source.c_str(), &st) != 0) {
    FailErrno(Source, errno);
    return false;
  }
  bool exists = lstat(Target.c_str(), &existing) == 0;
  if (!exists) {
    // A rename moves a whole folder tree in one step, without visiting its entries.
    const int error = RenameNoReplace(Source, Target);
    if (error == 0) return true;
    if (error == EXDEV) return MoveAcross(Source, st, Target, false);
    // EEXIST means the target appeared after the lstat above. It is examined again and handled as
    // an ordinary conflict, with the user's consent.
    if (error != EEXIST || lstat(Target.c_str(), &existing) != 0) {
      FailErrno(Source, error);
      return false;
    }
    exists = true;
  }
  if (!MayReplace(Source, st, Target, existing)) return false;
  if (S_ISDIR(st.st_mode)) {
    ++merging_;
    const bool all = Entries(Source, Target, &TFileOperation::Move);
    --merging_;
    if (all && rmdir(Source.c_str()) != 0) FailErrno(Source, errno);
    return all;
  }
  if (rename(Source.c_str(), Target.c_str()) == 0) return true;
  if (errno == EXDEV) return MoveAcross(Source, st, Target, true);
  FailErrno(Source, errno);
  return false;
}

// "photo.jpg" gives "photo (copy).jpg", then "photo (copy 2).jpg". A folder's name is never split,
// so "v1.2" gives "v1.2 (copy)", and a leading dot starts no extension, so ".profile" gives
// ".profile (copy)".
std::string CopyName(const std::string& Name, bool Folder, int N) {
  const size_t dot = Folder ? std::string::npos : Name.rfind('.');
  const bool hasExt = dot != std::string::npos && dot > 0;
  const std::string stem = hasExt ? Name.substr(0, dot) : Name, ext = hasExt ? Name.substr(dot) : std::string();
  return stem + (N == 1 ? " (copy)" : " (copy " + std::to_string(N) + ")") + ext;
}

void TFileOperation::Transfer(const std::string& Given, const std::string& TargetFolder) {
  const std::string source = NormalizePath(Given);
  struct stat st {};
  if (source.empty() || lstat(source.c_str(), &st) != 0) {
    FailErrno(Given, source.empty() ? EINVAL : errno);
    return;
  }
  const std::string name = ExtractFileName(source);
  // Both folders are resolved through their links, so one folder reached by two paths compares as
  // the same. The item itself is not resolved: a link is transferred as a link.
  const std::string folder = RealPathOrEmpty(TargetFolder);
  const std::string sourceFolder = RealPathOrEmpty(ExtractFileDir(source));
  const bool isFolder = S_ISDIR(st.st_mode);
  if (folder.empty()) {
    FailErrno(TargetFolder, ENOENT);
    return;
  }
  // Copying a folder into its own subtree would keep meeting its own output. A link to a folder is
  // no folder here, because st comes from lstat.
  if (isFolder && action_ != TFileAction::Link && PathIsBelow(folder, RealPathOrEmpty(source))) {
    Fail(Format("Cannot %s '%s': the destination folder is the folder itself or lies inside it.", Verb(action_), name),
         HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), ErrorCaption(action_));
    return;
  }
  const bool sameFolder = folder == sourceFolder;
  switch (action_) {
    case TFileAction::Move:
      if (!sameFolder) Move(source, JoinPath(folder, name));
      return;
    case TFileAction::Copy: {
      const std::string target =
          sameFolder ? FreeName(folder, [&](int n) { return CopyName(name, isFolder, n); }) : name;
      if (target.empty()) FailErrno(source, EEXIST);
      else Copy(source, JoinPath(folder, target));
      return;
    }
    case TFileAction::Link: {
      // In another folder the names tried are "x", "Link to x", "Link to x (2)". In the item's own
      // folder "x" is taken by the item, so the first try is already "Link to x".
      const std::string link = FreeName(folder, [&](int n) {
        if (n == 1 && !sameFolder) return name;
        return "Link to " + name + (n <= 2 ? std::string() : " (" + std::to_string(n - 1) + ")");
      });
      if (link.empty()) FailErrno(source, EEXIST);
      else if (symlink(source.c_str(), JoinPath(folder, link).c_str()) != 0) FailErrno(source, errno);
      return;
    }
  }
}

void TFileOperation::Delete(const std::string& Path, bool Permanently) {
  const std::string name = ExtractFileName(Path);
  const char* caption = "Error Deleting File or Folder";
  if (!Permanently) {
    const int error = MoveToTrash(Path);
    if (error == 0) return;
    // The cases differ in what follows: EINVAL and other errors end this item with a box, and only
    // ENOTSUP, no trash for the item, leads to the offer to delete it for good.
    if (error == EINVAL) {
      Fail(Format("Cannot move '%s' to the Trash: the Trash lies inside it.", name),
           HRESULT_FROM_WIN32(ERROR_INVALID_PARAMETER), caption);
      return;
    }
    if (error != ENOTSUP) {
      Fail(Format("Cannot move '%s' to the Trash: %s", name, SysErrorMessage(error)), HResultFromErrno(error), caption);
      return;
    }
    const int answer = MessageBox(owner_, Format("'%s' cannot be moved to the Trash.\n\nDo you want to delete it permanently?", name),
                                  "Confirm File Delete", MB_YESNOCANCEL | MB_ICONWARNING);
    // A cancel also sets skipped_, but Result looks at cancelled_ first. DeleteItems then leaves
    // the remaining paths alone.
    if (answer == IDCANCEL) cancelled_ = true;
    if (answer != IDYES) {
      skipped_ = true;
      return;
    }
  }
  if (const int error = RemoveTree(Path))
    Fail(Format("Cannot delete '%s': %s", name, SysErrorMessage(error)), HResultFromErrno(error), caption);
}

}  // namespace

HRESULT TransferItems(HWND Owner, TFileAction Action, const std::vector<std::string>& Sources,
                      const std::string& TargetFolder) {
  TFileOperation operation(Owner, Action);
  for (const std::string& source : Sources) {
    if (operation.Cancelled()) break;
    operation.Transfer(source, TargetFolder);
  }
  return operation.Result();
}

HRESULT DeleteItems(HWND Owner, const std::vector<std::string>& Paths, bool Permanently) {
  TFileOperation operation(Owner, TFileAction::Move);
  for (const std::string& path : Paths) {
    if (operation.Cancelled()) break;
    operation.Delete(path, Permanently);
  }
  return operation.Result();
}

// lstat looks at the item itself, even if it is a link, while stat follows a linked folder to the
// place where entries would land. False if either cannot be examined.
bool SameFileSystem(const std::string& Item, const std::string& Folder) {
  struct stat a {}, b {};
  return lstat(Item.c_str(), &a) == 0 && stat(Folder.c_str(), &b) == 0 && a.st_dev == b.st_dev;
}
