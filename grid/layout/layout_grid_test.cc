// The list box in a form's layout: its 'GDTL' chunk and the settings chunks
// after it, its column and header sub-objects as columns come and go, its
// list box record, and a stored form with a list box made into a live list
// box with its settings intact.
#include "grid/layout/layout_grid.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "forms/context/form_context.h"
#include "forms/context/form_test_support.h"
#include "forms/layout/chunk_io.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editor.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_list_io.h"
#include "forms/layout/layout_structure.h"
#include "forms/records/form_records.h"
#include "forms/start/forms_start.h"
#include "grid/start/grid_start.h"
#include "grid/view/form_grid.h"
#include "kernel/containers/memory_mgr.h"
#include "language/forms/form_services.h"
#include "language/forms/object_records.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

class LayoutGridTest : public formtest::FormsTest {
 protected:
  void SetUp() override {
    FormsTest::SetUp();
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    InstallFormsServices();
    InstallGridServices();
  }
  void TearDown() override {
    RemoveGridServices();
    RemoveFormsServices();
    DeleteGlobalMemoryMgr();
    FormsTest::TearDown();
  }
  // A grid with columns named c1.. over the arrays a1.. .
  static VLayoutGrid* Grid(int32_t columns) {
    auto* grid = new VLayoutGrid();
    grid->rect = {10, 10, 110, 210};
    const unsigned char name[] = "\x02lb";
    grid->SetName(name);
    grid->viewName = {'s', 'e', 'l'};
    grid->viewKind = 1;
    grid->InsertColumns(1, columns);
    for (int32_t k = 1; k <= columns; ++k) {
      grid->view()->SetColumnName(k, "c" + std::to_string(k));
      grid->view()->SetColumnVariable(k, "a" + std::to_string(k), 1);
      grid->view()->SetColumnWidth(k, 40 + k);
    }
    return grid;
  }
  // The sub-objects in list order as "kind:number".
  static std::string Subs(const VLayoutGrid& grid) {
    std::string out;
    for (LayoutObject* o = grid.GetFirstSubObject(); o != nullptr; o = o->next) {
      const auto* s = static_cast<const VGridSubObject*>(o);
      out += (out.empty() ? "" : " ") + std::to_string(s->GetSubObjectKind()) + ":" +
             std::to_string(s->number);
    }
    return out;
  }
};

TEST_F(LayoutGridTest, ColumnsComeAndGoWithTheirSubObjects) {
  std::unique_ptr<VLayoutGrid> grid(Grid(3));
  EXPECT_EQ(Subs(*grid), "1:1 2:1 1:2 2:2 1:3 2:3");
  grid->InsertColumns(2, 2);
  EXPECT_EQ(grid->CountColumns(), 5);
  EXPECT_EQ(Subs(*grid), "1:1 2:1 1:4 2:4 1:5 2:5 1:2 2:2 1:3 2:3");
  std::string name;
  grid->view()->GetColumnName(4, &name);
  EXPECT_EQ(name, "c2");
  grid->DeleteColumns(1, 3);
  EXPECT_EQ(Subs(*grid), "1:1 2:1 1:2 2:2");
  grid->view()->GetColumnName(1, &name);
  EXPECT_EQ(name, "c2");
  // Deleting column 2 of 3 renumbers 3 to 2.
  std::unique_ptr<VLayoutGrid> three(Grid(3));
  three->DeleteColumns(2, 1);
  EXPECT_EQ(Subs(*three), "1:1 2:1 1:2 2:2");
  EXPECT_EQ(three->subObjectColumns, 2);
  three->view()->GetColumnName(2, &name);
  EXPECT_EQ(name, "c3");
}

TEST_F(LayoutGridTest, AChunkNamesItsColumnAndACopyCarriesNoMethods) {
  std::unique_ptr<VLayoutGrid> grid(Grid(2));
  grid->SetColumnMethodNumber(2, 9);
  EXPECT_EQ(grid->GetColumnMethodNumber(2), 9);
  const uint8_t two[4] = {2, 0, 0, 0}, nine[4] = {9, 0, 0, 0};
  ChunkIn a(two, 4, false), b(two, 4, false), c(nine, 4, false), shortChunk(two, 2, false);
  VGridSubObject* column = grid->FindSubObjectForChunk(a, TbxFourCC("GCOL"));
  ASSERT_NE(column, nullptr);
  EXPECT_EQ(column->GetSubObjectKind(), 1);
  EXPECT_EQ(column->methodNumber, 9);
  VGridSubObject* header = grid->FindSubObjectForChunk(b, TbxFourCC("GHDR"));
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->GetSubObjectKind(), 2);
  // A number no column has, or a chunk too short for one, names nothing:
  // the method after it stays unattached.
  EXPECT_EQ(grid->FindSubObjectForChunk(c, TbxFourCC("GCOL")), nullptr);
  EXPECT_EQ(grid->FindSubObjectForChunk(shortChunk, TbxFourCC("GCOL")), nullptr);
  std::unique_ptr<LayoutObject> copy(grid->Clone());
  auto* g = static_cast<VLayoutGrid*>(copy.get());
  EXPECT_EQ(g->CountColumns(), 2);
  EXPECT_EQ(g->GetColumnMethodNumber(2), 0);
  EXPECT_EQ(g->view()->GetColumnMethodNumber(2), 0);
  std::string name;
  g->view()->GetColumnName(2, &name);
  EXPECT_EQ(name, "c2");
}

// A 'GDTL' that ends after its droppable byte, then the settings chunks.
TEST_F(LayoutGridTest, AShortGridChunkStillReadsItsSettings) {
  std::unique_ptr<VLayoutGrid> source(Grid(2));
  TbxHandle h = TbxHandleNew(0);
  {
    IFFStream* s = IFFNewHandleStream(h, 0);
    IFFContext top, child;
    ASSERT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
    ASSERT_EQ(IFFPushGroup(&top, kIFFForm, kIFFUnknownSize, TbxFourCC("TEST"), &child), 0);
    ASSERT_EQ(source->view()->WriteGridChunks(&child), 0);
    ASSERT_EQ(IFFPopGroup(&child), 0);
    IFFDisposeStream(s);
  }
  ChunkOut out(false);
  source->WriteFramePart(out);
  out.U8(1);  // draggable
  out.U8(0);  // droppable, and nothing after it
  IFFStream* s = IFFNewHandleStream(h, 0);
  IFFContext top, child;
  ASSERT_EQ(IFFOpenRead(s, &top, nullptr), 0);
  ASSERT_EQ(IFFNextChunk(&top), kIFFForm);
  ASSERT_EQ(IFFEnterGroup(&top, &child), 0);
  LayoutReadState state;
  state.level = &child;
  ChunkIn in(out.bytes.data(), int32_t(out.bytes.size()), false);
  VLayoutGrid read;
  read.methodNumber = 0;
  EXPECT_EQ(read.ReadChunk(state, in), 0);
  IFFDisposeStream(s);
  TbxHandleDispose(h);
  EXPECT_EQ(read.draggable, 1);
  EXPECT_EQ(read.highlightCondition, 0);
  EXPECT_EQ(read.methodNumber, 0);
  EXPECT_EQ(read.hidden, 0);
  EXPECT_EQ(read.languageId, 0);
  EXPECT_EQ(read.CountColumns(), 2);
  EXPECT_EQ(Subs(read), "1:1 2:1 1:2 2:2");
  // Without the settings chunks after it, the grid is damaged.
  ChunkIn again(out.bytes.data(), int32_t(out.bytes.size()), false);
  TbxHandle empty = TbxHandleNew(0);
  {
    IFFStream* w = IFFNewHandleStream(empty, 0);
    IFFContext t, c;
    ASSERT_EQ(IFFOpenWrite(w, &t, kIFFUnknownSize), 0);
    ASSERT_EQ(IFFPushGroup(&t, kIFFForm, kIFFUnknownSize, TbxFourCC("TEST"), &c), 0);
    ASSERT_EQ(IFFPopGroup(&c), 0);
    IFFDisposeStream(w);
  }
  IFFStream* r = IFFNewHandleStream(empty, 0);
  ASSERT_EQ(IFFOpenRead(r, &top, nullptr), 0);
  ASSERT_EQ(IFFNextChunk(&top), kIFFForm);
  ASSERT_EQ(IFFEnterGroup(&top, &child), 0);
  state.level = &child;
  VLayoutGrid damaged;
  EXPECT_NE(damaged.ReadChunk(state, again), 0);
  IFFDisposeStream(r);
  TbxHandleDispose(empty);
}

// The stored form, read by the form reader, made into records and loaded:
// the live list box has the columns the layout had.
TEST_F(LayoutGridTest, AStoredListBoxBecomesALiveOneWithItsSettings) {
  LayoutEditor editor(0, 0, 0);
  editor.SetPageCount(1);
  VLayoutGrid* grid = Grid(3);
  grid->droppable = 1;
  grid->view()->SetHeaderTitle(2, "Second");
  grid->view()->horizontalLines = 0;
  editor.AppendToPage(1, grid);
  // Written for a machine of the other byte order, the layout reads back
  // with the same columns.
  TbxHandle foreign;
  ASSERT_EQ(WriteFormLayout(editor, &foreign, false, true), 0);
  {
    LayoutEditor other(0, 0, 0);
    ASSERT_EQ(ReadFormLayout(other, static_cast<const uint8_t*>(TbxHandleDeref(foreign)),
                             TbxHandleGetSize(foreign)),
              0);
    ASSERT_TRUE(other.PageFirst(1) && other.PageFirst(1)->IsGrid());
    auto* g = static_cast<VLayoutGrid*>(other.PageFirst(1));
    ASSERT_EQ(g->CountColumns(), 3);
    EXPECT_EQ(g->view()->GetColumn(3)->width, 43);
  }
  TbxHandleDispose(foreign);
  TbxHandle data;
  ASSERT_EQ(WriteFormLayout(editor, &data), 0);

  LayoutEditor read(0, 0, 0);
  ASSERT_EQ(ReadFormLayout(read, static_cast<const uint8_t*>(TbxHandleDeref(data)),
                           TbxHandleGetSize(data)),
            0);
  LayoutObject* back = read.PageFirst(1);
  ASSERT_NE(back, nullptr);
  ASSERT_TRUE(back->IsGrid());
  auto* g = static_cast<VLayoutGrid*>(back);
  EXPECT_EQ(g->CountColumns(), 3);
  EXPECT_EQ(g->droppable, 1);
  EXPECT_EQ(Subs(*g), "1:1 2:1 1:2 2:2 1:3 2:3");

  const TbxHandle record = g->MakeObjectRecord();
  ASSERT_TRUE(record);
  EXPECT_EQ(ObjectType(record), kFormObjListBox);
  EXPECT_EQ(TbxHandleGetSize(record), 124);
  TbxHandleDispose(record);

  TbxHandle form;
  TbxHandleLock(data);
  ASSERT_EQ(GetFormLayoutServices().form_record_from_layout(data, &form), 0);
  TbxHandleDispose(data);
  VFormContext context(TbxHandle{}, uint8_t(0));
  ASSERT_TRUE(context.AdoptFormRecord(form));
  auto* live = dynamic_cast<VFormGrid*>(FormObjectOfRecord(FormPageFirst(form, 1)));
  ASSERT_NE(live, nullptr);
  VFormGridView* view = live->GetGridView();
  ASSERT_EQ(view->CountColumns(), 3);
  std::string text;
  view->GetColumnName(3, &text);
  EXPECT_EQ(text, "c3");
  view->GetColumnVariableName(2, &text);
  EXPECT_EQ(text, "a2");
  EXPECT_EQ(view->GetHeader(2)->title, "Second");
  EXPECT_EQ(view->horizontalLines, 0);
  EXPECT_EQ(view->GetColumn(1)->width, 41);
  std::string selection;
  live->GetSelectionName(&selection);
  EXPECT_EQ(selection, "sel");
}

}  // namespace

namespace {

// The structure check reads a stored list box's method and its columns'
// through the grid's reader; without the grid's hooks it reads no list box
// and knows that it checked less than the form holds.
TEST_F(LayoutGridTest, TheStructureCheckFindsAListBoxsMethodsAndItsColumns) {
  LayoutEditor editor(0, 0, 0);
  editor.SetPageCount(1);
  VLayoutGrid* grid = Grid(3);
  grid->methodNumber = 1008;
  grid->SetColumnMethodNumber(1, 1007);
  grid->SetColumnMethodNumber(3, 1009);
  editor.AppendToPage(1, grid);
  for (bool foreign : {false, true}) {
    SCOPED_TRACE(foreign ? "the other byte order" : "this byte order");
    TbxHandle data;
    ASSERT_EQ(WriteFormLayout(editor, &data, false, foreign), 0);
    const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(data));
    const int32_t size = TbxHandleGetSize(data);
    std::vector<int16_t> methods;
    EXPECT_EQ(ListBoxMethods(d, size, &methods), 1);
    EXPECT_EQ(methods, (std::vector<int16_t>{1008, 1007, 0, 1009}));
    methods.clear();
    SetLayoutGridHooks(LayoutGridHooks{});
    EXPECT_EQ(ListBoxMethods(d, size, &methods), 0);
    EXPECT_TRUE(methods.empty());
    InstallLayoutGridHooks();
    // Cut short, the data does not read.
    EXPECT_EQ(ListBoxMethods(d, size / 2, &methods), -1);
    TbxHandleDispose(data);
  }
}

}  // namespace
