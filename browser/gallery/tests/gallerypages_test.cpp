// The gallery's page text: layout, names, the exact tags, escaping.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "browser/gallery/gallerypages.h"

namespace {

// Pins down the text the gallery's page functions produce, one function per test, from the layout
// arithmetic up to whole pages and single cells. GalleryLayout's result feeds PageLines through
// the helper Page, which also carries the running picture index in and out and counts the progress
// callbacks. Expected strings are compared exactly, so a change of tag, attribute order or spacing
// in the generator shows up here. Settings not assigned in a test keep the defaults of
// TGallerySettings, so changing a default can break these tests too.
struct LayoutCase {
  int count, columns, rows;
  bool onePage;
  TGalleryLayout expected;
};

// Twelve pictures in 5x2 need two pages of ten cells. On one page the row count grows instead: 12
// over 5 columns gives 3 rows. With 3 pictures in 5x5 the cells per row shrink to 3 while the rows
// stay 5, and no pictures give zeros throughout.
TEST(GalleryPages, LayoutCountsPagesRowsAndCells) {
  for (const LayoutCase& c : std::vector<LayoutCase>{
           {12, 5, 2, false, {2, 2, 5}},
           {10, 5, 2, false, {1, 2, 5}},
           {3, 5, 5, false, {1, 5, 3}},
           {12, 5, 2, true, {1, 3, 5}},
           {1, 1, 1, false, {1, 1, 1}},
           {0, 5, 5, false, {0, 0, 0}},
           {0, 5, 5, true, {0, 0, 0}},
       }) {
    TGallerySettings s;
    s.Columns = c.columns;
    s.Rows = c.rows;
    s.OnePage = c.onePage;
    const TGalleryLayout l = GalleryLayout(s, c.count);
    EXPECT_EQ(l.Pages, c.expected.Pages) << c.count << " in " << c.columns << "x" << c.rows;
    EXPECT_EQ(l.RowsPerPage, c.expected.RowsPerPage) << c.count;
    EXPECT_EQ(l.CellsPerRow, c.expected.CellsPerRow) << c.count;
  }
}

// The number is left out only when the page count is 1; with two pages even the first is numbered.
// The extension is appended as given, so it has to bring its own dot.
TEST(GalleryPages, PageNamesAreNumberedOnlyWhenThereAreSeveral) {
  TGallerySettings s;
  EXPECT_EQ(PageName(s, 1, 1), "page.html");
  EXPECT_EQ(PageName(s, 2, 3), "page2.html");
  s.PagePrefix = "Album ";
  s.Extension = ".htm";
  EXPECT_EQ(PageName(s, 1, 2), "Album 1.htm");
}

TEST(GalleryPages, ColoursAreUpperCaseRgbWithSystemColoursResolved) {
  EXPECT_EQ(ColorToHtml(clRed), "#FF0000");
  // Each component takes two digits, so 0x0a must come out as 0A.
  EXPECT_EQ(ColorToHtml(RGB(0x0a, 0xb0, 0xc3)), "#0AB0C3");
  // For the system colour only the form is checked, a # and six digits, and that it is not black.
  EXPECT_EQ(ColorToHtml(clBtnFace).size(), 7u);
  EXPECT_NE(ColorToHtml(clBtnFace), "#000000");
}

// next is the index of the first picture not yet placed: PageLines starts there and moves it on,
// so pages written in order continue each other.
std::vector<std::string> Page(const TGallerySettings& s, int count, int page, int& next) {
  int steps = 0;
  auto lines = PageLines(s, GalleryLayout(s, count), page, next, count,
                         [](int i) { return "P" + std::to_string(i); }, [&] { ++steps; });
  // The number of callbacks rides along as a last line, so one comparison covers both text and
  // progress.
  lines.push_back("steps " + std::to_string(steps));
  return lines;
}

TEST(GalleryPages, TheSecondOfTwoPagesIsExactToTheByte) {
  TGallerySettings s;
  s.Columns = 5;
  s.Rows = 2;
  s.TableColor = clRed;
  // Page one of a 5x2 layout took pictures 0 to 9.
  int next = 10;
  EXPECT_EQ(Page(s, 12, 2, next),
            (std::vector<std::string>{
                "<html><body>",
                "<p align=center><font face=arial size=5>My Pictures</font></p>",
                "<p align=\"center\"><font face=arial>This is a comment that might describe the images.</font></p>",
                "<font size=\"2\" face=\"Arial\">",
                "<p align=\"center\"><a href=\"\">Home</a>&nbsp;",
                "<a href=\"page1.html\">[ First Page ]</a>&nbsp;",
                "<a href=\"page1.html\">[ Previous Page ]</a>&nbsp;",
                "<a href=\"page2.html\">[ Last Page ]</a>&nbsp;",
                "</font>",
                "</p>",
                "<table border=\"0\" cellpadding=\"0\" cellspacing=\"2\" bgcolor=\"#FF0000\" align=\"center\">",
                "<tr>",
                "  <td align=\"center\">P10</td>",
                "  <td align=\"center\">P11</td>",
                "  <td align=\"center\">&nbsp;</td>",
                "  <td align=\"center\">&nbsp;</td>",
                "  <td align=\"center\">&nbsp;</td>",
                "</tr>",
                "</table>",
                "<p align=\"center\"><font size=\"2\" face=\"Arial\">Page: <a href=\"page1.html\">[1]</a>&nbsp;[2]&nbsp;"
                "</font></p>",
                "</font></body></html>",
                "steps 5",
            }));
  // Only the two real pictures advance the index. The three filler cells of the row count as
  // steps, hence 5, but use up no picture.
  EXPECT_EQ(next, 12);
}

TEST(GalleryPages, OnePageWithoutCentringHasNoNavigationNorIndex) {
  TGallerySettings s;
  s.Align = gaFullWidth;
  s.Centered = false;
  s.OnePage = true;
  s.HomeUrl = "https://example.org/?a=1&b=2";
  s.Heading = "Line one\nLine <b>two</b>";
  int next = 0;
  const auto lines = Page(s, 7, 1, next);
  // The heading keeps its tags, and its bare line feed becomes a CR LF pair. The address below, in
  // contrast, has its ampersand escaped.
  EXPECT_EQ(lines[1], "<p><font face=arial size=5>Line one\r\nLine <b>two</b></font></p>");
  EXPECT_EQ(lines[4], "<p><a href=\"https://example.org/?a=1&amp;b=2\">Home</a>&nbsp;");
  EXPECT_EQ(lines[5], "</font>");
  EXPECT_EQ(lines[7], "<table border=\"0\" cellpadding=\"0\" cellspacing=\"2\" width=\"100%\">");
  EXPECT_EQ(lines[9], "  <td>P0</td>");
  // Index -1 is the step count added by Page, so the page's own last line is at -2; the table
  // directly before it shows that no index was written.
  EXPECT_EQ(lines.end()[-2], "</font></body></html>");
  EXPECT_EQ(lines.end()[-3], "</table>");
  // Seven pictures in rows of five fill two rows, thus ten cells.
  EXPECT_EQ(lines.back(), "steps 10");
  EXPECT_EQ(next, 7);
}

TEST(GalleryPages, EscapingLeavesPlainNamesAndSpellsOutOtherCharacters) {
  EXPECT_EQ(HtmlEscaped("Photo 1.JPG"), "Photo 1.JPG");
  EXPECT_EQ(HtmlEscaped("a&b <\"c\">"), "a&amp;b &lt;&quot;c&quot;&gt;");
  // UTF-8 sequences of two, three and four bytes each become one decimal reference: C3 A9 is
  // U+00E9, which is 233.
  EXPECT_EQ(HtmlEscaped("caf\xC3\xA9 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x98\x80"), "caf&#233; &#26085;&#26412; &#128512;");
  // Bytes that are no character stay as they are.
  EXPECT_EQ(HtmlEscaped("\xFF \xC0\xAF \xED\xA0\x80 \xC3"), "\xFF \xC0\xAF \xED\xA0\x80 \xC3");
}

TEST(GalleryPages, CellsEscapeNamesAndFollowTheLinkChoices) {
  const TGalleryCell cell{"Photo 1.JPG", "tn_photo 1.jpg", 2048, 640, 480};
  const TGalleryCell odd{"a&b <\"c\">.png", "tn_a&b <\"c\">.jpg", 1, 2, 3};
  TGallerySettings s;
  EXPECT_EQ(CellContent(s, cell),
            "<a href=\"Photo%201.JPG\" target=\"_blank\"><img src=\"tn_photo%201.jpg\" border=\"0\"></a>"
            "<font size=\"1\" face=\"Arial\"></font>");
  // The same settings object is altered from call to call, so the last case still has the empty
  // target and the border set here.
  s.ShowFileName = s.ShowFileSize = s.ShowDimensions = true;
  s.LinkFileName = true;
  s.Target = "";
  s.NoBorder = false;
  EXPECT_EQ(CellContent(s, cell),
            "<a href=\"Photo%201.JPG\"><img src=\"tn_photo%201.jpg\"></a><font size=\"1\" face=\"Arial\">"
            "<br><a href=\"Photo%201.JPG\">Photo 1</a><br>2048 bytes<br>640 x 480</font>");
  s.LinkThumbnail = false;
  // LinkFileName is still on, yet the expected text has a single link around everything, not a
  // second one nested inside it.
  s.LinkText = true;
  s.ShowFileExtension = true;
  s.ShowFileSize = s.ShowDimensions = false;
  EXPECT_EQ(CellContent(s, odd),
            "<img src=\"tn_a%26b%20%3C%22c%22%3E.jpg\"><font size=\"1\" face=\"Arial\">"
            "<a href=\"a%26b%20%3C%22c%22%3E.png\"><br>a&amp;b &lt;&quot;c&quot;&gt;.png</a></font>");
}

}  // namespace
