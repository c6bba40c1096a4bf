// Metafiles in a process that loads no Qt: it has no player, so it refuses
// them as it would a broken one.

#include "formats/metafilepicture.h"

#include "platform/core/exceptions.h"
#include "platform/graphics/graphic.h"

namespace {

[[noreturn]] void Refuse() { throw EInvalidGraphic("no metafile player in this program"); }

}  // namespace

std::unique_ptr<TGraphic> NewMetafile() { Refuse(); }

bool PlayMetafileFile(const std::string&, int, int, TBitmap&, const std::function<void()>&) { Refuse(); }
