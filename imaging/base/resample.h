#pragma once
// Scaling a 24-bit bitmap to another size with a reconstruction filter, in two
// separable passes (rows into a work bitmap of target width x source height,
// then columns into the target).

#include "imaging/base/filterprogress.h"
#include "imaging/base/resamplefilters.h"

class TBitmap;
class TObject;

// Source must be 24 bit, otherwise nothing happens. Target already has the
// wanted size and becomes 24 bit; an empty source or target leaves it alone.
// Filter is rfTriangle..rfMitchell (anything else raises EInvalidOperation).
// OnProgress, when set, is called with Sender over target width + source
// height steps: after each source row, then after each target column.
void ResampleBitmapWithProgress(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                                const TProgressEvent& OnProgress);

// The same contract, for drawing on screen: only the axes that are enlarged
// (or keep their length) are filtered; reduced axes are halftone-stretched,
// which is fast however far the image is zoomed out.
void ResampleBitmap(const TBitmap& Source, TBitmap& Target, TResampleFilter Filter, TObject* Sender,
                    const TProgressEvent& OnProgress);
