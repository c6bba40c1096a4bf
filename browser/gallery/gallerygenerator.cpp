/*
 * Turns a list of pictures into a folder of thumbnails, picture copies and linked pages.
 * GenerateGallery sorts the files, works out the layout and has each page's lines built; the cell
 * callback makes the thumbnail and the copy for one picture and returns its page content.
 * Thumbnail names come from an object that lives for the whole run, so they stay distinct across
 * pages.
 */
#include "browser/gallery/gallerygenerator.h"

#include <sys/stat.h>

#include <algorithm>
#include <set>

#include "browser/gallery/gallerypicture.h"
#include "imaging/views/raster.h"
#include "platform/core/exceptions.h"
#include "platform/core/filemove.h"
#include "platform/core/paths.h"
#include "platform/core/streams.h"
#include "platform/core/sysutils.h"

namespace {

// Device and inode together identify a file whatever path leads to it, so links and other
// spellings of a name compare equal.
struct TFileId {
  dev_t Device;
  ino_t Inode;
  bool operator==(const TFileId&) const = default;
};

std::optional<TFileId> FileIdOf(const std::string& Path) {
  struct stat st;
  if (::stat(Path.c_str(), &st) != 0) return std::nullopt;
  return TFileId{st.st_dev, st.st_ino};
}

int64_t FileSizeOf(const std::string& Path) {
  struct stat st;
  return ::stat(Path.c_str(), &st) == 0 ? st.st_size : 0;
}

// Thumbnail names that never land on a picture of the gallery, on a name its
// pages link as a picture, or on a thumbnail made before in the same run.
class TThumbnailNames {
public:
  TThumbnailNames(const std::vector<std::string>& Sources, const std::string& Out) {
    for (const std::string& source : Sources) {
      // The pictures are copied to these paths later, so they are taken before any copy exists. A
      // source that cannot be found is guarded by this name alone.
      taken_.insert(Out + ExtractFileName(source));
      if (auto id = FileIdOf(source)) sources_.push_back(*id);
    }
  }

  // cat.bmp and cat.gif both ask for tn_cat.jpg, so the second gets tn_cat_2.jpg. A thumbnail left
  // on disk by an earlier run does not count as taken, so a repeated run can use the same names.
  std::string For(const std::string& Name, const std::string& Out, const TGallerySettings& Settings) {
    const std::string stem = "tn_" + ChangeFileExt(Name, "");
    const std::string ext = Settings.FormatGIF ? ".gif" : ".jpg";
    for (int k = 1;; ++k) {
      std::string name = stem + (k == 1 ? "" : "_" + IntToStr(k)) + ext;
      // Lowercased before the check, so that the name tested is the name used.
      if (Settings.LowercaseNames) name = LowerCase(name);
      const std::string path = Out + name;
      if (Taken(path)) continue;
      taken_.insert(path);
      return path;
    }
  }

private:
  bool Taken(const std::string& Path) const {
    if (taken_.contains(Path)) return true;
    const auto id = FileIdOf(Path);
    return id && std::ranges::find(sources_, *id) != sources_.end();
  }

  std::set<std::string> taken_;
  std::vector<TFileId> sources_;
};

void WritePage(const std::string& Path, const std::vector<std::string>& Lines) {
  std::string text;
  for (const std::string& line : Lines) text += line + "\r\n";
  TFileStream stream(Path, fmCreate);
  stream.WriteBuffer(text.data(), static_cast<int64_t>(text.size()));
}

}  // namespace

TGalleryOutput GenerateGallery(TRaster& Raster, std::vector<std::string> Files, const TGallerySettings& Settings,
                               const TGalleryEvents& Events) {
  if (!FolderExists(Settings.OutputFolder))
    throw EFCreateError("The output folder does not exist: " + Settings.OutputFolder);
  // Sorts the function's own copy. Paths that compare equal without regard to case keep the order
  // they were given in.
  std::ranges::stable_sort(Files, [](const std::string& A, const std::string& B) { return CompareText(A, B) < 0; });
  const int count = static_cast<int>(Files.size());
  const std::string out = IncludeTrailingSlash(Settings.OutputFolder);
  // Passes the last index, not the count: 5 files give 4, and an empty list gives 0.
  if (Events.OnStart) Events.OnStart(count > 0 ? count - 1 : 0);

  TGalleryOutput output;
  TThumbnailNames thumbnails(Files, out);
  const auto cell = [&](int Index) {
    const std::string& source = Files[static_cast<size_t>(Index)];
    const std::string name = ExtractFileName(source);
    const std::string thumbnail = thumbnails.For(name, out, Settings);
    if (Events.OnStatus) Events.OnStatus("Processing: " + source);
    const TSize size = LoadGalleryPicture(Raster, source, Settings.ThumbWidth, Settings.ThumbHeight);
    // Checked before anything is saved, so an unknown picture leaves no thumbnail behind.
    if (Raster.Params().FileType == FileKind::None)
      throw EInvalidGraphic("Unknown picture file extension (" + LowerCaseFileExt(source) + "): " + source);
    const TGalleryCell facts{name, ExtractFileName(thumbnail), FileSizeOf(source), size.cx, size.cy};
    FitThumbnail(Raster.Bitmap(), size, Settings.ThumbWidth, Settings.ThumbHeight);
    if (Settings.FormatGIF) {
      Raster.SaveGIFFile(thumbnail);
    } else {
      Raster.Params().JpegQuality = Settings.JpegQuality;
      Raster.SaveJPEGFile(thumbnail);
    }
    output.Written.push_back(thumbnail);
    std::string error;
    switch (CopyFileToNewName(source, out + name, error)) {
      case TCopyResult::Copied: output.Written.push_back(out + name); break;
      // Accepted, as when the gallery is made in the pictures' own folder. The file is left out of
      // Written, which lists only what this run wrote.
      case TCopyResult::TargetExists: break;
      case TCopyResult::Failed: throw EFCreateError("Cannot copy the picture " + source + ": " + error);
    }
    return CellContent(Settings, facts);
  };

  const TGalleryLayout layout = GalleryLayout(Settings, count);
  // Lives outside the loop so that each page goes on from where the one before stopped; PageLines
  // is left to advance it.
  int next = 0;
  for (int page = 1; page <= layout.Pages; ++page) {
    const std::vector<std::string> lines = PageLines(Settings, layout, page, next, count, cell, Events.OnStep);
    const std::string path = out + PageName(Settings, page, layout.Pages);
    WritePage(path, lines);
    output.Written.push_back(path);
    if (page == 1) output.FirstPage = path;
  }
  return output;
}
