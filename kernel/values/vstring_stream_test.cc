#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

#include "kernel/files/handle_stream.h"
#include "kernel/files/ptr_stream.h"
#include "kernel/values/vstring.h"
#include "kernel/values/vstring_test_support.h"

namespace {

using Bytes8 = std::vector<uint8_t>;

class VStringStreamTest : public StringTest {
 protected:
  // The bytes of one object written with the given stream order.
  static Bytes8 Write(VString& s, int16_t order, bool tagged) {
    TbxHandle h{};
    Bytes8 out;
    {
      VHandleStream stream(&h);
      stream.SetByteOrders(order, kStreamOrderArgUnchanged);
      EXPECT_EQ(stream.OpenWriting(), 0);
      EXPECT_EQ(stream.WriteObject(&s, tagged), 0);
      stream.CloseWriting(true);
      const auto* p = static_cast<const uint8_t*>(gMemoryMgr->LockHandle(h));
      out.assign(p, p + gMemoryMgr->GetHandleSize(h));
      gMemoryMgr->UnlockHandle(h);
    }
    gMemoryMgr->DisposeHandle(h);
    return out;
  }
};

TEST_F(VStringStreamTest, TheFormIsTheSameByteForByteInBothOrders) {
  VMacText mac;
  mac.FromCString("Hi", kEncodingMacRoman);
  EXPECT_EQ(Write(mac, kStreamOrderBigEndian, true),
            (Bytes8{0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 'H', 'i', 0}));
  EXPECT_EQ(Write(mac, kStreamOrderLittleEndian, true),
            (Bytes8{8, 0, 0, 0, 4, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 'H', 'i', 0}));

  VStr<8> uni;
  uni.FromCString("A\xe9", kEncodingAnsi);
  EXPECT_EQ(Write(uni, kStreamOrderBigEndian, false),
            (Bytes8{0, 0, 0, 2, 0, 0, 0, 2, 0, 'A', 0, 0xE9, 0, 0}));
  EXPECT_EQ(Write(uni, kStreamOrderLittleEndian, false),
            (Bytes8{2, 0, 0, 0, 2, 0, 0, 0, 'A', 0, 0xE9, 0, 0, 0}));

  VAnsiStr<8> ansi;
  ansi.FromCString("z", kEncodingAnsi);
  EXPECT_EQ(Write(ansi, kStreamOrderBigEndian, true),
            (Bytes8{0, 0, 0, 8, 0, 0, 0, 5, 0, 0, 0, 1, 0, 0, 0, 1, 'z', 0}));

  VText empty;
  EXPECT_EQ(Write(empty, kStreamOrderBigEndian, false), (Bytes8{0, 0, 0, 0}));
}

// Reads one string of a kind from bytes; the result and the position after it.
struct ReadOutcome {
  int32_t result;
  int32_t position;
};

ReadOutcome Read(VString& s, const Bytes8& bytes, int16_t order) {
  VPtrStream stream(bytes.data(), int32_t(bytes.size()));
  stream.SetByteOrders(order, kStreamOrderArgUnchanged);
  EXPECT_EQ(stream.OpenReading(), 0);
  const int32_t result = stream.ReadObject(&s);
  const int32_t position = stream.GetPos();
  stream.CloseReading();
  return {result, position};
}

TEST_F(VStringStreamTest, EveryClassReadsEveryStoredEncoding) {
  // "é" followed by "x", stored as each encoding, big-endian.
  const Bytes8 kStored[] = {
      {0, 0, 0, 2, 0, 0, 0, 0, 0x8E, 'x', 0},           // Mac Roman
      {0, 0, 0, 2, 0, 0, 0, 1, 0xE9, 'x', 0},           // ANSI
      {0, 0, 0, 2, 0, 0, 0, 2, 0, 0xE9, 0, 'x', 0, 0},  // UTF-16
  };
  for (int32_t kind = 1; kind <= 6; ++kind) {
    for (const Bytes8& bytes : kStored) {
      std::unique_ptr<VString> s(NewString(kind));
      const ReadOutcome r = Read(*s, bytes, kStreamOrderBigEndian);
      EXPECT_EQ(r.result, 0) << kind;
      EXPECT_EQ(r.position, int32_t(bytes.size())) << kind;
      EXPECT_EQ(Utf8(*s), "\u00e9x") << "kind " << kind << " encoding " << int(bytes[7]);
    }
  }
}

TEST_F(VStringStreamTest, WrittenStringsReadBackInBothOrders) {
  for (int16_t order : {kStreamOrderBigEndian, kStreamOrderLittleEndian}) {
    for (int32_t kind = 1; kind <= 6; ++kind) {
      std::unique_ptr<VString> s(NewString(kind));
      s->FromCString("Stream \xe9", kEncodingAnsi);
      const Bytes8 bytes = Write(*s, order, false);
      for (int32_t readKind = 1; readKind <= 6; ++readKind) {
        std::unique_ptr<VString> back(NewString(readKind));
        EXPECT_EQ(Read(*back, bytes, order).result, 0);
        EXPECT_EQ(Utf8(*back), "Stream \u00e9") << kind << " -> " << readKind;
      }
    }
  }
}

TEST_F(VStringStreamTest, AnEmptyStoredStringEmptiesTheTargetAndAnswersMinus3) {
  VText t;
  t.FromCString("old", kEncodingAnsi);
  t.SetNull(true);
  const ReadOutcome r = Read(t, Bytes8{0, 0, 0, 0}, kStreamOrderBigEndian);
  EXPECT_EQ(r.result, kObjEmptyStoredString);
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_FALSE(t.IsNull());
  EXPECT_EQ(Read(t, Bytes8{0xFF, 0xFF, 0xFF, 0xFF}, kStreamOrderBigEndian).result,
            kObjEmptyStoredString);
}

TEST_F(VStringStreamTest, ATooLongStringIsSkippedAndTheNextObjectReadsCorrectly) {
  VMacText ten;
  ten.FromCString("0123456789", kEncodingMacRoman);
  VMacText next;
  next.FromCString("next", kEncodingMacRoman);
  TbxHandle h{};
  {
    VHandleStream out(&h);
    out.OpenWriting();
    out.WriteObject(&ten, false);
    out.WriteObject(&next, false);
    out.CloseWriting(true);
  }
  {
    VHandleStream in(&h);
    ASSERT_EQ(in.OpenReading(), 0);
    VStr<5> small;
    small.FromCString("keep", kEncodingAnsi);
    EXPECT_EQ(in.ReadObject(&small), kObjStringTooLong);
    EXPECT_EQ(Utf8(small), "keep");
    EXPECT_EQ(in.GetPos(), 4 + 4 + 11);
    VText after;
    EXPECT_EQ(in.ReadObject(&after), 0);
    EXPECT_EQ(Utf8(after), "next");
    in.CloseReading();
  }
  gMemoryMgr->DisposeHandle(h);
}

TEST_F(VStringStreamTest, WithoutATemporaryBlockTheStringIsClearedAndTheStreamReadsOn) {
  const Bytes8 bytes{0, 0, 0, 2, 0, 0, 0, 0, 0x8E, 'x', 0};  // Mac Roman into UTF-16
  VText t;
  t.FromCString("old", kEncodingAnsi);
  t.SetNull(true);
  tbx::FailAllocation(2);  // the first grows the string, the second is the block
  EXPECT_EQ(Read(t, bytes, kStreamOrderBigEndian).result, 0);
  EXPECT_EQ(t.GetLength(), 0);
  EXPECT_FALSE(t.IsNull());
}

TEST_F(VStringStreamTest, AnUnknownStoredEncodingLeavesNoStaleCharacters) {
  const Bytes8 bytes{0, 0, 0, 2, 0, 0, 0, 9, 'a', 'b', 0};
  VText t;
  t.FromCString("old", kEncodingAnsi);
  const ReadOutcome r = Read(t, bytes, kStreamOrderBigEndian);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.position, 11);
  EXPECT_EQ(t.GetLength(), 0);
  VMacText m;  // a byte string reads it as the other byte encoding
  Read(m, bytes, kStreamOrderBigEndian);
  EXPECT_EQ(Utf8(m), "ab");
}

TEST_F(VStringStreamTest, ADamagedLengthIsRefusedWithoutAllocating) {
  // A length of two billion characters in a 12-byte stream.
  const Bytes8 bytes{0x7F, 0xFF, 0xFF, 0xF0, 0, 0, 0, 2, 0, 'a', 0, 0};
  VText t;
  t.FromCString("kept", kEncodingAnsi);
  const int64_t before = tbx::MemoryInUse();
  EXPECT_EQ(Read(t, bytes, kStreamOrderBigEndian).result, kFileErrEndOfData);
  EXPECT_EQ(Utf8(t), "kept");
  EXPECT_EQ(tbx::MemoryInUse(), before);

  // Characters cut short by the end of the data.
  const Bytes8 cut{0, 0, 0, 3, 0, 0, 0, 0, 'a', 'b'};
  VMacText m;
  EXPECT_EQ(Read(m, cut, kStreamOrderBigEndian).result, kFileErrEndOfData);
}

}  // namespace
