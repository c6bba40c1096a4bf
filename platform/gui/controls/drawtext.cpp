/*
 * Measures or draws text in a rectangle. The text is split into lines, without its access-key
 * marks unless DT_NOPREFIX is set, and each line takes one font height. With DT_CALCRECT only the
 * rectangle changes; otherwise each line is placed, cut and drawn under a clip narrowed to the
 * rectangle, and the caller's clip is put back at the end.
 */
#include "platform/gui/controls/drawtext.h"

#include <QFontMetrics>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/gui/drawing/framedraw.h"
#include "platform/gui/window/qtstring.h"

namespace {

// '&' marks the next character; "&&" is one '&'.
std::string WithoutPrefixes(const std::string& Text) {
  // "&File" gives "File" and "A&&B" gives "A&B"; a lone '&' at the end is dropped.
  std::string out;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (Text[i] != '&') {
      out += Text[i];
    } else if (i + 1 < Text.size() && Text[i + 1] == '&') {
      out += '&';
      ++i;
    }
  }
  return out;
}

// With Single, "a\r\nb" becomes the one line "a b". Otherwise a final newline opens one more,
// empty line, so "a\n" counts as two, and empty text still counts as one.
std::vector<std::string> Lines(const std::string& Text, bool Single) {
  std::vector<std::string> lines;
  if (Single) {
    std::string line = Text;
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::erase(line, '\r');
    lines.push_back(line);
    return lines;
  }
  size_t start = 0;
  for (;;) {
    const size_t end = Text.find('\n', start);
    std::string line = Text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

}  // namespace

int DrawText(HDC DC, const std::string& Text, TRect& Rect, UINT Format) {
  if (!DC) return 0;
  const QFontMetrics metrics(QtFont(DC->Font().Data()));
  const std::vector<std::string> lines =
      Lines((Format & DT_NOPREFIX) ? Text : WithoutPrefixes(Text), (Format & DT_SINGLELINE) != 0);
  const int lineHeight = metrics.height();
  const int height = lineHeight * static_cast<int>(lines.size());
  if (Format & DT_CALCRECT) {
    int width = 0;
    // The widest line counts uncut, even with DT_END_ELLIPSIS.
    for (const std::string& line : lines) width = std::max(width, static_cast<int>(metrics.horizontalAdvance(ToQString(line))));
    Rect.Right = Rect.Left + width;
    Rect.Bottom = Rect.Top + height;
    return height;
  }
  int y = Rect.Top;
  if (Format & DT_SINGLELINE) {
    // A 14 pixel line in a 20 pixel rectangle starts 3 pixels down.
    if (Format & DT_VCENTER) y = Rect.Top + (Rect.Height() - lineHeight) / 2;
    else if (Format & DT_BOTTOM) y = Rect.Bottom - lineHeight;
  }
  const std::optional<TRegion> clip = DC->ClipRegion();
  DC->IntersectClipRect(Rect);
  for (const std::string& line : lines) {
    std::string shown = line;
    if (Format & DT_END_ELLIPSIS)
      shown = FromQString(metrics.elidedText(ToQString(line), Qt::ElideRight, std::max(0, Rect.Width())));
    const int width = DC->TextWidth(shown);
    int x = Rect.Left;
    if (Format & DT_RIGHT) x = Rect.Right - width;
    else if (Format & DT_CENTER) x = Rect.Left + (Rect.Width() - width) / 2;
    DC->TextOut(x, y, shown);
    y += lineHeight;
  }
  DC->SetClipRegion(clip);
  return height;
}
