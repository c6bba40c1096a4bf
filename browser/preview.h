#pragma once
// Shows a file in the preview panel: pictures the panel's picture classes
// read go to it directly, the others through a BMP in the user's temporary
// folder under a unique name, removed again at once.

#include <string>

class TThumbNail;

// False when the file does not exist. The panel is titled with the file's
// name and shows its picture, or none for a file of no picture type or one
// that fails to load; a failed conversion raises as well, for the message box.
bool PreviewFile(TThumbNail& Panel, const std::string& Path);
