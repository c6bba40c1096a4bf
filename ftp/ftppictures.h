#pragma once
// The pictures the FTP dialogs draw beside files, profiles and folders, at
// the positions of the list they are drawn from, and the hosting banner.

class TBitmap;
class TImageList;

enum TFtpPicture : int {
  fpBinaryFile = 13,
  fpTextFile = 16,
  fpServer = 45,
  fpFolder = 46,
  fpOpenFolder = 47,
  fpPictureCount = 48  // positions between the pictures stay empty
};

// Fills List (16 by 16) with the pictures at their positions.
void AddFtpPictures(TImageList& List);
// The picture that invites to the hosting packages.
void DrawHostingBanner(TBitmap& Banner);
