// OLE drag and drop of shell items, headless: the transfer blocks as an
// independent reader sees them, the drop source's answers, hostile blocks,
// and drags between the tree and the list played through the drag seam.

#include <gtest/gtest.h>
#include <unistd.h>

#include <QScrollBar>
#include <string>
#include <vector>

#include "platform/core/memorydataobject.h"
#include "platform/core/scopeexit.h"
#include "platform/gui/dialogs/msgbox.h"
#include "platform/gui/system/transferformats.h"
#include "platform/gui/tests/viewtestutil.h"
#include "shellctl/shelldataobject.h"
#include "shellctl/shelldragdrop.h"
#include "shellctl/tests/gui/shelllisttestutil.h"
#include "shellctl/tests/gui/shellpairtestenv.h"

namespace {

using controltest::PumpUntil;

// The button number picks the mask the source watches: 0 is MK_LBUTTON, 1 is MK_RBUTTON and 2 is
// MK_MBUTTON. Escape is answered first, so it cancels even while the right button state would let
// the drag go on. Modifier keys play no part in these answers.
TEST(ShellDropSource, EscapeOrAnotherButtonCancelsTheDragButtonGoesOnItsReleaseDrops) {
  struct Case {
    int button;
    bool escape;
    uint32_t keys;
    HRESULT answer;
  };
  // With button 0, MK_LBUTTON | MK_SHIFT goes on, since the left button is still down and no
  // second one is. MK_CONTROL alone drops, since no mouse button is left in the mask. For button
  // 1, MK_RBUTTON | MK_MBUTTON cancels because of the extra button.
  const Case cases[] = {
      {0, true, MK_LBUTTON, DRAGDROP_S_CANCEL},  {0, false, MK_LBUTTON | MK_RBUTTON, DRAGDROP_S_CANCEL},
      {0, false, MK_LBUTTON | MK_SHIFT, S_OK},   {0, false, MK_CONTROL, DRAGDROP_S_DROP},
      {1, false, MK_RBUTTON, S_OK},              {1, false, MK_RBUTTON | MK_MBUTTON, DRAGDROP_S_CANCEL},
      {1, false, 0, DRAGDROP_S_DROP},            {2, false, MK_MBUTTON, S_OK},
  };
  for (const Case& c : cases) {
    IDropSource* source = NewShellDropSource(c.button);
    EXPECT_EQ(source->QueryContinueDrag(c.escape, c.keys), c.answer) << c.button << " " << c.keys;
    // This answer leaves the cursor to the drag loop, whatever the effect.
    EXPECT_EQ(source->GiveFeedback(DROPEFFECT_COPY), DRAGDROP_S_USEDEFAULTCURSORS);
    // The new source comes with one reference, and each round of the loop gives its own back.
    source->Release();
  }
}

class ShellDragDrop : public ShellTreeAndList {
protected:
  // Each test starts with the list showing s, which holds two pictures, and with its sibling dst
  // empty. The base class has to run first, since it makes the tree, the list and the temporary
  // directory used here.
  void SetUp() override {
    ShellTreeAndList::SetUp();
    ASSERT_TRUE(testsupport::RequireTool("/usr/bin/convert"));
    // The space in 'b c.png' proves that paths travel as whole names and are not split on the way.
    Sh("mkdir -p $T/base/s $T/base/dst && cd $T/base/s && /usr/bin/convert -size 8x8 xc:red a.jpg && "
       "/usr/bin/convert -size 8x8 xc:blue 'b c.png'");
    // Boxes are answered at once, so a test cannot hang on a modal window. Their texts are kept,
    // and a test that expects a quiet operation checks that boxes stayed empty.
    SetMessageBoxHook([this](const TMessageBoxCall& Call) {
      boxes.push_back(Call.Text);
      return IDOK;
    });
    ShowBase();
    // Without multiple selection, Select could not hold two names at once.
    list->SetMultiSelect(true);
    list->SetViewStyle(vsReport);
    Open("base/s");
  }
  // Both hooks are set through free functions and hold this fixture's pointer, so they are cleared
  // before the fixture goes, or a later drag or box would call into a dead object.
  void TearDown() override {
    SetDoDragDropHook({});
    SetMessageBoxHook({});
    ShellTreeAndList::TearDown();
  }

  // Clearing comes first, so the selection ends as exactly the given names. A name must be in the
  // list already, because the result of Item is used without a null check.
  void Select(const std::vector<std::string>& names) {
    list->SetSelected(nullptr);
    for (const std::string& name : names) Item(name)->SetSelected(true);
  }
  // The screen point of a node's label, and of the list's empty space.
  TPoint At(TTreeNode* node) {
    const TRect r = node->DisplayRect(true);
    // Drop targets take screen coordinates, so the middle of the label is converted from the
    // tree's own. A label from 20 to 60 across gives x = 40 before the conversion.
    return tree->ClientToScreen(TPoint{(r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2});
  }
  // The point is empty only while the rows end above y = 250, which suits the two or three items
  // these tests list.
  TPoint ListBackground() { return list->ClientToScreen(TPoint{150, 250}); }
  // Every drag started goes onto Target at the point with the keys.
  void DragsGoTo(IDropTarget* Target, TPoint Point, uint32_t Keys) {
    // The hook runs after DragsGoTo has returned, so the target, point and keys are captured by
    // value. It takes the place of the modal drag loop: the result goes back to whoever began the
    // drag, the effect through the pointer, and the offered effects stay in allowed. The hook
    // remains until the next DragsGoTo or TearDown.
    SetDoDragDropHook([=, this](IDataObject* Data, IDropSource*, uint32_t Ok, uint32_t* Effect) {
      allowed = Ok;
      return PlayDragOnto(Target, Data, Keys, Point, Ok, Effect);
    });
  }
  // The object offers file paths alone, without item lists, as a program other than the shell
  // would. Names are relative to the temporary directory. The caller takes over the reference.
  IDataObject* Files(const std::vector<std::string>& names) {
    std::vector<std::string> paths;
    for (const std::string& n : names) paths.push_back(T(n));
    return TMemoryDataObject::New({{CF_HDROP, BuildDropFilesBlock(paths)}});
  }

  viewtest::MenuHooks hooks;
  std::vector<std::string> boxes;
  // The effects the source offered in the latest drag, zero until one has started.
  uint32_t allowed = 0;
};

// The blocks are built for two items of one folder, written to disk as raw bytes and parsed by a
// script that shares no code with the builder, so an error made alike in writing and reading
// cannot hide.
TEST_F(ShellDragDrop, TheListsDataObjectHoldsBothBlocksAsAnotherReaderParsesThem) {
  Select({"a.jpg", "b c.png"});
  std::vector<PCIDL> items;
  for (const char* name : {"a.jpg", "b c.png"})
    items.push_back(static_cast<TScShListData*>(Item(name)->Data())->RelPidl());
  ComHolder<IDataObject> data;
  PidlHolder folder(Parse(T("base/s")));
  ComHolder<IShellFolder> desktop, s;
  SHGetDesktopFolder(&desktop);
  // The folder's full ID list is relative to the desktop, so binding starts there. The relative
  // lists in items have meaning only together with this folder.
  ASSERT_EQ(desktop->BindToObject(folder.pidl, nullptr, IID_IShellFolder, s.Out()), S_OK);
  data.p = NewShellItemsDataObject(folder.pidl, s.p, items);
  IEnumFORMATETC* formats = nullptr;
  ASSERT_EQ(data->EnumFormatEtc(DATADIR_GET, &formats), S_OK);
  // There is room for one format more than expected, so an unwanted third would show as n = 3.
  FORMATETC got[3];
  uint32_t n = 0;
  formats->Next(3, got, &n);
  formats->Release();
  ASSERT_EQ(n, 2u);
  EXPECT_EQ(got[0].cfFormat, ShellIdListClipboardFormat()) << "the item lists come first";
  EXPECT_EQ(got[1].cfFormat, CF_HDROP);

  const auto idList = DataObjectBlock(data.p, ShellIdListClipboardFormat());
  const auto hdrop = DataObjectBlock(data.p, CF_HDROP);
  ASSERT_TRUE(idList && hdrop);
  testsupport::WriteFile(T("idlist"), std::string(idList->begin(), idList->end()));
  testsupport::WriteFile(T("hdrop"), std::string(hdrop->begin(), hdrop->end()));
  // A reader of its own: the layouts as the platform documents them.
  const std::string script = R"(
import struct, sys
b = open(sys.argv[1], 'rb').read()
n, = struct.unpack_from('<I', b, 0)
offs = struct.unpack_from('<%dI' % (n + 1), b, 4)
def size(o):
    s = 0
    while True:
        cb, = struct.unpack_from('<H', b, o + s)
        s += 2 if cb == 0 else cb
        if cb == 0: return s
total = 4 * n + 8 + sum(size(o) for o in offs)
print(n, offs[0], len(b) == total, size(offs[0]) > 2)
h = open(sys.argv[2], 'rb').read()
off, x, y, nc, wide = struct.unpack_from('<5I', h, 0)
names = h[off:].split(b'\0')
print(off, wide, h.endswith(b'\0\0'), [s.decode() for s in names if s])
)";
  testsupport::WriteFile(T("read.py"), script);
  std::string out;
  ASSERT_EQ(testsupport::Run("/usr/bin/python3 " + testsupport::Quote(T("read.py")) + " " +
                                 testsupport::Quote(T("idlist")) + " " + testsupport::Quote(T("hdrop")),
                             &out),
            0)
      << out;
  // Two items need a count and three offsets, the folder's first, so the first list begins at 4 +
  // 3 * 4 = 16. The file names begin after a 20 byte header, are marked as not wide, and end with
  // a double null.
  EXPECT_EQ(out, "2 16 True True\n20 0 True ['" + T("base/s/a.jpg") + "', '" + T("base/s/b c.png") + "']\n");
}

TEST_F(ShellDragDrop, AForeignDropOnATreeNodeCopiesWithCtrlAndMovesOtherwise) {
  Sh("mkdir -p $T/other && /usr/bin/convert -size 4x4 xc:green $T/other/g.gif && /usr/bin/convert -size 4x4 "
     "xc:white $T/other/w.bmp");
  ComHolder<IDataObject> files;
  files.p = Files({"other/g.gif", "other/w.bmp"});
  TTreeNode* dst = Node("dst");
  ASSERT_TRUE(dst);
  // The effect goes both ways: it carries the allowed effects in and the chosen one out. It is
  // therefore set anew before each direct call, or the next one would be offered copy alone.
  uint32_t effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  ASSERT_EQ(tree->DragEnter(files.p, MK_LBUTTON | MK_CONTROL, At(dst), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_TRUE(dst->DropTarget()) << "the node under the drag is shown";
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  tree->DragOver(MK_LBUTTON | MK_CONTROL, At(dst), &effect);
  EXPECT_EQ(effect, DROPEFFECT_COPY | DROPEFFECT_SCROLL);
  effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
  // The left button is up by the time of a drop, so Ctrl is the only key passed.
  ASSERT_EQ(tree->Drop(files.p, MK_CONTROL, At(dst), &effect), S_OK);
  EXPECT_EQ(effect, DROPEFFECT_COPY);
  EXPECT_FALSE(dst->DropTarget());
  for (const char* name : {"g.gif", "w.bmp"}) {
    testsupport::MustRun("cmp " + testsupport::Quote(T("other/") + name) + " " + testsupport::Quote(T("base/dst/") + name));
  }
  // The copies go away so that the second drop meets no files of the same names.
  Sh("rm $T/base/dst/g.gif $T/base/dst/w.bmp");
  ComHolder<IDropTarget> target;
  target.p = NewControlDropTarget(*tree);
  // The same files now run through a whole drag, with the allowed effects passed on their own. The
  // node is looked up again, since the tree may have been refreshed after the first drop.
  EXPECT_EQ(PlayDragOnto(target.p, files.p, MK_LBUTTON, At(Node("dst")), DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect),
            DRAGDROP_S_DROP)
      << "no keys";
  EXPECT_EQ(effect, DROPEFFECT_MOVE) << "one file system";
  EXPECT_TRUE(Exists("base/dst/g.gif") && !Exists("other/g.gif"));
  EXPECT_TRUE(boxes.empty());
}

// Both controls are source and target in turn. The steps build on each other: the picture moved
// into dst in the second drag is what proves that the whole folder moved in the third.
TEST_F(ShellDragDrop, ListItemsDragOntoTreeNodesAndNodesOntoTheList) {
  ASSERT_TRUE(tree->HandleAllocated() && list->HandleAllocated());
  // Targets are found by window handle, so both handles must exist before this.
  IDropTarget* treeTarget = RegisteredDropTarget(tree->Handle());
  IDropTarget* listTarget = RegisteredDropTarget(list->Handle());
  ASSERT_TRUE(treeTarget && listTarget) << "both take drops";
  Select({"a.jpg"});
  DragsGoTo(treeTarget, At(Node("dst")), MK_LBUTTON | MK_CONTROL);
  list->BeginOleDrag(0);
  EXPECT_EQ(allowed, uint32_t{DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK});
  EXPECT_TRUE(Exists("base/dst/a.jpg") && Exists("base/s/a.jpg")) << "Ctrl copies";
  // The drag and its copy are over when BeginOleDrag returns, so the disk and the list can be
  // checked at once.
  EXPECT_FALSE(list->Busy());

  Select({"b c.png"});
  DragsGoTo(treeTarget, At(Node("dst")), MK_LBUTTON);
  list->BeginOleDrag(0);
  EXPECT_TRUE(Exists("base/dst/b c.png") && !Exists("base/s/b c.png")) << "moved";
  EXPECT_EQ(CaptionsOf(*list), (std::multiset<std::string>{"a.jpg"})) << "the list refreshed after its drag";

  // The node dst dragged onto the list, which shows s: into s.
  DragsGoTo(listTarget, ListBackground(), MK_LBUTTON);
  tree->BeginOleDrag(Node("dst"), 0);
  // The picture inside shows that the folder came along with its contents, not just its name.
  EXPECT_TRUE(Exists("base/s/dst/b c.png"));
  EXPECT_FALSE(Exists("base/dst"));
  // A folder dropped on itself goes nowhere.
  DragsGoTo(treeTarget, At(Node("s")), MK_LBUTTON);
  tree->BeginOleDrag(Node("s"), 0);
  EXPECT_TRUE(Exists("base/s/a.jpg"));
  EXPECT_TRUE(boxes.empty());
}

TEST_F(ShellDragDrop, TheRightButtonOnTheListsOwnBackgroundOffersACopyOnly) {
  Select({"a.jpg"});
  std::vector<std::string> offered;
  // The hook plays the user: it notes what the menu offers and picks the entry whose command is
  // the copy effect.
  SetTrackPopupMenuHook([&](TTrackedMenu& Menu) -> UINT {
    for (const TOfferedMenuItem& item : Menu.Items()) offered.push_back(item.Text);
    return DROPEFFECT_COPY;
  });
  DragsGoTo(RegisteredDropTarget(list->Handle()), ListBackground(), MK_RBUTTON);
  list->BeginOleDrag(1);
  EXPECT_EQ(offered, (std::vector<std::string>{"&Copy Here", "Create &Link Here", "", "Cancel"})) << "no Move Here";
  // The source name is taken in its own folder, so the copy gets a new name, and the original
  // stays with the same bytes.
  EXPECT_EQ(testsupport::ReadFile(T("base/s/a (copy).jpg")), testsupport::ReadFile(T("base/s/a.jpg")));
  // With the left button the list's own background takes nothing.
  offered.clear();
  DragsGoTo(RegisteredDropTarget(list->Handle()), ListBackground(), MK_LBUTTON);
  list->BeginOleDrag(0);
  EXPECT_TRUE(offered.empty());
  // Nothing was added by the second drag: the three names are the two pictures and the earlier
  // copy.
  EXPECT_EQ(NamesOnDisk(T("base/s")), (std::multiset<std::string>{"a.jpg", "a (copy).jpg", "b c.png"}));
}

TEST_F(ShellDragDrop, LyingItemListsAllowNothingAndCrashNothing) {
  // The count is read low byte first, 0x03E8 = 1000. The count and 1001 offsets alone would need 4
  // + 4 * 1001 = 4008 bytes, so reading them without checking the size would run far past the 20.
  std::vector<uint8_t> lying(20, 0);
  lying[0] = 0xE8;  // 1000 items in 20 bytes
  lying[1] = 0x03;
  ComHolder<IDataObject> data;
  data.p = TMemoryDataObject::New({{ShellIdListClipboardFormat(), lying}});
  EXPECT_EQ(DataObjectEffects(data.p), DROPEFFECT_NONE);
  ComHolder<IDataObject> none;
  none.p = TMemoryDataObject::New({});
  // An object without item lists is not refused here; it allows all three effects. Only a list
  // that is there and does not hold together allows none.
  EXPECT_EQ(DataObjectEffects(none.p), uint32_t{DROPEFFECT_COPY | DROPEFFECT_MOVE | DROPEFFECT_LINK});
  uint32_t effect = DROPEFFECT_COPY;
  tree->DragEnter(data.p, MK_LBUTTON, At(Node("dst")), &effect);
  EXPECT_EQ(effect, DROPEFFECT_NONE);
  // Leaving ends the drag on the tree before the data object is given back.
  tree->DragLeave();
}

TEST_F(ShellDragDrop, AHoverAtTheEdgeScrollsALine) {
  Sh("cd $T/base/s && for i in $(seq 100); do touch f$i.txt; done");
  list->RefreshList();
  QScrollBar* bar = viewtest::ViewOf(*list)->verticalScrollBar();
  // The range stays zero until the view is laid out, and with no range no step could show.
  ASSERT_TRUE(PumpUntil([&] { return bar->maximum() > 0; })) << "the list's view is laid out";
  uint32_t now = 1000;
  // The clock is the test's own variable, so the delays are exact and do not depend on the
  // machine's speed.
  SetDragClock([&now] { return now; });
  // Declared after now, this runs before now goes away, also when an assertion ends the test
  // early.
  TScopeExit realClock{[] { SetDragClock({}); }};
  ComHolder<IDataObject> files;
  files.p = Files({"base/s/a.jpg"});
  const TPoint bottom = list->ClientToScreen(TPoint{150, list->ClientRect().Bottom - 5});
  uint32_t effect = DROPEFFECT_COPY;
  list->DragEnter(files.p, MK_LBUTTON, bottom, &effect);
  const int before = bar->value();
  // The drag came at 1000 and it is now 1100: exactly 100 ms is not yet enough, while 101 ms below
  // is.
  now += 100;
  effect = DROPEFFECT_COPY;
  list->DragOver(MK_LBUTTON, bottom, &effect);
  EXPECT_EQ(bar->value(), before) << "not within the step's 100 ms";
  // More than the step's 100 ms after the drag came: one line.
  now += 1;
  effect = DROPEFFECT_COPY;
  list->DragOver(MK_LBUTTON, bottom, &effect);
  EXPECT_EQ(bar->value(), before + bar->singleStep());
  EXPECT_TRUE(effect & DROPEFFECT_SCROLL);
  // Enough time has passed for another step, so only the position in the middle can hold it back.
  now += 150;
  effect = DROPEFFECT_COPY;
  list->DragOver(MK_LBUTTON, list->ClientToScreen(TPoint{150, 150}), &effect);
  EXPECT_EQ(bar->value(), before + bar->singleStep()) << "not away from the edges";
  list->DragLeave();
}

}  // namespace
