#pragma once
// Shows a file in the preview panel: pictures the panel's picture classes
// read go to it directly, the others through a BMP in the user's temporary
// folder under a unique name, removed again at once.

#include <string>

class TThumbNail;

// False when the file does not exist. A failed conversion raises, for the
// message box; a failed load by the panel keeps its previous picture.
bool PreviewFile(TThumbNail& Panel, const std::string& Path);
