#pragma once
// The browser's own pictures: the tool-bar glyphs, the folder glyph of the
// search row and the two advertising pictures, drawn by code so that no
// picture file has to come from elsewhere.

class TBitmap;
class TImageList;

// Positions of the glyphs in the tool bar's image list.
enum TBrowserGlyph { bgWallpaper, bgHtmlTable, bgQuadrin, bgEmail, bgFtp, bgZip, bgView, bgGlyphCount };

inline constexpr int kAdvertiseWidth = 234, kAdvertiseHeight = 38;

// Appends the 32 x 32 glyphs to List in TBrowserGlyph order.
void AddBrowserGlyphs(TImageList& List);
// A 16 x 16 open folder on the button face's colour.
void DrawBrowseFolderGlyph(TBitmap& Glyph);
void DrawAdvertiseBanner(TBitmap& Banner);
void DrawQuoteBanner(TBitmap& Banner);
