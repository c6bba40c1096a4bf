/*
 * Turns gallery settings and picture facts into HTML text, with no file access of its own.
 * GalleryLayout splits the pictures into pages, rows and cells; PageLines then builds one page
 * from that layout, calling back for each picture's content, which CellContent can supply. The
 * caller's Next index carries the position from one page to the following one, so pages are built
 * in ascending order with the same variable. File names pass through HtmlEscaped where they are
 * shown and through PercentEncodedPath where they are addresses.
 */
#include "browser/gallery/gallerypages.h"

#include "platform/core/fileuri.h"
#include "platform/core/paths.h"
#include "platform/core/sysutils.h"

namespace {

// Adding B - 1 before the division rounds up: 12 pictures in 5 columns give 16 / 5 = 3 rows. B
// must be positive, which GalleryLayout checks first.
int CeilDiv(int A, int B) { return (A + B - 1) / B; }

// Tells whether the page's paragraphs are centred, from Align. The Centered field is a separate
// setting that CellStart uses for the content of the table cells.
bool Centered(const TGallerySettings& Settings) { return Settings.Align == gaCenter; }

// Pages are written with CR LF; a memo's own line breaks follow suit.
std::string WithCrLf(const std::string& Text) {
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] == '\r' || Text[i] == '\n') {
      // A CR LF pair is one break: its LF is skipped here, or it would come out as two.
      if (Text[i] == '\r' && i + 1 < Text.size() && Text[i + 1] == '\n') ++i;
      out += "\r\n";
    } else {
      out += Text[i];
    }
  }
  return out;
}

// The length of the well-formed multi-byte UTF-8 character at I, else 0.
size_t Utf8SequenceLength(const std::string& Text, size_t I) {
  // Plain char may be signed, and then a byte such as 0xE0 would be negative and fail the
  // comparisons below.
  const auto byte = [&](size_t K) { return static_cast<unsigned char>(Text[K]); };
  const unsigned char lead = byte(I);
  // ASCII, continuation bytes and the leads 0xC0 and 0xC1, which could only start overlong forms,
  // get length 0.
  const size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 && lead < 0xE0 ? 2 : 0;
  if (length == 0 || I + length > Text.size()) return 0;
  for (size_t k = 1; k < length; ++k)
    if ((byte(I + k) & 0xC0) != 0x80) return 0;
  // Overlong forms, surrogates and values past U+10FFFF are not characters.
  const unsigned char second = byte(I + 1);
  // The second byte is enough to tell: after 0xE0 a value below 0xA0 would encode something that
  // fits two bytes, and after 0xED one from 0xA0 on is a surrogate.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second >= 0x90))
    return 0;
  return length;
}

// Length must come from Utf8SequenceLength, as nothing is checked again. For C3 A9 the lead leaves
// 3 and the next byte 0x29, so the result is 3 * 64 + 41 = 233.
uint32_t Utf8CodePoint(const std::string& Text, size_t I, size_t Length) {
  static constexpr unsigned char kLeadMask[] = {0, 0, 0x1F, 0x0F, 0x07};
  uint32_t code = static_cast<unsigned char>(Text[I]) & kLeadMask[Length];
  for (size_t k = 1; k < Length; ++k) code = code << 6 | (static_cast<unsigned char>(Text[I + k]) & 0x3F);
  return code;
}

std::string CellStart(const TGallerySettings& Settings) {
  return Settings.Centered ? "  <td align=\"center\">" : "  <td>";
}

// The anchor is left open; the caller appends the text and the closing tag.
std::string Link(const std::string& Name) { return "<a href=\"" + PercentEncodedPath(Name) + "\">"; }

}  // namespace

TGalleryLayout GalleryLayout(const TGallerySettings& Settings, int Count) {
  // The zero layout means no pages, and the divisions below never see a zero divisor.
  if (Count <= 0 || Settings.Columns <= 0 || Settings.Rows <= 0) return {};
  // Fewer pictures than columns narrow the row: 3 pictures in 5 columns make 3 cells and no
  // fillers.
  const int cells = Settings.Columns < Count ? Settings.Columns : Count;
  if (Settings.OnePage) return {1, CeilDiv(Count, Settings.Columns), cells};
  return {CeilDiv(Count, Settings.Columns * Settings.Rows), Settings.Rows, cells};
}

// Pages decides about the number, not Page, so links and files agree only when both are named with
// the same Pages.
std::string PageName(const TGallerySettings& Settings, int Page, int Pages) {
  return Settings.PagePrefix + (Pages == 1 ? "" : IntToStr(Page)) + Settings.Extension;
}

std::string HtmlEscaped(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (const size_t length = Utf8SequenceLength(Text, i)) {
          out += "&#" + IntToStr(Utf8CodePoint(Text, i, length)) + ";";
          // The loop's own increment steps over the remaining byte of the character.
          i += length - 1;
        } else {
          out += c;
        }
    }
  }
  return out;
}

std::string ColorToHtml(TColor Color) {
  const uint32_t rgb = ColorToRGB(Color);
  return Format("#%02X%02X%02X", GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

void WritePageHeader(std::vector<std::string>& Lines, const TGallerySettings& Settings) {
  Lines.push_back("<html><body>");
  const std::string heading = WithCrLf(Settings.Heading), comment = WithCrLf(Settings.Comment);
  if (Centered(Settings)) {
    Lines.push_back("<p align=center><font face=arial size=5>" + heading + "</font></p>");
    Lines.push_back("<p align=\"center\"><font face=arial>" + comment + "</font></p>");
  } else {
    Lines.push_back("<p><font face=arial size=5>" + heading + "</font></p>");
    Lines.push_back("<p><font face=arial>" + comment + "</font></p>");
  }
  Lines.push_back("<font size=\"2\" face=\"Arial\">");
}

// Next is advanced past the pictures placed here, ready for the following page.
std::vector<std::string> PageLines(const TGallerySettings& Settings, const TGalleryLayout& Layout, int Page, int& Next,
                                   int Count, const std::function<std::string(int Index)>& Cell,
                                   const std::function<void()>& Step) {
  std::vector<std::string> lines;
  const int pages = Layout.Pages;
  const auto name = [&](int P) { return PageName(Settings, P, pages); };
  WritePageHeader(lines, Settings);

  const std::string home = "<a href=\"" + HtmlEscaped(Settings.HomeUrl) + "\">Home</a>&nbsp;";
  lines.push_back((Centered(Settings) ? "<p align=\"center\">" : "<p>") + home);
  if (pages > 1) {
    lines.push_back(Link(name(1)) + "[ First Page ]</a>&nbsp;");
    if (Page > 1) lines.push_back(Link(name(Page - 1)) + "[ Previous Page ]</a>&nbsp;");
    if (Page < pages) lines.push_back(Link(name(Page + 1)) + "[ Next Page ]</a>&nbsp;");
    lines.push_back(Link(name(pages)) + "[ Last Page ]</a>&nbsp;");
  }
  lines.push_back("</font>");
  lines.push_back("</p>");

  std::string table = "<table border=\"" + IntToStr(Settings.Border) + "\"" + " cellpadding=\"" +
                      IntToStr(Settings.Padding) + "\"" + " cellspacing=\"" + IntToStr(Settings.Spacing) + "\"";
  if (Settings.TableColor) table += " bgcolor=\"" + ColorToHtml(*Settings.TableColor) + "\"";
  if (Settings.Align == gaCenter) table += " align=\"center\"";
  if (Settings.Align == gaFullWidth) table += " width=\"100%\"";
  lines.push_back(table + ">");

  // Next is tested before each row, so a last page ends early: with 12 pictures in 5 x 2, page 2
  // starts at 10 and has a single row.
  for (int row = 0; Next < Count && row < Layout.RowsPerPage; ++row) {
    lines.push_back("<tr>");
    for (int c = 0; c < Layout.CellsPerRow; ++c) {
      // A row once begun is filled to its full width, with blanks after the last picture.
      lines.push_back(CellStart(Settings) + (Next < Count ? Cell(Next++) : "&nbsp;") + "</td>");
      if (Step) Step();
    }
    lines.push_back("</tr>");
  }
  lines.push_back("</table>");

  if (pages > 1) {
    std::string index = Centered(Settings) ? "<p align=\"center\"><font size=\"2\" face=\"Arial\">Page: "
                                           : "<p><font size=\"2\" face=\"Arial\">Page: ";
    for (int k = 1; k <= pages; ++k)
      index += k == Page ? "[" + IntToStr(k) + "]&nbsp;" : Link(name(k)) + "[" + IntToStr(k) + "]</a>&nbsp;";
    lines.push_back(index + "</font></p>");
  }
  lines.push_back("</font></body></html>");
  return lines;
}

std::string CellContent(const TGallerySettings& Settings, const TGalleryCell& Cell) {
  const std::string href = PercentEncodedPath(Cell.Name);
  std::string s;
  if (Settings.LinkThumbnail) {
    s += "<a href=\"" + href + "\"";
    if (!Settings.Target.empty()) s += " target=\"" + HtmlEscaped(Settings.Target) + "\"";
    s += ">";
  }
  s += "<img src=\"" + PercentEncodedPath(Cell.ThumbName) + "\"";
  if (Settings.NoBorder) s += " border=\"0\"";
  s += ">";
  if (Settings.LinkThumbnail) s += "</a>";
  s += "<font size=\"1\" face=\"Arial\">";
  // This anchor stays open over the name, size and dimensions and is closed after them.
  if (Settings.LinkText) s += Link(Cell.Name);
  if (Settings.ShowFileName) {
    // Anchors cannot nest in HTML, so the name gets no link of its own inside the LinkText one.
    const bool linked = Settings.LinkFileName && !Settings.LinkText;
    s += "<br>";
    if (linked) s += Link(Cell.Name);
    s += HtmlEscaped(Settings.ShowFileExtension ? Cell.Name : ChangeFileExt(Cell.Name, ""));
    if (linked) s += "</a>";
  }
  if (Settings.ShowFileSize) s += "<br>" + IntToStr(Cell.FileSize) + " bytes";
  if (Settings.ShowDimensions) s += "<br>" + IntToStr(Cell.Width) + " x " + IntToStr(Cell.Height);
  if (Settings.LinkText) s += "</a>";
  return s + "</font>";
}
