#pragma once
// What the viewer's Print and Information commands make of a picture: the
// printed page, and the text of the information box.

#include <cstdint>
#include <string>

class TBitmap;
class TPrinter;
class TIOParamsVals;

// Prints Picture on one portrait page of Printer: from 12 % of the page
// width, 76 % of it wide at the picture's proportions, five lines of 12-point
// Arial from the top; a picture too tall for that fits the page's height
// below those lines instead, centred in the same column. A failure aborts
// the document.
void PrintPicture(TPrinter& Printer, const TBitmap& Picture);

// The information box's text for a picture of Width x Height read with
// Params, holding Colors distinct colours.
std::string ImageInfoText(const TIOParamsVals& Params, int Width, int Height, int32_t Colors);
