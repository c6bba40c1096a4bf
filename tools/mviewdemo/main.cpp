// mviewdemo FOLDER | FILE [play]
// A test tool: shows a folder's pictures as thumbnails in a TRasterMView
// (keys and clicks select, a drag with the right button scrolls), or the
// frames of a GIF, TIFF or AVI file through TRasterMIO, played with "play".

#include <QApplication>
#include <QWidget>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "formats/imageformats.h"
#include "formats/registration.h"
#include "imaging/io/rasterio.h"
#include "imaging/io/rastermio.h"
#include "imaging/views/rastermview.h"
#include "platform/graphics/bitmap.h"

namespace {

// Every picture of the folder the I/O component reads, by name.
void LoadFolder(const std::string& Folder, TRasterMView& View) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Folder)) {
    const TImageFormat* format = ImageFormatOfFile(entry.path().string());
    if (entry.is_regular_file() && format && format->Kind != FileKind::None) names.push_back(entry.path().string());
  }
  std::ranges::sort(names);
  TRasterIO io(nullptr);
  for (const std::string& name : names) {
    TBitmap bitmap;
    bitmap.SetPixelFormat(pf24bit);
    io.AttachBitmap(&bitmap);
    try {
      io.LoadFromFile(name);
    } catch (const std::exception& e) {
      std::cerr << name << ": " << e.what() << "\n";
      continue;
    }
    View.InsertImage(View.ImageCount());
    View.SetItemBitmap(View.ImageCount() - 1, bitmap);
  }
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  RegisterImageFormats();
  if (argc < 2) {
    std::cerr << "usage: mviewdemo FOLDER | FILE [play]\n";
    return 2;
  }
  const std::string path = argv[1];
  const bool play = argc > 2 && std::string(argv[2]) == "play";
  QWidget window;
  window.setGeometry(40, 40, 640, 480);
  TOwnedPtr<TRasterMView> view(new TRasterMView(nullptr));
  view->SetParentWidget(&window);
  view->SetBounds(0, 0, 640, 480);
  view->SetScrollBars(ssBoth);
  view->SetBackground(clGray);
  view->SetGridWidth(-1);
  view->SetBottomGap(12);
  TRasterMIO io(nullptr);
  io.SetAttachedMView(view.get());
  window.show();
  if (play) {
    view->SetThumbWidth(300);
    view->SetThumbHeight(300);
  } else {
    view->SetStoreType(ietThumb);
  }
  try {
    if (std::filesystem::is_directory(path))
      LoadFolder(path, *view);
    else
      io.LoadFromFile(path);
  } catch (const std::exception& e) {
    std::cerr << path << ": " << e.what() << "\n";
    return 1;
  }
  view->OnImageDraw = [](TObject*, int idx, int Left, int Top, TCanvas& Canvas) {
    Canvas.Brush().SetStyle(bsClear);
    Canvas.Font().SetColor(clWhite);
    Canvas.TextOut(Left + 2, Top + 2, std::to_string(idx));
  };
  view->SelectItem(0);
  view->SetFocus();
  if (play) view->SetPlaying(true);
  window.setWindowTitle(QString::fromStdString("mviewdemo " + path));
  return app.exec();
}
