// OLE drag and drop over Qt's: the transfer blocks, the data object over
// memory and its format enumerator, and drop targets registered on windows
// that Qt's drag events reach as DragEnter, DragOver, DragLeave and Drop.

#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <string>
#include <vector>

#include "platform/core/byteorder.h"
#include "platform/core/memorydataobject.h"
#include "platform/gui/clipboard/clipboard.h"
#include "platform/gui/system/dragdrop.h"
#include "platform/gui/system/transferformats.h"
#include "platform/gui/window/customcontrol.h"
#include "platform/gui/window/form.h"

namespace {

// Builds a block from two awkward names, one over 400 bytes long and one with a blank and a byte
// that is not UTF-8, reads it back, then damages it in one place at a time.
TEST(DropFilesBlock, NamesAreNeverCutAndLyingBlocksAreRefused) {
  const std::vector<std::string> names = {"/tmp/" + std::string(400, 'x') + ".jpg", "/tmp/a b\xff.png"};
  const std::vector<uint8_t> block = BuildDropFilesBlock(names);
  // The block starts with a 20-byte header whose first field is the offset of the names. Each name
  // ends in a zero byte and one more zero ends the list: 20 + 409 + 1 + 13 + 1 + 1 = 445 bytes.
  EXPECT_EQ(LoadLE32(block.data()), 20u);
  EXPECT_EQ(LoadLE32(block.data() + 16), 0u) << "bytes, not wide characters";
  EXPECT_EQ(block.size(), 20 + names[0].size() + 1 + names[1].size() + 1 + 1);
  EXPECT_EQ(ParseDropFilesBlock(block.data(), block.size()), names);

  // Changes one byte of a copy and passes a size of the caller's choice. With at equal to the
  // block's size no byte changes, so the size alone is the lie.
  auto lying = [&](size_t at, uint8_t value, size_t size) {
    std::vector<uint8_t> b = block;
    if (at < b.size()) b[at] = value;
    return ParseDropFilesBlock(b.data(), size);
  };
  // Byte 1 is the second byte of the little-endian offset, which becomes 0xFF14 = 65300, far past
  // the 445 bytes there are.
  EXPECT_FALSE(lying(1, 0xFF, block.size())) << "names beyond the block";
  EXPECT_FALSE(lying(0, 4, block.size())) << "names inside the header";
  EXPECT_FALSE(lying(16, 1, block.size())) << "wide characters";
  // 30 bytes leave the header and ten bytes of the first name, with no zero to end it.
  EXPECT_FALSE(lying(block.size(), 0, 30)) << "a name without its end";
  // One byte less than the header needs.
  EXPECT_FALSE(lying(block.size(), 0, 19));
  const std::vector<uint8_t> empty = BuildDropFilesBlock({});
  // An empty list can be built but reads back as no result, not as an empty list.
  EXPECT_FALSE(ParseDropFilesBlock(empty.data(), empty.size()));
}

TEST(MemoryDataObject, OffersItsBlocksInOrderAndKeepsAliveForItsEnumerators) {
  const CLIPFORMAT idList = ShellIdListClipboardFormat();
  // New() hands over one reference, which the test gives up below with Release().
  IDataObject* data = TMemoryDataObject::New({{idList, {1, 2, 3}}, {CF_HDROP, {4, 5}}});
  FORMATETC format;
  format.cfFormat = CF_HDROP;
  format.tymed = TYMED_HGLOBAL;
  EXPECT_EQ(data->QueryGetData(&format), S_OK);
  format.tymed = TYMED_ISTREAM;
  EXPECT_EQ(data->QueryGetData(&format), DV_E_TYMED);
  // The medium is still the wrong one here, yet the answer is about the format: an unknown format
  // is reported before the medium counts.
  format.cfFormat = CF_DIB;
  EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
  format.cfFormat = CF_HDROP;
  format.tymed = TYMED_HGLOBAL;
  // Format and medium are both right again, so the refusal comes from the aspect alone.
  format.dwAspect = DVASPECT_ICON;
  EXPECT_EQ(data->QueryGetData(&format), DV_E_FORMATETC);
  EXPECT_EQ(DataObjectBlock(data, CF_HDROP), (std::vector<uint8_t>{4, 5}));
  EXPECT_FALSE(DataObjectBlock(data, CF_DIB));

  IEnumFORMATETC* formats = nullptr;
  EXPECT_EQ(data->EnumFormatEtc(DATADIR_SET, &formats), E_NOTIMPL);
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  data->Release();  // the enumerator keeps it
  FORMATETC got[3];
  uint32_t fetched = 0;
  // Three are asked for and two exist: S_FALSE says the list fell short, while fetched and got
  // still hold the two.
  EXPECT_EQ(formats->Next(3, got, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 2u);
  EXPECT_EQ(got[0].cfFormat, idList);
  EXPECT_EQ(got[1].cfFormat, CF_HDROP);
  EXPECT_EQ(got[1].lindex, -1);
  EXPECT_EQ(formats->Reset(), S_OK);
  // Skipping past the end leaves the enumerator at the end, so the following Next() finds nothing
  // until Reset().
  EXPECT_EQ(formats->Skip(5), S_FALSE);
  EXPECT_EQ(formats->Next(1, got, &fetched), S_FALSE);
  formats->Reset();
  formats->Skip(1);
  IEnumFORMATETC* clone = nullptr;
  ASSERT_EQ(formats->Clone(&clone), S_OK);
  // The original goes before the clone is used, so the clone must hold its own reference to the
  // data object.
  formats->Release();
  // A null count is accepted when a single entry is asked for.
  EXPECT_EQ(clone->Next(1, got, nullptr), S_OK);
  EXPECT_EQ(got[0].cfFormat, CF_HDROP) << "the clone goes on from the same place";
  clone->Release();  // the last reference: the data object goes too (the leak check sees it)
}

// Records what a window's drop target is asked.
class TRecordingTarget : public IDropTarget {
public:
  // The target lives on the test's stack, so Release() only counts down and never deletes. The
  // count shows whether a registration took its reference and gave it back.
  HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
  ULONG AddRef() override { return ++refs; }
  ULONG Release() override { return --refs; }
  // On entry effect holds what the source allows, and masking it with answer leaves what both
  // sides accept. An answer of DROPEFFECT_NONE therefore refuses whatever is offered.
  HRESULT DragEnter(IDataObject* data, uint32_t keys, TPoint pt, uint32_t* effect) override {
    calls.push_back("enter");
    files = DataObjectFiles(data).value_or(std::vector<std::string>{});
    keyState = keys;
    point = pt;
    *effect &= answer;
    return S_OK;
  }
  HRESULT DragOver(uint32_t, TPoint, uint32_t* effect) override {
    calls.push_back("over");
    *effect &= answer;
    return S_OK;
  }
  HRESULT DragLeave() override {
    calls.push_back("leave");
    return S_OK;
  }
  HRESULT Drop(IDataObject* data, uint32_t keys, TPoint, uint32_t* effect) override {
    calls.push_back("drop");
    keyState = keys;
    files = DataObjectFiles(data).value_or(std::vector<std::string>{});
    *effect &= answer;
    return S_OK;
  }

  // Starts at 1 for the test's own reference, so a live registration shows as 2.
  ULONG refs = 1;
  uint32_t answer = DROPEFFECT_COPY, keyState = 0;
  TPoint point;
  std::vector<std::string> calls, files;
};

TEST(DragDrop, QtsDragEventsReachTheRegisteredTargetWithOurFormats) {
  TForm form(nullptr);
  form.SetClientWidth(200);
  form.SetClientHeight(100);
  auto* child = new TCustomControl(&form);
  child->SetParent(&form);
  child->SetBounds(50, 20, 100, 50);
  form.Show();
  TRecordingTarget target;
  ASSERT_EQ(RegisterDragDrop(child->Handle(), &target), S_OK);
  EXPECT_EQ(target.refs, 2u);
  EXPECT_EQ(RegisterDragDrop(child->Handle(), &target), DRAGDROP_E_ALREADYREGISTERED);
  EXPECT_EQ(RegisteredDropTarget(child->Handle()), &target);
  EXPECT_EQ(RegisterDragDrop(0, &target), DRAGDROP_E_INVALIDHWND);

  QMimeData mime;
  const std::string longName = "/tmp/" + std::string(300, 'n') + " x.jpg";
  // Two entries, of which the web address is no file and must be left out. The long name with its
  // blank has to arrive whole.
  mime.setData("text/uri-list", QByteArray::fromStdString("file://" + longName + "\r\nhttp://example.com/y\r\n"));
  QWidget& widget = *child->Widget();
  QDragEnterEvent enter(QPoint(7, 8), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::ControlModifier);
  // sendEvent delivers at once and returns after the handlers have run, so the target's records
  // can be checked on the next line.
  QApplication::sendEvent(&widget, &enter);
  EXPECT_TRUE(enter.isAccepted());
  EXPECT_EQ(target.files, std::vector<std::string>{longName});
  EXPECT_EQ(target.keyState, uint32_t{MK_LBUTTON | MK_CONTROL});
  // The event carries a position inside the widget, while the target is given screen coordinates.
  const QPoint screen = widget.mapToGlobal(QPoint(7, 8));
  EXPECT_EQ(target.point, (TPoint{screen.x(), screen.y()}));
  QDragMoveEvent move(QPoint(9, 9), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &move);
  EXPECT_TRUE(move.isAccepted());
  EXPECT_EQ(move.dropAction(), Qt::CopyAction);
  // Refusing one move doesn't end the drag: the target is still asked again, and the drop below is
  // accepted once the answer is back to copy.
  target.answer = DROPEFFECT_NONE;
  QDragMoveEvent refused(QPoint(9, 9), Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &refused);
  EXPECT_FALSE(refused.isAccepted());
  target.answer = DROPEFFECT_COPY;
  QDropEvent drop(QPointF(9, 9), Qt::CopyAction | Qt::MoveAction, &mime, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &drop);
  EXPECT_TRUE(drop.isAccepted());
  EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
  EXPECT_EQ(target.keyState, 0u) << "the buttons are up at the drop";
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "over", "drop"}));

  EXPECT_EQ(RevokeDragDrop(child->Handle()), S_OK);
  // The count is back at 1, so the refused second registration above took no reference.
  EXPECT_EQ(target.refs, 1u);
  EXPECT_EQ(RevokeDragDrop(child->Handle()), DRAGDROP_E_NOTREGISTERED);
  EXPECT_EQ(RegisteredDropTarget(child->Handle()), nullptr);
  // Registered afresh so that deleting the child, without a revoke, has to release the target.
  ASSERT_EQ(RegisterDragDrop(child->Handle(), &target), S_OK);
  delete child;
  EXPECT_EQ(target.refs, 1u) << "the registration goes with the window";
}

TEST(DragDrop, WithoutADisplayDragsGoThroughTheHook) {
  IDataObject* data = TMemoryDataObject::New({{CF_HDROP, BuildDropFilesBlock({"/tmp/a"})}});
  // The source also lives on the stack, so its reference counting is a fixed answer and frees
  // nothing.
  struct : IDropSource {
    HRESULT QueryInterface(REFIID, void**) override { return E_NOINTERFACE; }
    ULONG AddRef() override { return 1; }
    ULONG Release() override { return 1; }
    HRESULT QueryContinueDrag(bool, uint32_t) override { return S_OK; }
    HRESULT GiveFeedback(uint32_t) override { return DRAGDROP_S_USEDEFAULTCURSORS; }
  } source;
  // A value no drop effect has here, so the check for DROPEFFECT_NONE proves that the call wrote
  // its result even when no drag took place.
  uint32_t effect = 99;
  EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL) << "offscreen: no drag";
  EXPECT_EQ(effect, DROPEFFECT_NONE);

  TRecordingTarget target;
  // Stands in for the drag loop by playing a whole drag onto the target. The effects the source
  // allows are passed on, so copy and move against a target that answers copy end as copy.
  SetDoDragDropHook([&](IDataObject* d, IDropSource*, uint32_t ok, uint32_t* e) {
    return PlayDragOnto(&target, d, MK_LBUTTON | MK_SHIFT, TPoint{3, 4}, ok, e);
  });
  EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect), DRAGDROP_S_DROP);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "drop"}));
  // The drag was played with the left button and Shift held. At the drop the button is up and just
  // Shift remains.
  EXPECT_EQ(target.keyState, uint32_t{MK_SHIFT});
  target.answer = DROPEFFECT_NONE;
  target.calls.clear();
  EXPECT_EQ(DoDragDrop(data, &source, DROPEFFECT_COPY, &effect), DRAGDROP_S_CANCEL);
  // With no effect agreed on, the drag ends in a leave instead of a drop, and the caller sees a
  // cancel.
  EXPECT_EQ(target.calls, (std::vector<std::string>{"enter", "over", "leave"}));
  SetDoDragDropHook(nullptr);
  data->Release();
}

}  // namespace
