#include "resources/runtime/iff.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes HandleBytes(TbxHandle h) {
  auto* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  return Bytes(p, p + TbxHandleGetSize(h));
}

TbxHandle HandleOf(const Bytes& b) {
  TbxHandle h = TbxHandleNew(int32_t(b.size()));
  if (!b.empty()) std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  return h;
}

void Put(Bytes& b, const char* four, bool bigEndian) {
  if (bigEndian) {
    b.insert(b.end(), four, four + 4);
  } else {
    for (int i = 3; i >= 0; --i) b.push_back(uint8_t(four[i]));
  }
}
void Put32(Bytes& b, uint32_t v, bool bigEndian) {
  for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (bigEndian ? 24 - 8 * i : 8 * i)));
}
void Chunk(Bytes& b, const char* id, uint32_t size, bool be) {
  Put(b, id, be);
  Put32(b, size, be);
}

// A stream over a handle that is freed with the fixture.
struct IFFTest : ::testing::Test {
  TbxHandle h;
  IFFStream* s = nullptr;
  void Open(const Bytes& b) {
    h = HandleOf(b);
    s = IFFNewHandleStream(h, 0);
    ASSERT_NE(s, nullptr);
  }
  void TearDown() override {
    if (s) {
      EXPECT_EQ(IFFDisposeStream(s), 0);
    }
    if (h) TbxHandleDispose(h);
  }
};

TEST_F(IFFTest, UnknownSizesArePatchedAndOddChunksPadded) {
  Open({});
  IFFContext top, form;
  ASSERT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
  ASSERT_EQ(IFFPushGroup(&top, kIFFForm, kIFFUnknownSize, int32_t(TbxFourCC("LAYO")), &form), 0);
  ASSERT_EQ(IFFWriteChunk(&form, int32_t(TbxFourCC("TEXT")), 3, "abc"), 0);
  ASSERT_EQ(IFFPopGroup(&form), 0);
  ASSERT_EQ(IFFDisposeStream(s), 0);
  s = nullptr;
  Bytes want;
  Chunk(want, "FORM", 16, false);
  Put(want, "LAYO", false);
  Chunk(want, "TEXT", 3, false);
  want.insert(want.end(), {'a', 'b', 'c', 0});
  EXPECT_EQ(HandleBytes(h), want);  // spare capacity dropped at dispose
}

TEST_F(IFFTest, PushAndPopRulesOfTheWriter) {
  Open({});
  IFFContext top;
  ASSERT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
  EXPECT_EQ(IFFPushChunk(&top, int32_t(TbxFourCC("TEXT")), 4), kIFFOrderErr);
  EXPECT_EQ(IFFPushChunk(&top, -5, 4), kIFFOrderErr);
  ASSERT_EQ(IFFPushChunk(&top, kIFFForm, 6), 0);
  EXPECT_EQ(IFFPushChunk(&top, kIFFForm, 6), kIFFOrderErr);  // one already open
  EXPECT_EQ(IFFWriteBytes(&top, "12345", 5), 0);
  EXPECT_EQ(IFFWriteBytes(&top, "67", 2), kIFFOrderErr);  // past the size
  EXPECT_EQ(IFFPopChunk(&top), kIFFOrderErr);             // 5 of 6 bytes
  EXPECT_EQ(IFFWriteBytes(&top, "6", 1), 0);
  EXPECT_EQ(IFFPopChunk(&top), 0);
  EXPECT_EQ(IFFPushChunk(&top, kIFFForm, 0), kIFFOrderErr);  // second top-level group
  EXPECT_EQ(IFFWriteChunk(&top, kIFFForm, kIFFUnknownSize, ""), kIFFOrderErr);

  IFFContext limited;
  EXPECT_EQ(IFFOpenWrite(s, &limited, 7), kIFFOrderErr);
  ASSERT_EQ(IFFOpenWrite(s, &limited, 16), 0);
  EXPECT_EQ(IFFPushChunk(&limited, kIFFForm, 9), kIFFOrderErr);  // 8 + 9 > 16
  EXPECT_EQ(IFFPushChunk(&limited, kIFFForm, 8), 0);
}

// Writes a FORM holding one chunk of 32-bit and 16-bit values, and a LIST with
// two PROPs and a FORM, in this system's order; the same bytes turned around
// give the other order.
Bytes Sample(bool be) {
  Bytes b;
  Chunk(b, "CAT ", 4 + 8 + 4 + 8 + 6 + 8 + 4 + 12 + 12 + 12, be);
  Put(b, "DEMO", be);
  Chunk(b, "FORM", 4 + 8 + 6, be);
  Put(b, "GRID", be);
  Chunk(b, "DATA", 6, be);
  Put32(b, 0x01020304, be);
  if (be) b.insert(b.end(), {0x05, 0x06});
  else b.insert(b.end(), {0x06, 0x05});
  Chunk(b, "LIST", 4 + 12 + 12 + 12, be);
  Put(b, "DEMO", be);
  for (const char* id : {"PROP", "PROP", "FORM"}) {
    Chunk(b, id, 4, be);
    Put(b, "ITEM", be);
  }
  return b;
}

struct Walk {
  std::vector<int32_t> seen;
};
Walk* gWalk = nullptr;

int32_t OnForm(IFFContext* c) {
  gWalk->seen.push_back(c->id);
  IFFContext child;
  if (int16_t err = IFFEnterGroup(c, &child)) return err;
  int32_t id;
  while ((id = IFFNextChunk(&child)) > 0) gWalk->seen.push_back(id);
  IFFLeaveGroup(&child);
  return id == kIFFEnd ? 0 : id;
}
int32_t OnProp(IFFContext* c) {
  gWalk->seen.push_back(c->id);
  return 0;
}
int32_t OnList(IFFContext* c);
int32_t OnCat(IFFContext* c) {
  gWalk->seen.push_back(c->id);
  return IFFReadGroupContents(c, nullptr);
}
const IFFHandlers kHandlers = {OnList, OnProp, OnForm, OnCat};
int32_t OnList(IFFContext* c) {
  gWalk->seen.push_back(c->id);
  return IFFReadGroupContents(c, &kHandlers);
}

TEST_F(IFFTest, GroupsReadBackInEitherOrder) {
  for (bool be : {false, true}) {
    SCOPED_TRACE(be ? "other order" : "native order");
    Walk walk;
    gWalk = &walk;
    Open(Sample(be));
    EXPECT_EQ(IFFParse(s, &kHandlers), 0);
    std::vector<int32_t> want = {kIFFCat,  kIFFForm, int32_t(TbxFourCC("DATA")), kIFFList, kIFFProp,
                                 kIFFProp, kIFFForm};
    EXPECT_EQ(walk.seen, want);
    TearDown();
    s = nullptr;
    h = {};
  }
}

TEST_F(IFFTest, OtherOrderSwapsOnlyThroughTheSwapReads) {
  Open(Sample(true));
  IFFContext top, cat;
  ASSERT_EQ(IFFOpenRead(s, &top, nullptr), 0);
  ASSERT_EQ(IFFNextChunk(&top), kIFFCat);
  EXPECT_TRUE(top.swap);
  EXPECT_EQ(top.groupType, int32_t(TbxFourCC("DEMO")));
  ASSERT_EQ(IFFEnterGroup(&top, &cat), 0);
  ASSERT_EQ(IFFNextChunk(&cat), kIFFForm);
  IFFContext form;
  ASSERT_EQ(IFFEnterGroup(&cat, &form), 0);
  ASSERT_EQ(IFFNextChunk(&form), int32_t(TbxFourCC("DATA")));
  uint32_t v;
  ASSERT_EQ(IFFReadChunkSwap32(&form, &v, 4), 0);
  EXPECT_EQ(v, 0x01020304u);
  uint8_t raw[2];
  ASSERT_EQ(IFFReadChunkBytes(&form, raw, 2), 0);
  EXPECT_EQ(raw[0], 0x05);
  EXPECT_EQ(IFFReadChunkBytes(&form, raw, 1), kIFFPastChunk);
  EXPECT_EQ(IFFReadChunkBytes(&form, raw, -1), kIFFOrderErr);
  EXPECT_EQ(IFFNextChunk(&form), kIFFEnd);
}

TEST_F(IFFTest, WrittenGroupsReadBackFromAnOffset) {
  Open(Bytes(6, 0xEE));  // the stream starts after 6 bytes of other data
  IFFDisposeStream(s);
  s = IFFNewHandleStream(h, 6);
  ASSERT_NE(s, nullptr);
  const int32_t item = int32_t(TbxFourCC("ITEM"));
  IFFContext top, cat, list, prop, form;
  ASSERT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
  ASSERT_EQ(IFFPushGroup(&top, kIFFCat, kIFFUnknownSize, item, &cat), 0);
  ASSERT_EQ(IFFPushGroup(&cat, kIFFForm, kIFFUnknownSize, item, &form), 0);
  ASSERT_EQ(IFFWriteChunk(&form, int32_t(TbxFourCC("DATA")), 5, "hello"), 0);
  ASSERT_EQ(IFFPopGroup(&form), 0);
  ASSERT_EQ(IFFPushGroup(&cat, kIFFList, kIFFUnknownSize, item, &list), 0);
  ASSERT_EQ(IFFPushGroup(&list, kIFFProp, 4, item, &prop), 0);
  ASSERT_EQ(IFFPopGroup(&prop), 0);
  ASSERT_EQ(IFFPushGroup(&list, kIFFForm, 4, item, &form), 0);
  ASSERT_EQ(IFFPopGroup(&form), 0);
  ASSERT_EQ(IFFPopGroup(&list), 0);
  ASSERT_EQ(IFFPopGroup(&cat), 0);
  EXPECT_EQ(top.position, 8 + 4 + (8 + 4 + 8 + 6) + (8 + 4 + 12 + 12));
  ASSERT_EQ(IFFDisposeStream(s), 0);
  EXPECT_EQ(TbxHandleGetSize(h), 6 + top.position);

  Walk walk;
  gWalk = &walk;
  s = IFFNewHandleStream(h, 6);
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(IFFParse(s, &kHandlers), 0);
  std::vector<int32_t> want = {kIFFCat,  kIFFForm, int32_t(TbxFourCC("DATA")),
                               kIFFList, kIFFProp, kIFFForm};
  EXPECT_EQ(walk.seen, want);
}

TEST_F(IFFTest, MalformedStreamsAreRejected) {
  struct Case {
    const char* name;
    Bytes bytes;
    int32_t openWant, nextWant;
  };
  Bytes textFirst, negative;
  Chunk(textFirst, "TEXT", 0, false);
  Chunk(negative, "FORM", 0xFFFFFFF0u, false);
  const Case cases[] = {
      {"seven bytes", Bytes(7, 'F'), kIFFNotIFF, 0},
      {"TEXT at the top", textFirst, 0, kIFFNotIFF},
      {"negative size", negative, 0, kIFFMalformed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    IFFContext top;
    ASSERT_EQ(IFFOpenRead(s, &top, nullptr), c.openWant);
    if (c.openWant == 0) {
      EXPECT_EQ(IFFNextChunk(&top), c.nextWant);
    }
    TearDown();
    s = nullptr;
    h = {};
  }
}

TEST_F(IFFTest, AChunkPastItsGroupIsAnErrorNotAnOverrun) {
  Bytes b;
  Chunk(b, "FORM", 4 + 8 + 2, false);
  Put(b, "DEMO", false);
  Chunk(b, "DATA", 100, false);  // claims more than the group holds
  b.insert(b.end(), {1, 2});
  b.resize(b.size() + 200);  // bytes beyond the group exist but are not its own
  Open(b);
  IFFContext top, form;
  ASSERT_EQ(IFFOpenRead(s, &top, nullptr), 0);
  ASSERT_EQ(IFFNextChunk(&top), kIFFForm);
  ASSERT_EQ(IFFEnterGroup(&top, &form), 0);
  EXPECT_EQ(form.limit, 22);
  EXPECT_EQ(IFFNextChunk(&form), kIFFMalformed);
  EXPECT_EQ(form.size, 2);  // cut to what remains of the group
  uint8_t buf[4];
  EXPECT_EQ(IFFReadChunkBytes(&form, buf, 4), kIFFPastChunk);
  EXPECT_EQ(IFFNextChunk(&form), kIFFEnd);
}

TEST_F(IFFTest, PropsOnlyLeadAList) {
  Bytes b;
  Chunk(b, "LIST", 4 + 12 + 12, false);
  Put(b, "DEMO", false);
  for (const char* id : {"FORM", "PROP"}) {
    Chunk(b, id, 4, false);
    Put(b, "ITEM", false);
  }
  Walk walk;
  gWalk = &walk;
  Open(b);
  EXPECT_EQ(IFFParse(s, &kHandlers), kIFFMalformed);
  EXPECT_EQ(walk.seen, (std::vector<int32_t>{kIFFList, kIFFForm}));
}

TEST_F(IFFTest, StringsArePaddedToAnEvenLength) {
  Bytes b;
  Chunk(b, "FORM", 4 + 8 + 8, false);
  Put(b, "DEMO", false);
  Chunk(b, "STRS", 8, false);
  b.insert(b.end(), {2, 'h', 'i', 0, 3, 'a', 'b', 'c'});
  Open(b);
  IFFContext top, form;
  ASSERT_EQ(IFFOpenRead(s, &top, nullptr), 0);
  ASSERT_EQ(IFFNextChunk(&top), kIFFForm);
  ASSERT_EQ(IFFEnterGroup(&top, &form), 0);
  ASSERT_GT(IFFNextChunk(&form), 0);
  TbxStr255 str;
  ASSERT_EQ(IFFReadPString(&form, str), 0);
  EXPECT_EQ(form.done, 4);
  EXPECT_EQ(std::memcmp(str, "\2hi", 3), 0);
  ASSERT_EQ(IFFReadPString(&form, str), 0);
  EXPECT_EQ(form.done, 8);
  EXPECT_EQ(std::memcmp(str, "\3abc", 4), 0);
  EXPECT_EQ(IFFReadPString(&form, str), kIFFPastChunk);
}

TEST_F(IFFTest, MemorySeeksClampAtBothEnds) {
  Open(Bytes(10, 0));
  EXPECT_EQ(IFFStreamSeek(s, 11, kIFFSeekStart), kEofErr);
  EXPECT_EQ(s->position, 10);
  EXPECT_EQ(IFFStreamSeek(s, -11, kIFFSeekCurrent), kPosErr);
  EXPECT_EQ(s->position, 0);
  EXPECT_EQ(IFFStreamSeek(s, -4, kIFFSeekEnd), 0);
  EXPECT_EQ(s->position, 6);
  EXPECT_EQ(IFFFirstError, kEofErr);  // the first error stays
}

TEST_F(IFFTest, AFailedGrowthWritesNothing) {
  Open({});
  IFFContext top;
  ASSERT_EQ(IFFOpenWrite(s, &top, kIFFUnknownSize), 0);
  tbx::FailAllocation(1);
  EXPECT_EQ(IFFPushChunk(&top, kIFFForm, 0), kIFFStreamErr);
  tbx::ResetMemoryControls();
  EXPECT_EQ(top.position, 0);
  EXPECT_EQ(top.id, 0);
  EXPECT_EQ(IFFFirstError, kMemFullErr);
  EXPECT_EQ(IFFPushChunk(&top, kIFFForm, 0), 0);
}

}  // namespace
