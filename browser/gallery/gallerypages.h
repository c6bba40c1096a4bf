#pragma once
// The text of a thumbnail gallery: its settings with the wizard's defaults,
// and the lines of its pages and cells. Names from the disk are escaped for
// HTML in the text and percent-encoded in addresses, so every name shows as
// itself and every link resolves; the heading and the comment are HTML as
// typed.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/graphics/colors.h"

enum TGalleryAlign { gaDefault, gaCenter, gaFullWidth };

struct TGallerySettings {
  std::string PagePrefix = "page";
  int Columns = 5, Rows = 5, Border = 0, Spacing = 2, Padding = 0;
  // None: the table gets no bgcolor.
  std::optional<TColor> TableColor;
  TGalleryAlign Align = gaCenter;
  bool OnePage = false, Centered = true;
  int ThumbWidth = 100, ThumbHeight = 100;
  bool FormatGIF = false;
  int JpegQuality = 65;
  bool LowercaseNames = true;
  bool ShowFileName = false, ShowFileExtension = false, ShowFileSize = false, ShowDimensions = false;
  std::string Extension = ".html", Target = "_blank";
  bool LinkThumbnail = true, LinkFileName = false, LinkText = false, NoBorder = true;
  std::string Heading = "My Pictures", Comment = "This is a comment that might describe the images.";
  std::string HomeUrl, OutputFolder;
  bool operator==(const TGallerySettings&) const = default;
};

// What a cell tells of one picture.
struct TGalleryCell {
  std::string Name;       // the picture's file name, as its copy is named
  std::string ThumbName;  // the thumbnail's file name
  int64_t FileSize = 0;
  int32_t Width = 0, Height = 0;  // before fitting
};

// Pages and rows per page for Count pictures: no page without pictures.
struct TGalleryLayout {
  int Pages = 0, RowsPerPage = 0, CellsPerRow = 0;
};
TGalleryLayout GalleryLayout(const TGallerySettings& Settings, int Count);

// prefix + extension for a single page, prefix + number + extension otherwise.
std::string PageName(const TGallerySettings& Settings, int Page, int Pages);

// "&", "<", ">" and '"' as entities, and characters beyond ASCII as
// character references, so that they show whatever encoding a browser
// assumes for a page that names none.
std::string HtmlEscaped(const std::string& Text);
// "#RRGGBB" in upper-case hexadecimal, system colours resolved.
std::string ColorToHtml(TColor Color);

// Appends the page's opening tags with the heading and the comment.
void WritePageHeader(std::vector<std::string>& Lines, const TGallerySettings& Settings);
// The lines of page Page (from 1) of Layout.Pages. Cells take pictures from
// Next on, while any of the Count remain: Cell gives picture Index's content;
// Step runs after each cell, a filler cell included.
std::vector<std::string> PageLines(const TGallerySettings& Settings, const TGalleryLayout& Layout, int Page, int& Next,
                                   int Count, const std::function<std::string(int Index)>& Cell,
                                   const std::function<void()>& Step);
// A picture's cell content, one line.
std::string CellContent(const TGallerySettings& Settings, const TGalleryCell& Cell);
