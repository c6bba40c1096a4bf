#pragma once
// Puts the codec library at the platform's disposal: the BMP stream form of
// TBitmap, the picture classes by extension, and the GIF LZW coder in the
// I/O hooks. Each program calls it from main() once the application object
// exists; nothing here runs from a static initialiser.

void RegisterImageFormats();
// The formats' MIME types for the desktop's associations; needs no
// application object. RegisterImageFormats includes it.
void RegisterImageMimeTypes();
