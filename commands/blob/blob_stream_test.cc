#include "commands/blob/blob_stream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "language/values/array_storage.h"
#include "commands/blob/blob_test_support.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

using blobtest::Bytes;
using blobtest::Contents;
using blobtest::MakeHandle;

Bytes Le16(int16_t v) { return {uint8_t(v), uint8_t(uint16_t(v) >> 8)}; }

// ---- cells built straight from the documented layouts ----

ValueCell Text(const std::string& s) {
  ValueCell c;
  c.type = kValText;
  SetCellText(c, int16_t(s.size()),
              s.empty() ? TbxHandle{} : MakeHandle(Bytes(s.begin(), s.end())));
  return c;
}

ValueCell Data(uint8_t type, const Bytes& b) {
  ValueCell c;
  c.type = type;
  SetCellData(c, int32_t(b.size()), b.empty() ? TbxHandle{} : MakeHandle(b));
  return c;
}

ValueCell Array(uint8_t type, int32_t n, int16_t current, const Bytes& storage) {
  ValueCell c;
  c.type = type;
  SetCellCount(c, n);
  SetCellStorage(c, MakeHandle(storage));
  SetCellCurrent(c, current);
  return c;
}

template <typename T>
Bytes Raw(const std::vector<T>& v) {
  Bytes b(v.size() * sizeof(T));
  std::memcpy(b.data(), v.data(), b.size());
  return b;
}

ValueCell HandleArray(uint8_t type, const std::vector<Bytes>& elements) {
  const int32_t width = type == kValTextArray ? 6 : 4;
  Bytes storage(elements.size() * size_t(width), 0);
  for (size_t i = 0; i < elements.size(); ++i) {
    const TbxHandle h = elements[i].empty() ? TbxHandle{} : MakeHandle(elements[i]);
    if (type == kValTextArray) {
      const int16_t n = int16_t(elements[i].size());
      std::memcpy(&storage[i * 6], &n, 2);
      std::memcpy(&storage[i * 6 + 2], &h, 4);
    } else {
      std::memcpy(&storage[i * 4], &h, 4);
    }
  }
  return Array(type, int32_t(elements.size()) - 1, 1, storage);
}

// A picture of 14 bytes: size 14, frame 1 2 3 4 (host order), 4 more bytes.
Bytes Picture() {
  const std::vector<int16_t> head = {14, 1, 2, 3, 4, 0x1122, 0x3344};
  return Raw(head);
}

std::vector<ValueCell> EveryKind() {
  std::vector<ValueCell> v;
  ValueCell c = MakeRealCell(-1234.5625);
  v.push_back(c);
  v.push_back(Text("hello"));
  v.push_back(Text(""));
  v.push_back(MakeDateCell(DateRec{29, 12, 2026}));
  v.push_back(MakeBooleanCell(true));
  v.push_back(MakeLongCell(-123456789));
  c = MakeLongCell(86399);
  c.type = kValTime;
  v.push_back(c);
  v.push_back(Data(kValPicture, Picture()));
  v.push_back(Data(kValBlob, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}));
  v.push_back(Data(kValBlob, {}));
  const unsigned char fixed[] = {3, 'a', 'b', 'c'};
  v.push_back(MakeFixedStringCell(20, fixed));
  v.push_back(Array(kValRealArray, 2, 1, Raw(std::vector<double>{0.5, -2, 1e300})));
  v.push_back(Array(kValIntegerArray, 2, 2, Raw(std::vector<int16_t>{1, -2, 0x1234})));
  v.push_back(Array(kValLongArray, 1, 0, Raw(std::vector<int32_t>{7, 0x12345678})));
  v.push_back(Array(kValLongArray, -1, 0, {}));
  v.push_back(Array(kValLongArray, 0, 0, Raw(std::vector<int32_t>{42})));
  v.push_back(Array(kValDateArray, 1, 1, Raw(std::vector<int16_t>{1, 2, 2000, 31, 12, 1999})));
  v.push_back(HandleArray(kValTextArray, {{}, {'x', 'y'}, {'z'}}));
  v.push_back(HandleArray(kValPictureArray, {{}, Picture(), {1, 2, 3}}));
  Bytes fixedStorage = {4, 0, 1, 'a', 0, 0, 2, 'b', 'c', 0, 0, 0, 0, 0};
  v.push_back(Array(kValFixedStringArray, 2, 1, fixedStorage));
  v.push_back(Array(kValBooleanArray, 9, 3, {0x5A, 0x03}));
  return v;
}

void ClearAll(std::vector<ValueCell>* v) {
  for (auto& c : *v) ValueClear(&c);
}

// The value's meaning, with every handle's bytes in place of the handle.
std::string Meaning(const ValueCell& c) {
  std::string s = std::to_string(c.type) + ":";
  auto add = [&s](const Bytes& b) {
    s += "[";
    for (uint8_t x : b) s += std::to_string(x) + ",";
    s += "]";
  };
  switch (c.type) {
    case kValText:
      s += std::to_string(CellTextLength(c));
      add(Contents(CellTextHandle(c)));
      return s;
    case kValPicture:
    case kValBlob:
      s += std::to_string(CellDataSize(c));
      add(Contents(CellDataHandle(c)));
      return s;
    case kValFixedString:
      s += std::to_string(CellCapacity(c));
      add(Bytes(CellFixedString(c), CellFixedString(c) + CellFixedString(c)[0] + 1));
      return s;
    default: break;
  }
  if (!IsArrayType(c.type)) {
    add(Bytes(c.payload, c.payload + 10));
    return s;
  }
  s += std::to_string(CellCount(c)) + "/" + std::to_string(CellCurrent(c));
  Bytes storage = Contents(CellStorage(c));
  if (c.type == kValTextArray || c.type == kValPictureArray) {
    const size_t width = c.type == kValTextArray ? 6 : 4;
    for (size_t i = 0; i + width <= storage.size(); i += width) {
      TbxHandle h;
      std::memcpy(&h, &storage[i + width - 4], 4);
      if (width == 6) s += std::to_string(storage[i]);
      add(Contents(h));
    }
    return s;
  }
  if (c.type == kValBooleanArray) storage.resize(size_t(CellCount(c) + 8) / 8);
  add(storage);
  return s;
}

TEST(BlobWriter, GrowsToAtLeastDoubleInWholePages) {
  BlobWriter w;
  BlobWriterOpen(&w, 0, 1);
  ASSERT_EQ(w.capacity, 4096);
  const Bytes page(4096, 1);
  EXPECT_EQ(BlobWriterAppend(&w, page.data(), 4096), 0);
  EXPECT_EQ(w.capacity, 4096);
  EXPECT_EQ(BlobWriterAppendByte(&w, 2), 0);
  EXPECT_EQ(w.capacity, 12288);
  EXPECT_EQ(TbxHandleGetSize(w.handle), 12288);
  const TbxHandle h = BlobWriterDetach(&w);
  EXPECT_EQ(TbxHandleGetSize(h), 4097);
  EXPECT_FALSE(w.handle);
  TbxHandleDispose(h);

  BlobWriterOpen(&w, 0, 0);
  const Bytes big(5000, 3);
  EXPECT_EQ(BlobWriterAppend(&w, big.data(), 5000), 0);
  EXPECT_EQ(w.capacity, 16384);
  BlobWriterDispose(&w);
  EXPECT_FALSE(w.handle);
}

TEST(BlobWriter, KeepsTheFirstMemoryError) {
  BlobWriter w;
  BlobWriterOpen(&w, 0, 1);
  BlobWriterAppendLong(&w, 0x01020304);
  const Bytes page(5000, 1);
  tbx::FailAllocation(1);
  EXPECT_EQ(BlobWriterAppend(&w, page.data(), 5000), kMemFullErr);
  tbx::FailAllocation(0);
  EXPECT_EQ(BlobWriterAppendByte(&w, 9), kMemFullErr);
  const TbxHandle h = BlobWriterDetach(&w);
  EXPECT_EQ(Contents(h), (Bytes{4, 3, 2, 1}));
  TbxHandleDispose(h);
}

TEST(BlobReader, AReadPastTheEndFailsAndTheErrorStays) {
  const TbxHandle h = MakeHandle({1, 2, 3});
  BlobReader r;
  BlobReaderOpen(&r, 0, h);
  int16_t err = 0;
  EXPECT_EQ(BlobReaderReadLong(&r, &err), 0);
  EXPECT_EQ(err, kBlobReadPastEnd);
  uint8_t b = 0;
  EXPECT_EQ(BlobReaderRead(&r, &b, 1), kBlobReadPastEnd);
  EXPECT_EQ(BlobReaderGetPosition(&r), 0);
  // A limited reader ends where it is told; a swapping one reverses values.
  BlobReaderOpenLimited(&r, 1, h, 2);
  EXPECT_EQ(uint16_t(BlobReaderReadShort(&r, &err)), 0x0102);
  EXPECT_EQ(BlobReaderRead(&r, &b, 1), kBlobReadPastEnd);
  BlobReaderOpenAt(&r, 0, h, 2);
  EXPECT_EQ(BlobReaderRead(&r, &b, 1), 0);
  EXPECT_EQ(b, 3);
  TbxHandleDispose(h);
}

// Every kind, one after the other in one stream, in both byte orders.
TEST(BlobValue, EveryKindRoundTripsInBothByteOrders) {
  for (uint8_t swap : {0, 1}) {
    auto values = EveryKind();
    std::vector<std::string> before;
    for (const auto& v : values) before.push_back(Meaning(v));
    BlobWriter w;
    BlobWriterOpen(&w, swap, 1);
    for (const auto& v : values) ASSERT_EQ(BlobWriterAppendValue(&w, &v), 0);
    const TbxHandle h = BlobWriterDetach(&w);
    // Writing with swapping leaves every value as it was.
    for (size_t i = 0; i < values.size(); ++i) EXPECT_EQ(Meaning(values[i]), before[i]);
    BlobReader r;
    BlobReaderOpen(&r, swap, h);
    for (size_t i = 0; i < values.size(); ++i) {
      ValueCell back;
      ASSERT_EQ(BlobReaderReadValue(&r, &back), 0) << before[i];
      EXPECT_EQ(Meaning(back), before[i]) << "swap " << int(swap);
      ValueClear(&back);
    }
    EXPECT_EQ(BlobReaderGetPosition(&r), TbxHandleGetSize(h));
    TbxHandleDispose(h);
    ClearAll(&values);
  }
}

Bytes Encode(const ValueCell& v, uint8_t swap) {
  BlobWriter w;
  BlobWriterOpen(&w, swap, 1);
  BlobWriterAppendValue(&w, &v);
  const TbxHandle h = BlobWriterDetach(&w);
  Bytes b = Contents(h);
  TbxHandleDispose(h);
  return b;
}

// The bytes themselves: the stored layout is what other hosts read.
TEST(BlobValue, EncodingBytes) {
  ValueCell v = MakeLongCell(0x01020304);
  EXPECT_EQ(Encode(v, 0), (Bytes{9, 4, 3, 2, 1}));
  EXPECT_EQ(Encode(v, 1), (Bytes{9, 1, 2, 3, 4}));
  v = MakeRealCell(1.0);  // big-endian extended whatever the flag
  EXPECT_EQ(Encode(v, 0), (Bytes{1, 0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(Encode(v, 1), Encode(v, 0));
  v = Text("");
  EXPECT_EQ(Encode(v, 0), (Bytes{2, 0, 0}));
  v = Data(kValPicture, Picture());
  const Bytes swapped = Encode(v, 1);
  EXPECT_EQ(Bytes(swapped.begin(), swapped.begin() + 9), (Bytes{10, 0, 0, 0, 14, 0, 14, 0, 1}));
  EXPECT_EQ(Bytes(swapped.end() - 4, swapped.end()), (Bytes{0x22, 0x11, 0x44, 0x33}));
  ValueClear(&v);
  v = Array(kValLongArray, -1, 0, {});
  EXPECT_EQ(Encode(v, 0), (Bytes{16, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0}));
  ValueClear(&v);
  v = Array(kValIntegerArray, 0, -1, Le16(0x0102));
  EXPECT_EQ(Encode(v, 1), (Bytes{15, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 1, 2}));
  ValueClear(&v);
}

TEST(BlobValue, AnArrayOfValuesIsNotStorable) {
  ValueCell v;
  v.type = kValValueArray;
  BlobWriter w;
  BlobWriterOpen(&w, 0, 1);
  EXPECT_EQ(BlobWriterAppendValue(&w, &v), kMemFullErr);
  EXPECT_EQ(BlobWriterGetLength(&w), 1);
  EXPECT_EQ(BlobWriterAppendByte(&w, 0), kMemFullErr);
  BlobWriterDispose(&w);
}

Bytes Be32(uint32_t v) { return {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)}; }

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Stored values that claim more than the stream holds: each is refused
// before anything is allocated for it, the cell left undefined, nothing leaked.
TEST(BlobValue, ReadingChecksEveryCountAndLength) {
  struct Case {
    const char* name;
    Bytes stream;  // read with swapping, so counts are big-endian here
  };
  const Case cases[] = {
      {"no type byte", {}},
      {"text length past the end", {2, 0, 5, 'a', 'b'}},
      {"negative text length", {2, 0xFF, 0xFF}},
      {"blob length past the end", Cat({{30}, Be32(4), {1, 2, 3}})},
      {"negative picture length", Cat({{10}, Be32(0xFFFFFFFFu)})},
      {"huge picture length", Cat({{10}, Be32(0x7FFFFFFFu)})},
      {"array count below -1", Cat({{16}, Be32(0xFFFFFFFEu), Be32(0)})},
      {"long array count past the bytes", Cat({{16}, Be32(0x7FFFFFFFu), Be32(0), Be32(1)})},
      {"real array: 10 bytes per element", Cat({{14}, Be32(0), Be32(0), Bytes(9, 0)})},
      {"boolean bits missing", Cat({{22}, Be32(8), Be32(0), {1}})},
      {"fixed-string width 0", Cat({{21}, Be32(3), Be32(0), {0, 0}})},
      {"fixed-string bytes missing", Cat({{21}, Be32(1), Be32(0), {0, 4}, Bytes(7, 0)})},
      {"text element past the end", Cat({{18}, Be32(1), Be32(0), {0, 1, 'a', 0, 9, 'b'}})},
      {"picture element past the end", Cat({{19}, Be32(0), Be32(0), Be32(100), {1}})},
      {"fixed string capacity 300", {24, 1, 44, 0}},
      {"fixed string longer than capacity", {24, 0, 2, 3, 'a', 'b', 'c'}},
      {"date cut short", {4, 0, 1, 0, 2}},
  };
  for (const auto& c : cases) {
    const int64_t live = tbx::LiveHandleCount();
    const TbxHandle h = MakeHandle(c.stream);
    BlobReader r;
    BlobReaderOpen(&r, 1, h);
    ValueCell back = MakeLongCell(5);
    EXPECT_EQ(BlobReaderReadValue(&r, &back), kBlobReadPastEnd) << c.name;
    EXPECT_EQ(back.type, kValUndefined) << c.name;
    TbxHandleDispose(h);
    EXPECT_EQ(tbx::LiveHandleCount(), live) << c.name;
  }
}

TEST(BlobValue, NoMemoryForElementsIsMinus108AndNothingLeaks) {
  ValueCell v = HandleArray(kValTextArray, {{'a'}, {'b', 'c'}, {'d'}});
  const Bytes stream = Encode(v, 0);
  ValueClear(&v);
  const TbxHandle h = MakeHandle(stream);
  for (int64_t n = 1; n <= 3; ++n) {
    const int64_t live = tbx::LiveHandleCount();
    BlobReader r;
    BlobReaderOpen(&r, 0, h);
    ValueCell back;
    tbx::FailAllocation(n);
    EXPECT_EQ(BlobReaderReadValue(&r, &back), kMemFullErr) << n;
    tbx::FailAllocation(0);
    EXPECT_EQ(back.type, kValUndefined);
    EXPECT_EQ(tbx::LiveHandleCount(), live) << n;
  }
  TbxHandleDispose(h);
}

TEST(BlobValue, HexDigits) {
  unsigned char s[3];
  ByteToHexPString(0xA7, s);
  EXPECT_EQ(std::string(s + 1, s + 3), "A7");
  EXPECT_EQ(s[0], 2);
}

}  // namespace
