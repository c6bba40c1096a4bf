#pragma once
// The viewer's own pictures: the tool-bar glyphs and the banner, drawn by
// code so that no picture file has to come from elsewhere.

class TBitmap;
class TImageList;

// Positions of the glyphs in the tool bar's image list.
enum TViewerGlyph {
  vgOpen, vgSaveAs, vgPrevious, vgNext, vgEmail, vgFtp, vgZip, vgQuadrin, vgKeyboard, vgLumora, vgGlyphCount
};

// Appends the 32 x 32 glyphs to List in TViewerGlyph order.
void AddToolGlyphs(TImageList& List);
// The banner picture, Width x Height pixels.
void DrawBanner(TBitmap& Banner, int Width, int Height);
