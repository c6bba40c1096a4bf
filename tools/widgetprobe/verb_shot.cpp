// widgetprobe shot CLASS STATE OUT.png [CLASS STATE OUT.png]...
// Paints one control (or dialog) of the widgets and shell-control libraries
// in a state (normal, hot, pressed, disabled, dropped) into a PNG, headless
// unless QT_QPA_PLATFORM names a display. A state a control has no look for
// shows it as it is normally. More triples take more pictures in the one
// process, each on a form of its own.

#include <QApplication>
#include <cstdlib>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "formats/ioparams.h"
#include "formats/pngcodec.h"
#include "platform/core/exceptions.h"
#include "platform/core/streams.h"
#include "platform/graphics/bitmap.h"
#include "platform/gui/window/application.h"
#include "platform/gui/window/form.h"
#include "tools/widgetprobe/shotstage.h"
#include "tools/probeverbs/verbs.h"

namespace {

// The picture with the system's own PNG writer.
void SavePng(const QImage& Picture, const std::string& Path) {
  const QImage rgb = Picture.convertToFormat(QImage::Format_RGB888);
  TBitmap bitmap;
  bitmap.SetPixelFormat(pf24bit);
  bitmap.SetSize(rgb.width(), rgb.height());
  for (int y = 0; y < rgb.height(); ++y) {
    const uint8_t* from = rgb.constScanLine(y);
    uint8_t* to = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width(); ++x) {
      to[3 * x] = from[3 * x + 2];
      to[3 * x + 1] = from[3 * x + 1];
      to[3 * x + 2] = from[3 * x];
    }
  }
  TFileStream out(Path, fmCreate);
  TIOParamsVals params;
  TFilterProgress progress = NullProgress;
  PngWriteStream(out, bitmap, params, progress);
}

struct TShotOrder {
  const TShotClass* shot;
  TShotState state;
  std::string out;
};

int ShotVerb(int argc, char** argv) {
  if (argc < 5 || (argc - 2) % 3 != 0) return Usage();
  static const std::map<std::string, TShotState> states = {{"normal", TShotState::Normal},
                                                           {"hot", TShotState::Hot},
                                                           {"pressed", TShotState::Pressed},
                                                           {"disabled", TShotState::Disabled},
                                                           {"dropped", TShotState::Dropped}};
  std::vector<TShotOrder> orders;
  for (int at = 2; at < argc; at += 3) {
    const auto state = states.find(argv[at + 1]);
    const TShotClass* shot = nullptr;
    for (const TShotClass& c : ShotClasses())
      if (c.name == argv[at]) shot = &c;
    if (!shot || state == states.end()) {
      std::cerr << "classes:";
      for (const TShotClass& c : ShotClasses()) std::cerr << " " << c.name;
      std::cerr << "\nstates: normal hot pressed disabled dropped\n";
      return Usage();
    }
    orders.push_back({shot, state->second, argv[at + 2]});
  }
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  int qtArgc = 1;
  QApplication qt(qtArgc, argv);
  TApplication app;
  app.Initialize();
  for (const TShotOrder& order : orders) {
    TForm form(nullptr);
    form.SetBounds(100, 100, 320, 240);
    form.SetCaption("widgetprobe");
    form.Show();
    const QImage picture = order.shot->stage(form, order.state);
    if (picture.isNull()) throw Exception("nothing to photograph");
    SavePng(picture, order.out);
  }
  return 0;
}

const ProbeVerbRegistrar shotRegistrar{{"shot", "CLASS STATE OUT.png [CLASS STATE OUT.png]...", ShotVerb}};

}  // namespace
