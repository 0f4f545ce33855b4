// The two stored forms of a grid's settings: round trips of a grid with every
// setting in both byte orders, the tolerant reading of short and older
// chunks, and damaged counts, which leave the view as it was.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "grid/model/grid_test_support.h"
#include "grid/storage/grid_chunks.h"
#include "grid/storage/grid_stream.h"
#include "grid/view/grid_view.h"
#include "kernel/files/handle_stream.h"
#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "resources/runtime/iff.h"

namespace {

using grid_test::GridWindowTest;

constexpr int32_t kTestType = int32_t(TbxFourCC("TEST"));

std::string FontText(const VGridFont& f) {
  return std::to_string(f.styleSheetId) + "/" + std::to_string(f.family) + "/" +
         std::to_string(f.size) + "/" + std::to_string(f.style) + "/" +
         std::to_string(f.alignment) + "/" + std::to_string(f.color);
}

std::string FormatText(const VGridFormat& f) {
  return f.alphaFormat + "|" + f.numberFormat + "|" + std::to_string(f.dateFormat) +
         std::to_string(f.timeFormat) + std::to_string(f.pictureFormat) +
         std::to_string(f.booleanFormat) + "|" + f.trueText + "|" + f.falseText + "|" +
         f.checkBoxTitle;
}

// Everything both forms carry, fonts and formats as drawn.
std::string Describe(VGridView& v) {
  const GridSettings s = v.GetSettings();
  std::string out =
      "rows " + std::to_string(s.defaultRowHeight) + " headers " + std::to_string(s.headersShown) +
      " sort " + std::to_string(s.sortOnHeaderClick) + " select " +
      std::to_string(s.selectionMode) + " drag " + std::to_string(s.rowDragAllowed) + " font " +
      FontText(s.font) + " colors " + std::to_string(s.colors.first) + "," +
      std::to_string(s.colors.second) + " bindings " + s.rowBindings[0] + "," + s.rowBindings[1] +
      "," + s.rowBindings[2] + " fixed " + std::to_string(s.fixedColumns) + " lines " +
      std::to_string(s.horizontalLines) + std::to_string(s.verticalLines) + " " +
      std::to_string(s.horizontalLineColor) + "," + std::to_string(s.verticalLineColor) + "\n";
  for (int32_t k = 1; k <= v.CountColumns(); ++k) {
    VGridColumn* c = v.GetColumn(k);
    VGridFont font;
    VGridFormat format;
    c->GetEffectiveFont(&font);
    c->GetEffectiveFormat(&format);
    out += "column " + c->name + " w" + std::to_string(c->width) + " " +
           std::to_string(c->minimumWidth) + " " + std::to_string(c->maximumWidth) + " v" +
           std::to_string(c->storedVisibility) + " r" + std::to_string(c->resizable) + " e" +
           std::to_string(c->enterable) + " [" + c->entryFilter + "] lists " +
           std::to_string(c->firstList) + "," + std::to_string(c->secondList) + "," +
           std::to_string(c->thirdList) + " mask " + std::to_string(c->eventMask[0]) + "," +
           std::to_string(c->eventMask[1]) + " method " + std::to_string(c->methodNumber) +
           " kind " + std::to_string(c->cellKind) + " font " + FontText(font) + " format " +
           FormatText(format) + " colors " + std::to_string(c->colors.first) + "," +
           std::to_string(c->colors.second);
    if (VGridVarData* d = c->GetVarData()) {
      out += " data " + d->variableName + ":" + std::to_string(d->variableKind) + ":" +
             std::to_string(d->arrayKind);
    }
    if (VGridHeader* h = c->GetHeader()) {
      VGridFont hf;
      h->GetEffectiveFont(&hf);
      out += " header " + h->name + "|" + h->variableName + ":" + std::to_string(h->variableKind) +
             "|" + h->title + "|" + FontText(hf) + "|" + std::to_string(h->iconSource) + h->icon +
             ":" + std::to_string(h->iconVariableKind) + "|" + std::to_string(h->iconPlacement) +
             "|" + std::to_string(h->tipReference) + "," + std::to_string(h->derived[0]) + "," +
             std::to_string(h->derived[1]);
    }
    out += "\n";
  }
  return out;
}

// --- Stream and chunk plumbing ---------------------------------------------------------------

class Storage : public GridWindowTest {
 protected:
  void TearDown() override {
    for (TbxHandle h : handles_) TbxHandleDispose(h);
    GridWindowTest::TearDown();
  }
  VGridView* NewView() {
    auto* view = new VGridView(window_, nullptr);
    view->SetPosition(0, 0, 0);
    view->SetSize(300, 200, 0);
    return view;
  }
  // A grid with every setting away from its default.
  VGridView* FullView() {
    VGridView* v = NewView();
    GridSettings s = v->GetSettings();
    for (int k = 1; k <= 2; ++k) {
      auto c = std::make_unique<VGridColumn>(int16_t(40 + k));
      c->name = "col" + std::to_string(k);
      c->minimumWidth = 5;
      c->maximumWidth = 400;
      c->storedVisibility = 0;
      c->resizable = 0;
      c->enterable = 0;
      c->entryFilter = "###";
      c->firstList = 3;
      c->secondList = 4;
      c->thirdList = 5;
      c->eventMask[0] = 0x12345678;
      c->eventMask[1] = 0x9ABCDEF0;
      c->methodNumber = 77;
      c->cellKind = 2;
      c->colors.first = 0x102030;
      c->colors.second = 0x405060;
      VGridFont f;
      f.family = 3;
      f.size = 12;
      f.style = kGridBold | kGridUnderline;
      f.alignment = 2;
      f.color = 0x00FF00;
      c->SetFont(f, kFontMaskAll);
      VGridFormat fmt;
      fmt.alphaFormat = "(###)";
      fmt.numberFormat = "#,##0.00";
      fmt.dateFormat = 4;
      fmt.timeFormat = 5;
      fmt.pictureFormat = 6;
      fmt.booleanFormat = 2;
      fmt.trueText = "Yes";
      fmt.falseText = "No";
      fmt.checkBoxTitle = "Tick";
      c->SetFormat(fmt, kFormatMaskAll);
      auto data = std::make_unique<VGridVarData>(k == 1 ? "<>shared" : "own", kGridVarNone);
      data->arrayKind = 3;
      c->data = std::move(data);
      std::string title = "Title " + std::to_string(k);
      auto* h = new VGridHeader(c.get(), &title);
      h->name = "hdr";
      h->SetVariableName("<>sort", kGridVarNone);
      VGridFont hf;
      hf.size = 14;
      hf.color = 0x0000FF;
      h->SetFont(hf, kFontMaskAll);
      h->iconSource = 2;
      h->icon = "128";
      h->iconVariableKind = 1;
      h->iconPlacement = 2;
      h->tipReference = 9;
      h->derived[0] = 10;
      h->derived[1] = 11;
      c->SetHeader(h);
      s.columns.push_back(std::move(c));
    }
    s.defaultRowHeight = 24;
    s.headersShown = 1;
    s.sortOnHeaderClick = 0;
    s.selectionMode = 1;
    s.rowDragAllowed = 0;
    s.font.family = 2;
    s.font.size = 11;
    s.font.style = kGridItalic;
    s.font.alignment = 3;
    s.font.color = 0x123456;
    s.colors.first = 0xABCDEF;
    s.colors.second = 0x654321;
    s.rowBindings[0] = "style";
    s.rowBindings[1] = "<>color";
    s.rowBindings[2] = "back";
    s.fixedColumns = 1;
    s.horizontalLines = 0;
    s.verticalLines = 0;
    s.horizontalLineColor = 0x111111;
    s.verticalLineColor = 0x222222;
    v->ApplySettings(&s);
    return v;
  }

  TbxHandle WriteStream(VGridView* v, int16_t order) {
    TbxHandle h{};
    VHandleStream stream(&h);
    stream.SetByteOrders(order, kStreamOrderArgUnchanged);
    EXPECT_EQ(stream.OpenWriting(), 0);
    EXPECT_EQ(v->WriteToStream(&stream, 0), 0);
    stream.CloseWriting(true);
    handles_.push_back(h);
    return h;
  }
  int32_t ReadStream(VGridView* v, TbxHandle h, int16_t order) {
    VHandleStream stream(&h);
    stream.SetByteOrders(order, kStreamOrderArgUnchanged);
    EXPECT_EQ(stream.OpenReading(), 0);
    const int32_t err = v->ReadFromStream(&stream, 0);
    stream.CloseReading();
    return err;
  }
  int32_t ReadStreamBytes(VGridView* v, const std::vector<uint8_t>& bytes) {
    TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
    handles_.push_back(h);
    {
      HandleStateSaver lock(h);
      if (!bytes.empty()) std::memcpy(lock.data(), bytes.data(), bytes.size());
    }
    return ReadStream(v, h, kStreamOrderLittleEndian);
  }

  // A 'FORM' whose children the writer makes; reversed turns every chunk
  // header around too, as a writer of the other byte order would.
  TbxHandle WriteChunks(const std::function<void(IFFContext*)>& write, bool reversed) {
    TbxHandle h = TbxHandleNew(0);
    handles_.push_back(h);
    IFFStream* s = IFFNewHandleStream(h, 0);
    IFFContext top, child;
    EXPECT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
    EXPECT_EQ(IFFPushGroup(&top, kIFFForm, kIFFUnknownSize, kTestType, &child), 0);
    write(&child);
    EXPECT_EQ(IFFPopGroup(&child), 0);
    IFFDisposeStream(s);
    if (reversed) ReverseChunkHeaders(h);
    return h;
  }
  static void ReverseChunkHeaders(TbxHandle h) {
    HandleStateSaver lock(h);
    auto* b = static_cast<uint8_t*>(lock.data());
    const int32_t size = TbxHandleGetSize(h);
    auto reverse = [&](int32_t at) { std::reverse(b + at, b + at + 4); };
    reverse(0);
    reverse(4);
    reverse(8);
    for (int32_t at = 12; at + 8 <= size;) {
      int32_t length;
      std::memcpy(&length, b + at + 4, 4);
      reverse(at);
      reverse(at + 4);
      at += 8 + length + (length & 1);
    }
  }
  int32_t ReadChunks(VGridView* v, TbxHandle h) {
    IFFStream* s = IFFNewHandleStream(h, 0);
    IFFContext top, child;
    EXPECT_EQ(IFFOpenRead(s, &top, nullptr), 0);
    EXPECT_EQ(IFFNextChunk(&top), kIFFForm);
    EXPECT_EQ(IFFEnterGroup(&top, &child), 0);
    EXPECT_EQ(IFFNextChunk(&child), int32_t(TbxFourCC("GRID")));
    const int32_t err = v->ReadGridChunks(&child);
    IFFDisposeStream(s);
    return err;
  }
  TbxHandle WriteViewChunks(VGridView* v, bool reversed) {
    return WriteChunks(
        [&](IFFContext* c) {
          if (!reversed) {
            EXPECT_EQ(v->WriteGridChunks(c), 0);
            return;
          }
          const GridSettings settings = v->GetSettings();
          GridWriteSource source;
          source.settings = &settings;
          for (int32_t k = 1; k <= v->CountColumns(); ++k) {
            source.columns.push_back(v->GetColumn(k));
            source.widths.push_back(k == v->GetStretchedColumn() ? v->GetStretchedWidth()
                                                                 : v->GetColumn(k)->width);
          }
          EXPECT_EQ(WriteGridChunks(c, source, true), 0);
        },
        reversed);
  }

  std::vector<TbxHandle> handles_;
};

// Little-endian bytes of a hand-made record or chunk.
struct Bytes {
  std::vector<uint8_t> b;
  Bytes& B(uint8_t v) {
    b.push_back(v);
    return *this;
  }
  Bytes& W(int16_t v) {
    B(uint8_t(v)).B(uint8_t(uint16_t(v) >> 8));
    return *this;
  }
  Bytes& L(int32_t v) {
    for (int i = 0; i < 4; ++i) B(uint8_t(uint32_t(v) >> (8 * i)));
    return *this;
  }
  // A chunk text: count, UTF-16 units, zero.
  Bytes& T(const std::string& s) {
    L(int32_t(s.size()));
    for (char c : s) W(int16_t(uint8_t(c)));
    return W(0);
  }
  // A stream string: count, encoding 0, bytes, zero.
  Bytes& S(const std::string& s) {
    L(int32_t(s.size()));
    if (s.empty()) return *this;
    L(0);
    for (char c : s) B(uint8_t(c));
    return B(0);
  }
};

void Chunk(IFFContext* c, const char (&id)[5], const Bytes& data) {
  ASSERT_EQ(IFFPushChunk(c, int32_t(TbxFourCC(id)), kIFFUnknownSize), 0);
  if (!data.b.empty()) {
    ASSERT_EQ(IFFWriteBytes(c, data.b.data(), int32_t(data.b.size())), 0);
  }
  ASSERT_EQ(IFFPopChunk(c), 0);
}

// The 'GRID' rows 1 to 13 with N columns.
Bytes GridHead(int32_t n) {
  Bytes g;
  g.L(n).W(22).W(30).B(1).B(0).B(0).B(0).B(1).W(3).B(1).B(1).L(-1).L(-1);
  return g;
}

Bytes FontBytes(int16_t size) {
  Bytes f;
  f.W(-1).W(1).W(size).B(0).B(0).L(-1);
  return f;
}

// A 'GCLM' up to the enterable byte.
Bytes ColumnHead(const std::string& name) {
  Bytes c;
  c.T(name).B(1).W(50).W(-1).W(-1).B(1).B(1);
  return c;
}

// --- Round trips ---------------------------------------------------------------------------

TEST_F(Storage, EverySettingRoundTripsInBothFormsAndOrders) {
  VGridView* original = FullView();
  const std::string want = Describe(*original);
  ASSERT_NE(want.find("bindings style,<>color,back"), std::string::npos) << want;
  ASSERT_NE(want.find("data shared:2:3"), std::string::npos) << want;

  for (int16_t order : {kStreamOrderLittleEndian, kStreamOrderBigEndian}) {
    SCOPED_TRACE(order == kStreamOrderBigEndian ? "stream, other order" : "stream");
    TbxHandle h = WriteStream(original, order);
    VGridView* copy = NewView();
    ASSERT_EQ(ReadStream(copy, h, order), 0);
    EXPECT_EQ(Describe(*copy), want);
    EXPECT_EQ(copy->GetColumn(1)->GetHeader()->pictureReload, 1)
        << "the icon is rebuilt at the next drawing";
    delete copy;
  }
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "chunks, other order" : "chunks");
    TbxHandle h = WriteViewChunks(original, reversed);
    VGridView* copy = NewView();
    ASSERT_EQ(ReadChunks(copy, h), 0);
    EXPECT_EQ(Describe(*copy), want);
    delete copy;
  }
  delete original;
}

TEST_F(Storage, TheStretchedColumnIsStoredWithItsOwnWidth) {
  VGridView* v = NewView();
  v->AddColumn(new VGridColumn(70), 1);
  ASSERT_EQ(v->GetColumnWidth(1, false), 300);
  VGridView* copy = NewView();
  copy->SetSize(200, 100, 0);
  ASSERT_EQ(ReadStream(copy, WriteStream(v, kStreamOrderLittleEndian), kStreamOrderLittleEndian),
            0);
  EXPECT_EQ(copy->GetStretchedWidth(), 70);
  EXPECT_EQ(copy->GetColumnWidth(1, false), 200) << "stretched again by the relayout";
  delete copy;
  delete v;
}

// --- The stream's edge cases -----------------------------------------------------------------

TEST_F(Storage, StreamEdgeCases) {
  // No columns: the count 0, then the settings; the selection arrays are
  // cleared to the new count.
  VGridView* empty = NewView();
  empty->SetHeaderHeight(33);
  TbxHandle h = WriteStream(empty, kStreamOrderLittleEndian);
  VGridView* v = NewView();
  std::vector<uint8_t> flags(5, 1);
  v->columnSelection = &flags;
  v->AddColumn(new VGridColumn(10), 1);
  ASSERT_EQ(ReadStream(v, h, kStreamOrderLittleEndian), 0);
  EXPECT_EQ(v->CountColumns(), 0);
  EXPECT_EQ(flags, std::vector<uint8_t>(1, 0));
  EXPECT_EQ(v->GetHeaderHeight(false), 20) << "the header height is not restored";
  v->columnSelection = nullptr;

  // A column with nothing of its own writes four zero presence bytes and
  // reads back without header, data, font or format.
  VGridView* bare = NewView();
  bare->AddColumn(new VGridColumn(10), 1);
  bare->GetColumn(1)->SetHeader(nullptr);
  h = WriteStream(bare, kStreamOrderLittleEndian);
  {
    HandleStateSaver lock(h);
    const auto* b = static_cast<const uint8_t*>(lock.data());
    // count 4, name 4, widths 6, bytes 3, filter 4, lists 6, mask 12, method 2.
    EXPECT_EQ(std::vector<uint8_t>(b + 41, b + 45), std::vector<uint8_t>(4, 0));
  }
  ASSERT_EQ(ReadStream(v, h, kStreamOrderLittleEndian), 0);
  VGridColumn* c = v->GetColumn(1);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(c->GetHeader(), nullptr);
  EXPECT_FALSE(c->data);
  EXPECT_FALSE(c->font);
  EXPECT_FALSE(c->format);
  VGridFont font;
  c->GetEffectiveFont(&font);
  EXPECT_EQ(font, SharedDefaultColumnFont());
  delete bare;
  delete empty;

  // A font takes 16 bytes here.
  TbxHandle fh{};
  {
    VHandleStream stream(&fh);
    stream.OpenWriting();
    WriteFontRecord(&stream, VGridFont());
    EXPECT_EQ(stream.GetSize(), 16);
    stream.CloseWriting(true);
  }
  handles_.push_back(fh);
  delete v;
}

// A column record by hand: data slot bytes given, then font and format absent.
Bytes StreamColumn(const Bytes& dataSlot, int32_t maskLength) {
  Bytes c;
  c.S("hand").W(30).W(-1).W(-1).B(1).B(1).B(1).S("").W(-1).W(-1).W(-1).L(maskLength);
  for (int32_t i = 0; i < maskLength; ++i) c.B(uint8_t(i + 1));
  c.W(12).B(0);
  c.b.insert(c.b.end(), dataSlot.b.begin(), dataSlot.b.end());
  c.B(0).B(0).L(0xFFFFFF).L(0xFFFFFF).B(1);
  return c;
}

Bytes StreamTail() {
  Bytes t;
  t.W(20).W(20).B(1).B(0).B(0).B(1).W(3).B(1);
  t.W(-1).W(1).W(9).B(0).B(0).L(0).L(-1);
  t.L(0xFFFFFF).L(0xFFFFFF).S("").S("").S("").L(0).B(1).B(1).L(-1).L(-1);
  return t;
}

TEST_F(Storage, StreamDataTagsEventMasksAndDamagedCounts) {
  // Another tag than 'GVDT' creates no data; the reader goes on with the
  // font byte.  An event mask of 12 bytes keeps its first 8.
  Bytes stream;
  stream.L(1);
  Bytes slot;
  slot.B(1).L(int32_t(TbxFourCC("ABCD")));
  Bytes column = StreamColumn(slot, 12);
  stream.b.insert(stream.b.end(), column.b.begin(), column.b.end());
  Bytes tail = StreamTail();
  stream.b.insert(stream.b.end(), tail.b.begin(), tail.b.end());
  VGridView* v = NewView();
  ASSERT_EQ(ReadStreamBytes(v, stream.b), 0);
  VGridColumn* c = v->GetColumn(1);
  ASSERT_NE(c, nullptr);
  EXPECT_FALSE(c->data);
  EXPECT_EQ(c->methodNumber, 12) << "the mask's extra bytes were skipped";
  EXPECT_EQ(c->eventMask[0], 0x04030201u);
  EXPECT_EQ(c->eventMask[1], 0x08070605u);
  EXPECT_EQ(c->cellKind, 1);

  // Damaged counts fail the read and leave the view as it was.
  const std::string before = Describe(*v);
  struct Case {
    const char* name;
    int32_t count;
  } cases[] = {{"negative", -1}, {"past 32767", 40000}, {"more than the bytes left", 100}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    Bytes bad;
    bad.L(k.count);
    bad.b.insert(bad.b.end(), column.b.begin(), column.b.end());
    bad.b.insert(bad.b.end(), tail.b.begin(), tail.b.end());
    EXPECT_NE(ReadStreamBytes(v, bad.b), 0);
    EXPECT_EQ(Describe(*v), before);
  }
  // A string longer than the bytes left.
  Bytes cut;
  cut.L(1).L(1000000).L(0).B('x');
  EXPECT_NE(ReadStreamBytes(v, cut.b), 0);
  EXPECT_EQ(Describe(*v), before);
  // Cut anywhere, the stream fails and changes nothing.
  Bytes whole;
  whole.L(1);
  whole.b.insert(whole.b.end(), column.b.begin(), column.b.end());
  whole.b.insert(whole.b.end(), tail.b.begin(), tail.b.end());
  for (size_t n = 0; n < whole.b.size(); n += 7) {
    EXPECT_NE(ReadStreamBytes(v, std::vector<uint8_t>(whole.b.begin(), whole.b.begin() + n)), 0)
        << n;
  }
  EXPECT_EQ(Describe(*v), before);
  delete v;
}

// --- The chunks' edge cases ------------------------------------------------------------------

TEST_F(Storage, ShortGridChunkKeepsWhatItDoesNotCarry) {
  VGridView* v = NewView();
  GridSettings s = v->GetSettings();
  s.rowBindings[0] = "style";
  s.fixedColumns = 2;
  s.rowDragAllowed = 0;
  s.font.size = 30;
  v->ApplySettings(&s);
  TbxHandle h = WriteChunks([](IFFContext* c) { Chunk(c, "GRID", GridHead(0)); }, false);
  ASSERT_EQ(ReadChunks(v, h), 0);
  const GridSettings after = v->GetSettings();
  EXPECT_EQ(after.rowBindings[0], "style");
  EXPECT_EQ(after.fixedColumns, 2);
  EXPECT_EQ(after.rowDragAllowed, 0);
  EXPECT_EQ(after.defaultRowHeight, 22);
  EXPECT_EQ(after.font, SharedDefaultColumnFont()) << "no grid font follows";
  EXPECT_EQ(v->GetHeaderHeight(false), 20);
  delete v;
}

TEST_F(Storage, OlderAndShorterColumnChunks) {
  TbxHandle h = WriteChunks(
      [](IFFContext* c) {
        Bytes grid = GridHead(3);
        grid.B(1).T("").T("").T("").L(0).B(1);
        Chunk(c, "GRID", grid);
        Chunk(c, "GFON", FontBytes(10));
        // The grid's 'GCLR' is missing: the header's 'GFON' is passed over.
        Chunk(c, "GFON", FontBytes(17));
        Bytes header;
        header.T("h1").T("").B(0).T("One").B(0).B(2);  // ends after the placement
        Chunk(c, "GHDR", header);
        Bytes data;
        data.T("arr").B(0).B(9);
        Chunk(c, "GVDT", data);
        Chunk(c, "GCLM", ColumnHead("first"));
        Chunk(c, "XTRA", Bytes().L(5));  // unknown chunks are passed over
        Bytes font = FontBytes(8);
        font.b[7] = uint8_t(300 & 0xFF);
        Chunk(c, "GFON", font);
        Bytes full = ColumnHead("second");
        full.T("##").W(1).W(2).W(3).L(12).L(7).L(8).L(9).W(44).B(2);
        Chunk(c, "GCLM", full);
        Chunk(c, "GCLM", ColumnHead("third"));
      },
      false);
  VGridView* v = NewView();
  ASSERT_EQ(ReadChunks(v, h), 0);
  ASSERT_EQ(v->CountColumns(), 3);
  EXPECT_EQ(v->gridFont.size, 10);
  VGridHeader* first = v->GetHeader(1);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(first->font) << "the header's font chunk took the colours' place";
  EXPECT_EQ(first->title, "One");
  EXPECT_EQ(first->iconPlacement, 2);
  EXPECT_EQ(first->iconSource, 1);
  EXPECT_EQ(first->icon, "");
  EXPECT_EQ(first->tipReference, 0);
  EXPECT_EQ(first->variableKind, 1) << "kind 0 is read as 1";
  VGridVarData* data = v->GetColumn(1)->GetVarData();
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->variableKind, 1);
  EXPECT_EQ(data->arrayKind, 0) << "array kind 9 is read as 0";
  VGridColumn* c1 = v->GetColumn(1);
  EXPECT_EQ(c1->entryFilter, "");
  EXPECT_EQ(c1->firstList, -1);
  EXPECT_EQ(c1->secondList, -1);
  EXPECT_EQ(c1->thirdList, -1);
  EXPECT_EQ(c1->cellKind, 1);

  VGridColumn* c2 = v->GetColumn(2);
  EXPECT_EQ(c2->eventMask[0], 7u);
  EXPECT_EQ(c2->eventMask[1], 8u);
  EXPECT_EQ(c2->methodNumber, 44) << "the mask's extra word was skipped";
  EXPECT_EQ(c2->cellKind, 2);
  ASSERT_TRUE(c2->font);
  EXPECT_EQ(c2->font->alignment, 300 & 0xFF) << "one byte of alignment in the chunks";
  // Columns without a 'GHDR' of their own get new empty headers.
  ASSERT_NE(v->GetHeader(2), nullptr);
  EXPECT_NE(v->GetHeader(2), first);
  EXPECT_EQ(v->GetHeader(2)->title, "");
  EXPECT_NE(v->GetHeader(3), v->GetHeader(2));
  // Written again, the headers made without a variable read back to the same
  // bytes: their kind is stored as the reader will read it.
  for (bool reversed : {false, true}) {
    SCOPED_TRACE(reversed ? "other order" : "own order");
    TbxHandle once = WriteViewChunks(v, reversed);
    VGridView* copy = NewView();
    ASSERT_EQ(ReadChunks(copy, once), 0);
    EXPECT_EQ(copy->GetHeader(2)->variableKind, 1);
    TbxHandle twice = WriteViewChunks(copy, reversed);
    const auto* a = static_cast<const uint8_t*>(TbxHandleDeref(once));
    const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(twice));
    EXPECT_EQ(std::vector<uint8_t>(a, a + TbxHandleGetSize(once)),
              std::vector<uint8_t>(b, b + TbxHandleGetSize(twice)));
    delete copy;
  }
  delete v;
}

TEST_F(Storage, ChunksThatEndEarlyOrOverstateTheCountChangeNothing) {
  VGridView* v = NewView();
  v->AddColumn(new VGridColumn(33), 1);
  const std::string before = Describe(*v);
  struct Case {
    const char* name;
    int32_t count;
    int columns;
  } cases[] = {{"ends before the second column", 2, 1},
               {"more than the bytes hold", 30000, 1},
               {"negative", -4, 0}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    TbxHandle h = WriteChunks(
        [&](IFFContext* c) {
          Chunk(c, "GRID", GridHead(k.count));
          for (int i = 0; i < k.columns; ++i) {
            Chunk(c, "GFON", FontBytes(9));
            Chunk(c, "GCLM", ColumnHead("x"));
          }
        },
        false);
    EXPECT_NE(ReadChunks(v, h), 0);
    EXPECT_EQ(Describe(*v), before);
  }
  // A 'GFON' takes 12 bytes.
  TbxHandle h = WriteChunks([](IFFContext* c) { Chunk(c, "GFON", FontBytes(9)); }, false);
  EXPECT_EQ(TbxHandleGetSize(h), 12 + 8 + 12);
  delete v;
}

}  // namespace
