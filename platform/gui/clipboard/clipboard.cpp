/*
 * Offers a handle-based clipboard API on top of Qt's clipboard. Format numbers are translated to
 * MIME types, and data crosses as copied bytes. A session runs from OpenClipboard to
 * CloseClipboard: each change goes through BeginWriting, which prepares the set of entries, and
 * then Publish, which hands the whole set to Qt. Reads go to the desktop clipboard itself, not to
 * the session's set. All functions share one static state, which also keeps the registered format
 * names after a session closes.
 */
#include "platform/gui/clipboard/clipboard.h"

#include <QByteArray>
#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QString>
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <optional>
#include <vector>

#include "platform/core/byteorder.h"
#include "platform/core/sysutils.h"

namespace {

constexpr UINT kFirstRegistered = 0xC000;
const char* const kDibMime = "application/x-lumora-dib";
const char* const kBmpMime = "image/bmp";
constexpr size_t kFileHeaderSize = 14;

struct TClipboardState {
  bool open = false;
  HWND owner = 0;
  // What this session has put on the clipboard, by MIME type; none until the
  // session's first change.
  std::optional<std::map<QString, QByteArray>> written;
  // Blocks returned by GetClipboardData, freed when the session closes.
  std::vector<HGLOBAL> handedOut;
  // A name's index plus kFirstRegistered is its format number, so entries must not be removed or
  // reordered.
  std::vector<std::string> registered;
};

TClipboardState& State() {
  static TClipboardState state;
  return state;
}

QClipboard* DesktopClipboard() {
  // Without a running QGuiApplication there is no desktop clipboard, and the result is null.
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// Letters, digits, '-' and '.' stay; every other byte is written %XX.
QString RegisteredMime(const std::string& name) {
  // "My Format" becomes "application/x-lumora-My%20Format". Since '%' is itself escaped, two
  // different names cannot end up with the same type.
  std::string mime = "application/x-lumora-";
  for (unsigned char c : name) {
    if (std::isalnum(c) || c == '-' || c == '.') {
      mime += static_cast<char>(c);
    } else {
      static const char kHex[] = "0123456789ABCDEF";
      mime += '%';
      mime += kHex[c >> 4];
      mime += kHex[c & 15];
    }
  }
  return QString::fromLatin1(mime.data(), static_cast<qsizetype>(mime.size()));
}

// The MIME type a format number travels under; empty for an unknown number.
QString MimeOf(UINT format) {
  if (format == CF_DIB) return QString::fromLatin1(kDibMime);
  const std::vector<std::string>& names = State().registered;
  if (format >= kFirstRegistered && format - kFirstRegistered < names.size())
    return RegisteredMime(names[format - kFirstRegistered]);
  return {};
}

// A BMP file's bytes: the file header, then the packed DIB. Null when the
// block is too short to be a DIB.
QByteArray BmpFileOf(const QByteArray& dib) {
  const auto* p = reinterpret_cast<const uint8_t*>(dib.constData());
  const size_t size = static_cast<size_t>(dib.size());
  if (size < 12) return {};
  const uint32_t headerSize = LoadLE32(p);
  if (headerSize < 12 || headerSize > size) return {};
  // The core header holds 16-bit fields and 3-byte colour entries.
  const bool core = headerSize == 12;
  const uint32_t bitCount = core ? LoadLE16(p + 10) : (size >= 16 ? LoadLE16(p + 14) : 0);
  // Up to 8 bits per pixel the colour table is taken as full unless the header gives a count. An
  // 8-bit DIB with a 40-byte header and no count puts its pixels at 14 + 40 + 256 * 4 = 1078.
  uint64_t colors = bitCount <= 8 ? uint64_t{1} << bitCount : 0;
  uint64_t masks = 0;
  if (!core && size >= 36) {
    const uint32_t used = LoadLE32(p + 32);
    if (used != 0) colors = used;
    const uint32_t compression = LoadLE32(p + 16);
    // Only a 40-byte header is followed by separate masks; longer headers contain them.
    if (headerSize == 40 && compression == 3) masks = 12;  // BI_BITFIELDS
    if (headerSize == 40 && compression == 6) masks = 16;  // BI_ALPHABITFIELDS
  }
  // The sum is done in 64 bits because the colour count comes from the data and can be huge; the
  // offset is then held to the end of the file.
  const uint64_t offset = std::min<uint64_t>(kFileHeaderSize + headerSize + masks + colors * (core ? 3 : 4),
                                             kFileHeaderSize + size);
  const uint64_t fileSize = kFileHeaderSize + size;
  // The file header stores the size in 32 bits, so a larger block also gives null.
  if (fileSize > UINT32_MAX) return {};
  uint8_t header[kFileHeaderSize] = {'B', 'M'};
  StoreLE32(header + 2, static_cast<uint32_t>(fileSize));
  StoreLE32(header + 10, static_cast<uint32_t>(offset));
  QByteArray file(reinterpret_cast<const char*>(header), kFileHeaderSize);
  file.append(dib);
  return file;
}

// Needs a preceding BeginWriting, since it dereferences written. setMimeData replaces everything
// on the clipboard, so each change sends the complete set; Qt takes ownership of data.
void Publish() {
  TClipboardState& s = State();
  auto* data = new QMimeData;
  for (const auto& [mime, bytes] : *s.written) data->setData(mime, bytes);
  DesktopClipboard()->setMimeData(data);
}

// The session's first change starts from what the clipboard holds, unless it empties it.
void BeginWriting(bool empty) {
  TClipboardState& s = State();
  // Later changes in a session add to the same set, while emptying starts afresh each time.
  if (s.written && !empty) return;
  s.written.emplace();
  if (empty) return;
  // The existing entries are copied in because Publish would otherwise wipe the formats the caller
  // did not set.
  if (const QMimeData* current = DesktopClipboard()->mimeData())
    for (const QString& mime : current->formats()) (*s.written)[mime] = current->data(mime);
}

// The bytes of a format as the clipboard holds them now.
std::optional<QByteArray> Read(UINT format) {
  const QString mime = MimeOf(format);
  if (mime.isEmpty()) return std::nullopt;
  const QMimeData* data = DesktopClipboard() ? DesktopClipboard()->mimeData() : nullptr;
  if (!data) return std::nullopt;
  if (data->hasFormat(mime)) return data->data(mime);
  // Bitmaps from other programs may come only as a BMP file; dropping its 14-byte header leaves
  // the packed DIB.
  if (format == CF_DIB && data->hasFormat(QString::fromLatin1(kBmpMime))) {
    QByteArray file = data->data(QString::fromLatin1(kBmpMime));
    if (file.size() > static_cast<qsizetype>(kFileHeaderSize) && file.startsWith("BM"))
      return file.mid(kFileHeaderSize);
  }
  return std::nullopt;
}

}  // namespace

bool OpenClipboard(HWND hWndNewOwner) {
  TClipboardState& s = State();
  if (!DesktopClipboard()) return false;
  // Opening again succeeds for the same owner only. Opens are not counted, so one CloseClipboard
  // ends the session.
  if (s.open) return s.owner == hWndNewOwner;
  s.open = true;
  s.owner = hWndNewOwner;
  return true;
}

bool CloseClipboard() {
  TClipboardState& s = State();
  if (!s.open) return false;
  // Blocks from GetClipboardData die here, so callers must copy what they need before closing and
  // must not free the blocks themselves.
  for (HGLOBAL block : s.handedOut) GlobalFree(block);
  s.handedOut.clear();
  // Makes the next session start from what the clipboard holds then, including changes by other
  // programs.
  s.written.reset();
  s.open = false;
  s.owner = 0;
  return true;
}

bool EmptyClipboard() {
  if (!State().open) return false;
  BeginWriting(true);
  Publish();
  return true;
}

HGLOBAL SetClipboardData(UINT uFormat, HGLOBAL hMem) {
  const QString mime = MimeOf(uFormat);
  if (!State().open || !hMem || mime.isEmpty()) return nullptr;
  const void* bytes = GlobalLock(hMem);
  // The bytes are copied, and hMem is neither kept nor freed here.
  QByteArray data(static_cast<const char*>(bytes), static_cast<qsizetype>(GlobalSize(hMem)));
  GlobalUnlock(hMem);
  BeginWriting(false);
  std::map<QString, QByteArray>& written = *State().written;
  written[mime] = data;
  // A DIB is also offered as a BMP file, so programs that do not know the private type can paste
  // it.
  if (uFormat == CF_DIB) {
    QByteArray file = BmpFileOf(data);
    if (!file.isNull()) written[QString::fromLatin1(kBmpMime)] = file;
  }
  Publish();
  return hMem;
}

HGLOBAL GetClipboardData(UINT uFormat) {
  TClipboardState& s = State();
  if (!s.open) return nullptr;
  std::optional<QByteArray> data = Read(uFormat);
  if (!data) return nullptr;
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, static_cast<size_t>(data->size()));
  if (!block) return nullptr;
  std::memcpy(GlobalLock(block), data->constData(), static_cast<size_t>(data->size()));
  GlobalUnlock(block);
  s.handedOut.push_back(block);
  return block;
}

// Works without an open session, unlike GetClipboardData.
bool IsClipboardFormatAvailable(UINT uFormat) { return Read(uFormat).has_value(); }

UINT RegisterClipboardFormat(const std::string& lpszFormat) {
  if (lpszFormat.empty()) return 0;
  std::vector<std::string>& names = State().registered;
  // A name SameText finds equal to an earlier one gets the same number, and the first spelling
  // decides the MIME type.
  for (size_t i = 0; i < names.size(); ++i)
    if (SameText(names[i], lpszFormat)) return kFirstRegistered + static_cast<UINT>(i);
  // Numbers end at 0xFFFF, leaving room for 16384 names; 0 reports failure.
  if (names.size() >= 0x10000 - kFirstRegistered) return 0;
  names.push_back(lpszFormat);
  return kFirstRegistered + static_cast<UINT>(names.size() - 1);
}

std::string ClipboardFormatMime(UINT uFormat) { return MimeOf(uFormat).toStdString(); }

bool SetClipboardMimeData(const std::string& Mime, const std::string& Bytes) {
  if (!State().open || Mime.empty()) return false;
  // Adds or replaces this one type and keeps the other entries, as SetClipboardData does.
  BeginWriting(false);
  (*State().written)[QString::fromUtf8(Mime.data(), static_cast<qsizetype>(Mime.size()))] =
      QByteArray(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  Publish();
  return true;
}

std::optional<std::string> GetClipboardMimeData(const std::string& Mime) {
  // A closed session reads as no data, the same result as a type that is absent.
  const QMimeData* data = State().open && DesktopClipboard() ? DesktopClipboard()->mimeData() : nullptr;
  const QString mime = QString::fromUtf8(Mime.data(), static_cast<qsizetype>(Mime.size()));
  if (!data || !data->hasFormat(mime)) return std::nullopt;
  const QByteArray bytes = data->data(mime);
  return std::string(bytes.constData(), static_cast<size_t>(bytes.size()));
}
