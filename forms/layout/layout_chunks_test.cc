// Every object and property chunk written and read back, in this machine's
// byte order and in the other, and the readers' rules for older, shorter
// and damaged chunks.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "forms/layout/entry_info.h"
#include "forms/layout/form_layout.h"
#include "forms/layout/layout_editable.h"
#include "forms/layout/layout_frame.h"
#include "forms/layout/layout_io.h"
#include "forms/layout/layout_iterator.h"
#include "forms/layout/layout_test_support.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Writes the editor's form in the given order and reads it into a new editor.
std::unique_ptr<LayoutEditor> RoundTrip(LayoutEditor& editor, bool foreign, Bytes* written) {
  TbxHandle h;
  EXPECT_EQ(WriteFormLayout(editor, &h, false, foreign), 0);
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  written->assign(d, d + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  auto back = std::make_unique<LayoutEditor>(1, 0, 0);
  EXPECT_EQ(ReadFormLayout(*back, written->data(), int32_t(written->size())), 0);
  return back;
}

class LayoutRoundTrip : public ::testing::TestWithParam<bool> {};

TEST_P(LayoutRoundTrip, EveryObjectKindReadsBackEqual) {
  LayoutEditor editor(7, 0, 0);
  FillEveryKind(editor);
  Bytes written;
  std::unique_ptr<LayoutEditor> back = RoundTrip(editor, GetParam(), &written);
  ASSERT_EQ(back->PageCount(), editor.PageCount());
  for (int16_t page = 0; page <= editor.PageCount(); ++page) {
    LayoutObjectIterator a(editor.PageFirst(page), false, true, false);
    LayoutObjectIterator b(back->PageFirst(page), false, true, false);
    int n = 0;
    for (; a.Current() && b.Current(); a.Next(), b.Next(), ++n) {
      SCOPED_TRACE(testing::Message() << "page " << page << " object " << n);
      ExpectSameObject(*a.Current(), *b.Current());
    }
    EXPECT_EQ(a.Current(), nullptr);
    EXPECT_EQ(b.Current(), nullptr);
  }
  ExpectSameSettings(editor, *back);
  // The order mark: 'FORM' reads as text only in the other order.
  EXPECT_EQ(std::memcmp(written.data(), GetParam() ? "FORM" : "MROF", 4), 0);
  EXPECT_NE(back->PageFirst(1), nullptr);
  // Written again, the data is the same bytes.
  Bytes again;
  RoundTrip(*back, GetParam(), &again);
  EXPECT_EQ(again, written);
}

INSTANTIATE_TEST_SUITE_P(Orders, LayoutRoundTrip, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Foreign" : "Native"; });

}  // namespace

namespace {

// The payload of the first chunk with that identifier in a stream of either
// order (headers read in the stream's order).
Bytes FindChunk(const Bytes& s, const char* id, bool foreign) {
  auto get32 = [&](size_t at) {
    uint32_t v;
    std::memcpy(&v, s.data() + at, 4);
    return foreign ? __builtin_bswap32(v) : v;
  };
  const uint32_t want = TbxFourCC(*reinterpret_cast<const char(*)[5]>(id));
  for (size_t at = 12; at + 8 <= s.size();) {
    const uint32_t cid = get32(at), size = get32(at + 4);
    if (cid == want) return Bytes(s.begin() + long(at + 8), s.begin() + long(at + 8 + size));
    // Step into groups, over other chunks.
    at += cid == uint32_t(kIFFForm) ? 12 : 8 + size + (size & 1);
  }
  return Bytes();
}

TEST(LayoutForeignOrder, NumbersTurnAroundPatternsAndBytesDoNot) {
  LayoutEditor editor(7, 0, 0);
  FillEveryKind(editor);
  Bytes native, foreign;
  RoundTrip(editor, false, &native);
  RoundTrip(editor, true, &foreign);
  const Bytes rn = FindChunk(native, "RECT", false), rf = FindChunk(foreign, "RECT", true);
  ASSERT_EQ(rn.size(), rf.size());
  ASSERT_GE(rn.size(), 8u);
  for (int i = 0; i < 8; i += 2) {  // the rectangle's four 16-bit numbers
    EXPECT_EQ(rn[size_t(i)], rf[size_t(i) + 1]);
    EXPECT_EQ(rn[size_t(i) + 1], rf[size_t(i)]);
  }
  const Bytes dn = FindChunk(native, "DRAW", false), df = FindChunk(foreign, "DRAW", true);
  ASSERT_EQ(dn.size(), 32u);
  ASSERT_EQ(df.size(), 32u);
  EXPECT_TRUE(std::equal(dn.begin(), dn.begin() + 16, df.begin()));               // patterns raw
  for (int i = 0; i < 4; ++i) EXPECT_EQ(dn[20 + size_t(i)], df[23 - size_t(i)]);  // colour
  EXPECT_TRUE(std::equal(dn.begin() + 28, dn.end(), df.begin() + 28));            // bytes
  // The editable header's bytes 8 and 9 are bytes, not a number.
  for (const char* id : {"FILD", "VAR "}) {
    SCOPED_TRACE(id);
    const Bytes fn = FindChunk(native, id, false), ff = FindChunk(foreign, id, true);
    ASSERT_GE(fn.size(), 16u);
    EXPECT_EQ(fn[8], 9);  // entry option
    EXPECT_EQ(fn[9], 1);  // line option
    EXPECT_EQ(ff[8], fn[8]);
    EXPECT_EQ(ff[9], fn[9]);
    EXPECT_EQ(fn[10], ff[11]);  // the header word, turned around
    // The choice text is a string: the same bytes.
    EXPECT_TRUE(std::equal(fn.begin() + 16, fn.begin() + 22, ff.begin() + 16));
  }
  // 'SATT': the upper limit is a real stored as a 10-byte extended value.
  const Bytes sn = FindChunk(native, "SATT", false), sf = FindChunk(foreign, "SATT", true);
  ASSERT_GE(sn.size(), 34u);
  EXPECT_EQ(sn[10], 1);
  EXPECT_TRUE(std::equal(sn.begin() + 12, sn.begin() + 22, sf.begin() + 12));
  EXPECT_EQ(sn[12], 0x40);  // 1234.5: exponent 0x4009, big-endian
  EXPECT_EQ(sn[13], 0x09);
}

// Reads a payload into a fresh object of the chunk's class.
template <class T>
std::unique_ptr<T> ReadPayload(const Bytes& payload, LayoutReadState& state, int16_t* result,
                               bool swap = false) {
  auto o = std::make_unique<T>();
  ChunkIn in(payload.data(), int32_t(payload.size()), swap);
  *result = o->ReadChunk(state, in);
  return o;
}

Bytes RectBytes() { return Bytes{10, 0, 20, 0, 30, 0, 40, 0}; }

TEST(LayoutChunkEdges, EightByteRectKeepsDefaults) {
  LayoutReadState state;
  int16_t r;
  auto o = ReadPayload<RectObject>(RectBytes(), state, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(o->rect.top, 10);
  EXPECT_EQ(o->rect.right, 40);
  EXPECT_EQ(o->name[0], 0);
  EXPECT_EQ(o->appearanceIndex, 0);
  EXPECT_EQ(o->layer, 0);
  EXPECT_EQ(o->rowFilter, 0);
  EXPECT_EQ(o->hidden, 0);
}

TEST(LayoutChunkEdges, RectShorterThanItsRectangleIsDamage) {
  LayoutReadState state;
  int16_t r;
  ReadPayload<RectObject>(Bytes{1, 0, 2, 0, 3}, state, &r);
  EXPECT_EQ(r, kLayoutDamaged);
}

TEST(LayoutChunkEdges, AppearanceOutOfRangeReadsAsNone) {
  Bytes p = RectBytes();
  p.insert(p.end(), {1, 'x', 9, 0, 0, 0, 2, 0});  // name "x", appearance 9, border 2
  LayoutReadState state;
  int16_t r;
  auto o = ReadPayload<RectObject>(p, state, &r);
  EXPECT_EQ(o->appearanceIndex, -1);
  EXPECT_EQ(o->borderStyle, 2);
}

TEST(LayoutChunkEdges, PictureOfLengthZeroReadsNothingAfter) {
  Bytes p = RectBytes();
  p.insert(p.end(), {0, 0, 0, 0, 4, 'n', 'a', 'm', 'e', 1, 1, 1});
  LayoutReadState state;
  int16_t r;
  auto o = ReadPayload<ImageObject>(p, state, &r);
  EXPECT_EQ(r, 0);
  EXPECT_FALSE(o->picture);
  EXPECT_EQ(o->name[0], 0);
  EXPECT_EQ(o->transparent, 0);
}

TEST(LayoutChunkEdges, PictureOrTextLargerThanTheChunkIsDamage) {
  Bytes pict = RectBytes();
  pict.insert(pict.end(), {100, 0, 0, 0, 1, 2, 3});
  LayoutReadState state;
  int16_t r;
  auto o = ReadPayload<ImageObject>(pict, state, &r);
  EXPECT_EQ(r, kLayoutDamaged);
  EXPECT_FALSE(o->picture);
  Bytes text = RectBytes();
  text.insert(text.end(), {0, 0, 0, 0, 0, 0, 0, 0, 1, 0xFF, 0xFF, 0xFF, 0x7F, 'a'});
  ReadPayload<TextObject>(text, state, &r);
  EXPECT_EQ(r, kLayoutDamaged);
}

// A 'TEXT' payload of the text "a" from top 10 down `height` pixels.
Bytes TextPayload(int16_t height) {
  ChunkOut out(false);
  out.Rect(TbxRect{10, 0, int16_t(10 + height), 100});
  for (int i = 0; i < 9; ++i) out.U8(0);  // pattern and filled byte
  out.I32(1);
  out.U8('a');
  return out.bytes;
}

TEST(LayoutChunkEdges, StaticTextKeepsItsLinesUnderTheCurrentLineHeight) {
  LayoutReadState state;
  state.font.fontId = 3;
  state.font.fontSize = 12;
  state.font.styleSheet = 0;
  int16_t r;
  // Without a recorded line height the height stays; the current one is
  // measured.
  const int16_t g = ReadPayload<TextObject>(TextPayload(30), state, &r)->lineHeight;
  ASSERT_GT(g, 1);
  struct Case {
    int16_t recorded, height, want;
  };
  const Case cases[] = {
      {0, 30, 30},                                           // nothing recorded
      {g, 30, 30},                                           // measured as now: as it was
      {g, 7, 7},                                             // less than a line, as now
      {int16_t(2 * g), int16_t(3 * g), int16_t(3 * g / 2)},  // one and a half lines stay so
      {int16_t(2 * g), int16_t(g), int16_t(g / 2)},          // half a line too
  };
  for (const Case& c : cases) {
    state.font.lineHeight = c.recorded;
    auto o = ReadPayload<TextObject>(TextPayload(c.height), state, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(o->rect.bottom - o->rect.top, c.want) << c.recorded << " " << c.height;
  }
}

// A 'VAR ' payload with a name area of `area` bytes.
Bytes VarPayload(uint8_t area, const std::string& name) {
  ChunkOut out(false);
  out.Rect(TbxRect{1, 2, 3, 4});
  out.U8(0);
  out.U8(1);
  out.I16(0);
  out.I16(0);
  out.I16(0);
  unsigned char empty[2] = {0, 0};
  out.PString(empty, 255, true);
  out.U8(area);
  Bytes a(area, 0);
  a[0] = uint8_t(name.size());
  std::memcpy(a.data() + 1, name.data(), std::min<size_t>(name.size(), area - 1u));
  out.Bytes(a.data(), area);
  out.I32(15);  // sub-kind 15: stored as 0
  out.I32(0);
  for (int i = 0; i < 10; ++i) out.U8(0);
  return out.bytes;
}

TEST(LayoutChunkEdges, VariableNameAreaOfThirtyThreeBytesIsSkipped) {
  LayoutReadState state;
  int16_t r;
  auto big = ReadPayload<VarObject>(VarPayload(33, "vName"), state, &r);
  EXPECT_EQ(r, 0);
  EXPECT_EQ(big->variableName[0], 0);
  auto fits = ReadPayload<VarObject>(VarPayload(32, "vName"), state, &r);
  EXPECT_EQ(PName(fits->variableName), "vName");
  EXPECT_EQ(fits->subKind, 0);
  // Ending after the variable block: appearance and border 0, default mask.
  EXPECT_EQ(fits->appearanceIndex, 0);
  EXPECT_NE(fits->eventMask[0], 0u);
}

TEST(LayoutChunkEdges, ShortFontChunkClearsTheStyleSheet) {
  LayoutFontValues font;
  font.styleSheet = 4;
  const Bytes p{1, 0, 9, 0, 0, 0, 1, 0};
  ChunkIn in(p.data(), int32_t(p.size()), false);
  ReadFontChunk(in, &font);
  EXPECT_EQ(font.fontId, 1);
  EXPECT_EQ(font.fontSize, 9);
  EXPECT_EQ(font.styleSheet, -1);
}

TEST(LayoutChunkEdges, DrawChunkOfTwentyEightBytesCarriesColourIndexes) {
  Bytes p(28, 0);
  p[20] = 0;  // foreground index 0 (black)
  p[22] = 0;  // background index 0: white
  LayoutDrawValues draw;
  ChunkIn in(p.data(), int32_t(p.size()), false);
  ReadDrawChunk(in, &draw);
  EXPECT_EQ(draw.backColor, 0x00FFFFFF);
  // A full chunk whose colour reads 0xFFFF00FF: white.
  Bytes full(32, 0);
  const uint32_t odd = 0xFFFF00FF;
  std::memcpy(full.data() + 20, &odd, 4);
  std::memcpy(full.data() + 24, &odd, 4);
  ChunkIn in2(full.data(), 32, false);
  ReadDrawChunk(in2, &draw);
  EXPECT_EQ(draw.foreColor, 0x00FFFFFF);
  EXPECT_EQ(draw.backColor, 0x00FFFFFF);
}

TEST(LayoutChunkEdges, ThemeListsKeepTheirOrderAcrossWrites) {
  LayoutEditor editor(1, 0, 0);
  auto* o = new RectObject();
  o->themes.themes = {7, 8, 9};
  editor.AppendToPage(0, o);
  Bytes written;
  std::unique_ptr<LayoutEditor> back = RoundTrip(editor, false, &written);
  const Bytes t = FindChunk(written, "Thm#", false);
  const Bytes want{3, 0, 0, 0, 9, 0, 0, 0, 8, 0, 0, 0, 7, 0, 0, 0};
  EXPECT_EQ(t, want);
  EXPECT_EQ(back->PageFirst(0)->themes.themes, (std::vector<int32_t>{7, 8, 9}));
}

// A 'MULT' payload up to and including field `last` (8, 12 or 16).
Bytes SubformPayload(int last, int16_t flags) {
  ChunkOut out(false);
  out.Rect(TbxRect{0, 0, 50, 50});
  unsigned char name[8];
  SetPName(name, "s");
  out.PString(name, 31);
  out.I32(0);
  out.I16(0);
  out.I16(flags);
  out.I16(2);
  out.PString(name, 31);
  out.PString(name, 31);
  if (last >= 12) {
    out.U8(0);
    out.U8(0);
    out.U8(0);
    out.U8(0);
  }
  if (last >= 16) {
    out.U8(77);  // scroll option out of range: 12
    out.U8(3);   // border option out of range: 14
    out.U8(1);
    out.U8(1);
    out.U8(0);
  }
  return out.bytes;
}

TEST(LayoutChunkEdges, SubformOptionsByHowFarTheChunkGoes) {
  struct Case {
    const char* name;
    int last;
    int16_t flags;
    uint8_t scroll, border;
    int32_t selection;
    int16_t wantFlags;
  };
  const Case cases[] = {
      {"ends after the detail form", 8, 0x1800, 0, 0, 0, 0x1A00},
      {"ends after the row filter: from the flags", 12, 0x1800, 12, 14, 0, 0x1A00},
      {"old list flags", 12, 0x1400, 30, 0, 1, 0x0200},
      {"complete, options checked", 16, 0, 12, 14, 1, 0x0200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LayoutReadState state;
    int16_t r;
    auto o = ReadPayload<SubFormObject>(SubformPayload(c.last, c.flags), state, &r);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(o->scrollOption, c.scroll);
    EXPECT_EQ(o->borderOption, c.border);
    EXPECT_EQ(o->selectionMode, c.selection);
    EXPECT_EQ(o->subformFlags & 0x200, 0x200);
    if (c.last == 12) {
      EXPECT_EQ(o->subformFlags, c.wantFlags);
    }
  }
}

// Groups nested one inside the other, as chunks.
Bytes NestedGroups(int depth) {
  LayoutEditor editor(1, 0, 0);
  LayoutObject* outer = new GroupObject();
  editor.AppendToPage(1, outer);
  LayoutObject* g = outer;
  for (int i = 1; i < depth; ++i) g = g->AppendSubObject(new GroupObject());
  g->AppendSubObject(new RectObject());
  TbxHandle h;
  EXPECT_EQ(WriteFormLayout(editor, &h), 0);
  const auto* d = static_cast<const uint8_t*>(TbxHandleDeref(h));
  Bytes b(d, d + TbxHandleGetSize(h));
  TbxHandleDispose(h);
  return b;
}

TEST(LayoutChunkEdges, GroupsNestAtMostSixtyThreeLevels) {
  LayoutEditor editor(1, 0, 0);
  const Bytes ok = NestedGroups(kLayoutMaxDepth);
  EXPECT_EQ(ReadFormLayout(editor, ok.data(), int32_t(ok.size())), 0);
  int count = 0;
  for (LayoutObjectIterator it(editor.PageFirst(1), false, true, false); it.Current(); it.Next())
    ++count;
  EXPECT_EQ(count, kLayoutMaxDepth + 1);
  const Bytes deep = NestedGroups(kLayoutMaxDepth + 2);
  EXPECT_EQ(ReadFormLayout(editor, deep.data(), int32_t(deep.size())), kLayoutTooDeep);
}

TEST(LayoutChunkEdges, DamagedStreamsAreRefusedWithoutReadingPastThem) {
  LayoutEditor editor(7, 0, 0);
  FillEveryKind(editor);
  Bytes good;
  RoundTrip(editor, false, &good);
  // Every cut and every byte set to 0xFF gives an answer, never a read past
  // the data (the sanitizers watch).
  for (size_t cut = 0; cut < good.size(); cut += 7) {
    LayoutEditor e(1, 0, 0);
    ReadFormLayout(e, good.data(), int32_t(cut));
  }
  for (size_t at = 0; at < good.size(); at += 3) {
    Bytes bad = good;
    bad[at] = 0xFF;
    LayoutEditor e(1, 0, 0);
    ReadFormLayout(e, bad.data(), int32_t(bad.size()));
  }
}

}  // namespace

namespace {

TEST(LayoutChunkEdges, FramePartReadsAViewKindOfTenAsOne) {
  VLayoutFrame frame;
  EXPECT_EQ(frame.viewKind, 10);  // until read
  frame.rect = TbxRect{1, 2, 3, 4};
  SetPName(frame.name, "lbList");
  frame.viewName = {'v', 'L'};
  frame.appearanceIndex = 2;
  for (uint8_t kind : {uint8_t(10), uint8_t(2)}) {
    frame.viewKind = kind;
    ChunkOut out(true);
    frame.WriteFramePart(out);
    VLayoutFrame back;
    ChunkIn in(out.bytes.data(), int32_t(out.bytes.size()), true);
    ASSERT_EQ(back.ReadFramePart(in), 0);
    EXPECT_EQ(back.viewKind, kind == 10 ? 1 : 2);
    EXPECT_EQ(PName(back.name), "lbList");
    EXPECT_EQ(back.viewName, frame.viewName);
    EXPECT_EQ(back.appearanceIndex, 2);
    EXPECT_EQ(back.GetSourceName(), kind == 2 ? "<>vL" : "vL");
  }
  // Every field is required.
  ChunkOut out(false);
  frame.WriteFramePart(out);
  VLayoutFrame cut;
  ChunkIn in(out.bytes.data(), int32_t(out.bytes.size()) - 1, false);
  EXPECT_EQ(cut.ReadFramePart(in), kLayoutDamaged);
}

}  // namespace
