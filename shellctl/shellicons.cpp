/*
 * Passes true for ilsSmall and false for any other size.
 */
#include "shellctl/shellicons.h"

#include "platform/shell/sharedsystemimages.h"

void ShareSystemIcons(TImageList& Images, TScImageListSize Size) { ShareSystemImages(Images, Size == ilsSmall); }
