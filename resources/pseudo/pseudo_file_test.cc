// The stored format: new files, updates, both byte orders, clean closes,
// hidden data, loading marks, and the bounds of the map.
#include "resources/pseudo/pseudo_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using namespace pseudo_test;

// The 5696 bytes of a new file, written out from the format's table.
std::vector<uint8_t> ExpectedNewFile() {
  std::vector<uint8_t> f(5696, 0);
  PutLE32(f, 0, 0x44445558);   // mark
  PutLE32(f, 4, 5696);         // file size
  PutLE32(f, 8, 4672);         // map offset
  PutLE32(f, 12, 64);          // page table offset
  PutLE32(f, 16, 2);           // map size
  PutLE32(f, 20, 0);           // flags: open mark clear
  PutLE32(f, 24, 0x4d676963);  // 'Mgic'
  PutLE32(f, 64, 4160);        // page table: page 0
  for (int u = 0; u <= 88; ++u) f[4160 + size_t(u / 8)] |= uint8_t(1 << (u % 8));
  return f;  // map at 4672: type count 0
}

struct TwinResource {
  TbxResType type;
  int16_t id;
  std::string data;
};

// A big-endian file made byte by byte from the format's tables: the header,
// page table and bitmap page of a new file, blocks from 5696 in whole units,
// the map at 4672.  Entries of one type must be adjacent in `resources`.
std::vector<uint8_t> BigEndianTwin(const std::vector<TwinResource>& resources, uint32_t time) {
  std::vector<uint8_t> f(5696, 0);
  std::vector<int32_t> offsets;
  int32_t end = 5696;
  for (const TwinResource& r : resources) {
    offsets.push_back(end);
    const int32_t stored = int32_t(r.data.size()) + 8;
    f.resize(size_t(end + stored), 0);
    PutBE16(f, size_t(end), 0x4446);
    PutBE32(f, size_t(end) + 2, r.type);
    PutBE16(f, size_t(end) + 6, uint16_t(r.id));
    std::memcpy(&f[size_t(end) + 8], r.data.data(), r.data.size());
    end += (stored + 63) / 64 * 64;
  }
  f.resize(size_t(end), 0);
  // Map: count, then per type n, type code, entries of 20 bytes.
  std::vector<uint8_t> map(2, 0);
  int16_t types = 0;
  for (size_t i = 0; i < resources.size();) {
    size_t j = i;
    while (j < resources.size() && resources[j].type == resources[i].type) ++j;
    const size_t at = map.size();
    map.resize(at + 6 + (j - i) * 20, 0);
    PutBE16(map, at, uint16_t(j - i));
    PutBE32(map, at + 2, resources[i].type);
    for (size_t k = i; k < j; ++k) {
      const size_t e = at + 6 + (k - i) * 20;
      PutBE32(map, e + 4, uint32_t(offsets[k]));
      PutBE32(map, e + 8, uint32_t(resources[k].data.size() + 8));
      PutBE16(map, e + 14, uint16_t(resources[k].id));
      PutBE32(map, e + 16, time);
    }
    ++types;
    i = j;
  }
  PutBE16(map, 0, uint16_t(types));
  std::memcpy(&f[4672], map.data(), map.size());
  PutBE32(f, 0, 0x44445558);
  PutBE32(f, 4, uint32_t(end));
  PutBE32(f, 8, 4672);
  PutBE32(f, 12, 64);
  PutBE32(f, 16, uint32_t(map.size()));
  PutBE32(f, 24, 0x4d676963);
  PutBE32(f, 64, 4160);
  for (int u = 0; u < end / 64; ++u) f[4160 + size_t(u / 8)] |= uint8_t(1 << (u % 8));
  return f;
}

const std::vector<TwinResource> kTwinContent = {
    {kText, 128, "first resource"},
    {kText, 129, ""},
    {kText, -2, std::string(100, 'x')},
    {TbxFourCC("DATA"), 7, "seven"},
};

struct Listed {
  TbxResType type;
  int16_t id;
  std::string data;
  uint32_t time;
  friend bool operator==(const Listed&, const Listed&) = default;
};

std::vector<Listed> ListContent(int16_t ref) {
  std::vector<Listed> out;
  EXPECT_EQ(PseudoUseResFile(ref), kNoErr);
  for (int16_t t = 1; t <= PseudoCountTypes(); ++t) {
    const TbxResType type = PseudoGetIndType(t);
    for (int16_t i = 1; i <= PseudoCountResources(type, true); ++i) {
      int16_t id = 0;
      PseudoGetIndResInfo(type, i, &id);
      TbxHandle h = PseudoGet1IndResource(type, i, true);
      out.push_back(Listed{type, id, DataOf(h), PseudoGetHandleTime(h)});
    }
  }
  return out;
}

class PseudoFileTest : public PseudoTest {};

TEST_F(PseudoFileTest, NewFileIsTheTablesImage) {
  const int16_t ref = Create("New.QzB");
  ASSERT_GT(ref, 0) << ResErrorCode;
  EXPECT_EQ(PseudoCurResFile(), ref);
  EXPECT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  EXPECT_EQ(ReadBytes("New.QzB"), ExpectedNewFile());

  // Opened and closed again, with or without an update, it keeps its bytes.
  for (bool update : {false, true}) {
    const int16_t again = Open("New.QzB");
    ASSERT_GT(again, 0);
    EXPECT_EQ(LE32(ReadBytes("New.QzB"), 20), 1u) << "open mark set while open";
    EXPECT_EQ(PseudoCloseResFile(again, update), kNoErr);
    EXPECT_EQ(ReadBytes("New.QzB"), ExpectedNewFile()) << "update " << update;
  }
}

TEST_F(PseudoFileTest, TenBytesGoToUnit89AndTheMapStaysAt4672) {
  const int16_t ref = Create("Ten.QzB");
  ASSERT_GT(ref, 0);
  ASSERT_EQ(PseudoAddResource(NewData("0123456789"), kText, 1), kNoErr);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  EXPECT_EQ(f->fileSize(), 5760);
  EXPECT_EQ(f->mapOffset(), 4672);
  EXPECT_EQ(f->mapSize(), 28);
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);

  const std::vector<uint8_t> b = ReadBytes("Ten.QzB");
  ASSERT_EQ(b.size(), 5760u);
  EXPECT_EQ(LE32(b, 4), 5760u);
  EXPECT_EQ(LE32(b, 8), 4672u);
  EXPECT_EQ(LE32(b, 16), 28u);
  EXPECT_EQ(LE32(b, 20), 0u);
  // The block: marker, type, id, data.
  EXPECT_EQ(LE16(b, 5696), 0x4446);
  EXPECT_EQ(LE32(b, 5698), kText);
  EXPECT_EQ(LE16(b, 5702), 1);
  EXPECT_EQ(std::string(b.begin() + 5704, b.begin() + 5714), "0123456789");
  // The map: one type of one entry at 5696, stored size 18; slot and counter 0.
  EXPECT_EQ(LE16(b, 4672), 1);
  EXPECT_EQ(LE16(b, 4674), 1);
  EXPECT_EQ(LE32(b, 4676), kText);
  EXPECT_EQ(LE32(b, 4680), 0u);
  EXPECT_EQ(LE32(b, 4684), 5696u);
  EXPECT_EQ(LE32(b, 4688), 18u);
  EXPECT_EQ(b[4692], 0);
  EXPECT_EQ(b[4693], 0);
  EXPECT_EQ(LE16(b, 4694), 1);
  EXPECT_EQ(LE32(b, 4696), kTestTime);
  // Units 0..89 used, nothing else.
  EXPECT_EQ(b[4160 + 11], 0x03);
  EXPECT_TRUE(
      std::all_of(b.begin() + 4160 + 12, b.begin() + 4672, [](uint8_t v) { return v == 0; }));
}

TEST_F(PseudoFileTest, BigEndianTwinListsTheSameContent) {
  const int16_t native = Create("Native.QzB");
  ASSERT_GT(native, 0);
  for (const TwinResource& r : kTwinContent) {
    ASSERT_EQ(PseudoAddResource(NewData(r.data), r.type, r.id), kNoErr);
  }
  ASSERT_EQ(PseudoCloseResFile(native, true), kNoErr);
  const std::vector<uint8_t> twin = BigEndianTwin(kTwinContent, kTestTime);
  WriteBytes("Twin.QzB", twin);
  // Same layout: every 16- and 32-bit field reversed, data as they are.
  ASSERT_EQ(ReadBytes("Native.QzB").size(), twin.size());

  const int16_t a = Open("Native.QzB", true);
  const int16_t b = Open("Twin.QzB", true);
  ASSERT_GT(a, 0);
  ASSERT_GT(b, 0) << ResErrorCode;
  EXPECT_EQ(PseudoIsNativeOrder(a), 1);
  EXPECT_EQ(PseudoIsNativeOrder(b), 0);
  EXPECT_EQ(PseudoFileOrderFlag(b), 1);
  const std::vector<Listed> native_list = ListContent(a);
  EXPECT_EQ(native_list.size(), kTwinContent.size());
  EXPECT_EQ(ListContent(b), native_list);

  TbxHandle ra = PseudoListAllResources(a);
  TbxHandle rb = PseudoListAllResources(b);
  ASSERT_EQ(TbxHandleGetSize(ra), int32_t(kTwinContent.size() * sizeof(PseudoListRecord)));
  EXPECT_EQ(DataOf(ra), DataOf(rb)) << "types, ids, sizes, offsets and times alike";
  TbxHandleDispose(ra);
  TbxHandleDispose(rb);
  PseudoUseResFile(b);
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << ResErrorCode;
}

// Reverses every 32-bit word, as the swapper of a type of 32-bit values does.
bool ReverseLongs(bool convert, TbxResType type, int32_t size, void* data) {
  if (convert && type == kLong) {
    auto* b = static_cast<uint8_t*>(data);
    for (int32_t i = 0; i + 4 <= size; i += 4) {
      std::swap(b[i], b[i + 3]);
      std::swap(b[i + 1], b[i + 2]);
    }
  }
  return true;
}

TEST_F(PseudoFileTest, ForeignFileIsWrittenBackInItsOwnOrder) {
  PseudoSwapHooks swaps;
  swaps.from_file = ReverseLongs;
  swaps.to_file = ReverseLongs;
  SetPseudoSwapHooks(swaps);
  WriteBytes("Twin.QzB",
             BigEndianTwin({{kLong, 5, std::string("\x00\x00\x01\x02", 4)}}, kTestTime));
  const int16_t ref = Open("Twin.QzB");
  ASSERT_GT(ref, 0) << ResErrorCode;
  // Read: the swapper turned the stored big-endian value into native order.
  TbxHandle h = PseudoGet1Resource(kLong, 5);
  uint32_t v = 0;
  std::memcpy(&v, TbxHandleDeref(h), 4);
  EXPECT_EQ(v, 0x0102u);

  TbxHandle added = TbxHandleNew(4);
  const uint32_t native = 0x0A0B0C0D;
  std::memcpy(TbxHandleDeref(added), &native, 4);
  ASSERT_EQ(PseudoAddResource(added, kLong, 6), kNoErr);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  uint32_t kept = 0;
  std::memcpy(&kept, TbxHandleDeref(added), 4);
  EXPECT_EQ(kept, native) << "the caller's handle stays native";
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  const int32_t mapAt = f->mapOffset();
  ASSERT_EQ(PseudoCloseResFile(ref, false), kNoErr);

  const std::vector<uint8_t> b = ReadBytes("Twin.QzB");
  EXPECT_EQ(BE32(b, 0), 0x44445558u) << "the file keeps its order";
  EXPECT_EQ(BE32(b, 20), 0u);
  // The map lists both entries big-endian; the new block follows the first.
  EXPECT_EQ(BE32(b, 8), uint32_t(mapAt));
  EXPECT_EQ(b[size_t(mapAt)], 0);
  EXPECT_EQ(b[size_t(mapAt) + 1], 1);  // one type
  EXPECT_EQ(b[size_t(mapAt) + 3], 2);  // two entries
  const size_t second = size_t(mapAt) + 8 + 20;
  const uint32_t block = BE32(b, second + 4);
  EXPECT_EQ(BE32(b, second + 8), 12u);
  EXPECT_EQ(b[block], 0x44);
  EXPECT_EQ(b[block + 1], 0x46);
  EXPECT_EQ(BE32(b, block + 2), kLong);
  EXPECT_EQ(BE32(b, block + 8), native) << "data stored in file order";
}

TEST_F(PseudoFileTest, CloseWithoutUpdateLosesChangesAndRewritesOnlyTheMark) {
  const int16_t ref = Create("Keep.QzB");
  ASSERT_EQ(PseudoAddResource(NewData("kept"), kText, 1), kNoErr);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  const std::vector<uint8_t> before = ReadBytes("Keep.QzB");

  const int16_t again = Open("Keep.QzB");
  ASSERT_EQ(PseudoAddResource(NewData("lost"), kText, 2), kNoErr);
  ASSERT_EQ(PseudoWriteResourceNow(NewData("direct"), kText, 3), kNoErr);
  ASSERT_EQ(PseudoRemoveResourceByID(kText, 1, true), kNoErr);
  ASSERT_EQ(PseudoCloseResFile(again, false), kNoErr);
  const std::vector<uint8_t> after = ReadBytes("Keep.QzB");
  // The direct write went past the old end; everything the old header covers
  // is as before.
  ASSERT_GE(after.size(), before.size());
  EXPECT_TRUE(std::equal(before.begin(), before.end(), after.begin()));

  const int16_t third = Open("Keep.QzB", true);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "kept");
  EXPECT_FALSE(PseudoGet1Resource(kText, 2));
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);
  EXPECT_FALSE(PseudoGet1Resource(kText, 3));
  PseudoCloseResFile(third, false);
}

TEST_F(PseudoFileTest, MarksAndTheMagicMarker) {
  const int16_t ref = Create("Marks.QzB");
  PseudoCloseResFile(ref, false);
  std::vector<uint8_t> b = ReadBytes("Marks.QzB");

  // Every mark of the range opens and is kept; one outside does not open.
  for (uint32_t mark : {0x4444555Au, 0x44445554u, 0x44445555u, 0x44445559u}) {
    PutLE32(b, 0, mark);
    WriteBytes("Marks.QzB", b);
    const int16_t r = Open("Marks.QzB");
    const bool valid = mark <= 0x44445559u && mark >= 0x44445555u;
    EXPECT_EQ(r > 0, valid) << std::hex << mark;
    if (!valid) {
      EXPECT_EQ(ResErrorCode, kPseudoErrNotPseudoFile);
      continue;
    }
    PseudoAddResource(NewData("x"), kText, 1);
    PseudoCloseResFile(r, true);
    EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 0), mark);
  }

  // Without the marker the flags count as 0, even with the open bit; the next
  // header written has the marker.
  b = ReadBytes("Marks.QzB");
  PutLE32(b, 0, 0x44445559);
  PutLE32(b, 20, 1);
  PutLE32(b, 24, 0);
  WriteBytes("Marks.QzB", b);
  const int16_t r = Open("Marks.QzB");
  ASSERT_GT(r, 0);
  EXPECT_FALSE(PseudoFindFileByRef(r)->openMarkFound());
  EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 24), 0x4d676963u);
  PseudoCloseResFile(r, false);
  EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 20), 0u);

  // A file left open (marker and open bit) opens without a question.
  b = ReadBytes("Marks.QzB");
  PutLE32(b, 20, 1);
  WriteBytes("Marks.QzB", b);
  PseudoManagerHooks hooks;
  hooks.confirm_open_unmarked = [] {
    ADD_FAILURE() << "asked";
    return false;
  };
  SetPseudoManagerHooks(hooks);
  const int16_t left = Open("Marks.QzB");
  ASSERT_GT(left, 0);
  EXPECT_TRUE(PseudoFindFileByRef(left)->openMarkFound());
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "x");
  PseudoCloseResFile(left, false);
  EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 20), 0u);

  // The compaction's mark copy: written at once, kept at close.
  const int16_t m = Open("Marks.QzB");
  EXPECT_EQ(PseudoSetHeaderMark(PseudoFindFileByRef(m), 0x44445556), kNoErr);
  EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 0), 0x44445556u);
  PseudoCloseResFile(m, true);
  EXPECT_EQ(LE32(ReadBytes("Marks.QzB"), 0), 0x44445556u);
}

TEST_F(PseudoFileTest, UnknownTimeBecomesTheOpeningTime) {
  const int16_t ref = Create("Time.QzB");
  PseudoAddResource(NewData("t"), kText, 1);
  PseudoCloseResFile(ref, true);
  std::vector<uint8_t> b = ReadBytes("Time.QzB");
  PutLE32(b, 4672 + 2 + 6 + 16, 0xFFFFFFFF);
  WriteBytes("Time.QzB", b);
  clock_.SetDateTime(kTestTime + 1000);
  const int16_t again = Open("Time.QzB");
  EXPECT_EQ(PseudoGetResourceTime(kText, 1, false), kTestTime + 1000);
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, HiddenDataAreStoredScrambledUnderTheKeySetting) {
  const std::string plain = "secret data of eighteen";  // 5 words and 3 bytes
  auto storedBlock = [&](const char* setting) {
    SetPseudoHiddenKeySetting(setting);
    const int16_t ref = Create("Hidden.QzB");
    TbxHandle h = NewData(plain);
    PseudoAddResource(h, kText, 9);
    PseudoSetResourceHidden(h, false);
    PseudoCloseResFile(ref, true);
    const std::vector<uint8_t> b = ReadBytes("Hidden.QzB");
    std::filesystem::remove(PathOf("Hidden.QzB"));
    return std::string(b.begin() + 5704, b.begin() + 5704 + long(plain.size()));
  };
  const std::string a = storedBlock(nullptr);
  const std::string b = storedBlock("another key");
  EXPECT_NE(a, plain);
  EXPECT_NE(a.substr(0, 20), b.substr(0, 20));
  EXPECT_EQ(a.substr(20), plain.substr(20)) << "bytes past the last whole word stay";

  SetPseudoHiddenKeySetting(nullptr);
  const int16_t ref = Create("Hidden.QzB");
  TbxHandle h = NewData(plain);
  PseudoAddResource(h, kText, 9);
  PseudoSetResourceHidden(h, true);
  PseudoCloseResFile(ref, true);
  const int16_t again = Open("Hidden.QzB");
  EXPECT_FALSE(PseudoGetResource(kText, 9, false)) << "hidden from ordinary searches";
  EXPECT_EQ(PseudoCountResources(kText, false), 0);
  EXPECT_EQ(PseudoCountResources(kText, true), 1);
  TbxHandle read = PseudoGet1Resource(kText, 9);
  EXPECT_EQ(DataOf(read), plain);
  bool second = false;
  EXPECT_EQ(PseudoGetResourceCheckState(read, &second), kPseudoHiddenCheckState);
  EXPECT_TRUE(second);
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, EmptyResourceIsReadOnceAndLoadingOffDefersTheRead) {
  const int16_t ref = Create("Empty.QzB");
  PseudoAddResource(NewData(""), kText, 1);
  PseudoAddResource(NewData("full"), kText, 2);
  PseudoCloseResFile(ref, true);
  const int16_t again = Open("Empty.QzB");

  TbxHandle empty = PseudoGet1Resource(kText, 1);
  ASSERT_TRUE(empty);
  EXPECT_EQ(TbxHandleGetSize(empty), 0);
  const int64_t reads = tbx::FileReadCount();
  EXPECT_EQ(PseudoGet1Resource(kText, 1), empty);
  EXPECT_EQ(PseudoGet1Resource(kText, 1), empty);
  EXPECT_EQ(tbx::FileReadCount(), reads) << "an empty resource is not read again";

  EXPECT_TRUE(PseudoSetResLoad(false));
  TbxHandle stand_in = PseudoGet1Resource(kText, 2);
  ASSERT_TRUE(stand_in);
  EXPECT_EQ(TbxHandleGetSize(stand_in), 0);
  EXPECT_EQ(tbx::FileReadCount(), reads) << "nothing read while loading is off";
  EXPECT_FALSE(PseudoSetResLoad(true));
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), "full");
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, AllocationTakesWholeUnits) {
  const int16_t ref = Create("Units.QzB");
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  struct Case {
    int32_t dataSize;
    int32_t units;
  } cases[] = {{0, 1}, {56, 1}, {57, 2}, {120, 2}, {121, 3}};
  for (const Case& c : cases) {
    const int32_t before = f->fileSize();
    PseudoAddResource(NewData(std::string(size_t(c.dataSize), 'u')), kText, int16_t(c.dataSize));
    EXPECT_EQ(f->fileSize() - before, c.units * 64) << c.dataSize;
  }
  PseudoCloseResFile(ref, false);
}

TEST_F(PseudoFileTest, MapGrowingPastItsAreaMovesAfterTheNewOneIsWritten) {
  const int16_t ref = Create("Grow.QzB");
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  // 60 entries: 2 + 6 + 1200 bytes, past the first 1024-byte area.
  for (int16_t id = 1; id <= 60; ++id)
    PseudoAddResource(NewData("v" + std::to_string(id)), kText, id);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  EXPECT_NE(f->mapOffset(), 4672);
  EXPECT_EQ(f->mapSize(), 1208);
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr)) << ResErrorCode;
  // The old area is free again: a block of one unit goes there.
  PseudoAddResource(NewData("small"), kText, 100);
  int16_t t = 0, e = 0;
  ASSERT_TRUE(f->FindEntry(kText, 100, &t, &e, true));
  EXPECT_EQ(f->map().TypeAt(t).entries[size_t(e - 1)].offset, 4672);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);

  const int16_t again = Open("Grow.QzB");
  for (int16_t id = 1; id <= 60; ++id) {
    EXPECT_EQ(DataOf(PseudoGet1Resource(kText, id)), "v" + std::to_string(id));
  }
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 100)), "small");
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr));
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, RewrittenResourceGetsFreshSpaceAndOldSpaceWaitsForTheUpdate) {
  const int16_t ref = Create("Fresh.QzB");
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  TbxHandle h = NewData("same size");
  PseudoAddResource(h, kText, 1);
  PseudoUpdateResFile(ref);
  auto offsetOf = [&](int16_t id) {
    int16_t t = 0, e = 0;
    f->FindEntry(kText, id, &t, &e, true);
    return f->map().TypeAt(t).entries[size_t(e - 1)].offset;
  };
  const int32_t first = offsetOf(1);
  std::memcpy(TbxHandleDeref(h), "SAME SIZE", 9);
  ASSERT_EQ(PseudoWriteResource(h), kNoErr);
  const int32_t second = offsetOf(1);
  EXPECT_NE(second, first) << "the stored map still points at the old block";
  PseudoAddResource(NewData("x"), kText, 2);
  EXPECT_NE(offsetOf(2), first) << "freed space is not reused before the update";
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  PseudoAddResource(NewData("y"), kText, 3);
  EXPECT_EQ(offsetOf(3), first) << "reused once the update committed";
  PseudoCloseResFile(ref, true);
  const int16_t again = Open("Fresh.QzB");
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "SAME SIZE");
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 3)), "y");
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, HandleResizedAfterAddIsWrittenWithItsRealSize) {
  const int16_t ref = Create("Resize.QzB");
  TbxHandle h = NewData("short");
  PseudoAddResource(h, kText, 1);
  PseudoAddResource(NewData("neighbour"), kText, 2);
  TbxHandleSetSize(h, 300);
  std::memset(TbxHandleDeref(h), 'L', 300);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  const int16_t again = Open("Resize.QzB");
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), std::string(300, 'L'));
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 2)), "neighbour");
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoFileTest, UniqueIdStopsAfterOneSweep) {
  const int16_t ref = Create("Ids.QzB");
  for (int i = 0; i < 50; ++i) {
    const int16_t id = PseudoUniqueID(kText);
    ASSERT_GE(id, 1);
    ASSERT_EQ(PseudoAddResource(TbxHandle{}, kText, id), kNoErr);
  }
  for (int32_t id = 1; id <= 32767; ++id) PseudoAddResource(TbxHandle{}, kText, int16_t(id));
  EXPECT_EQ(PseudoCountResources(kText, true), 32767);
  EXPECT_EQ(PseudoUniqueID(kText), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrFull);
  EXPECT_EQ(PseudoAddResource(TbxHandle{}, kText, 0), kPseudoErrFull);
  PseudoCloseResFile(ref, false);
}

TEST_F(PseudoFileTest, LongPathsKeepTheirNames) {
  // A folder path well past 255 characters.
  std::string deep = dir_;
  while (deep.size() < 400) deep += "/a-folder-with-a-long-name";
  std::filesystem::create_directories(deep);
  const std::string path = deep + "/Structure.QzB";
  TbxFileSpec fileSpec;
  ASSERT_EQ(TbxPathToFileSpec(path, &fileSpec), kFnfErr);
  const int16_t ref = PseudoCreateResFile(fileSpec, kCreator, kStructureType);
  ASSERT_GT(ref, 0);
  PseudoCloseResFile(ref, true);
  const int16_t again = PseudoOpenResFileByPath(path);
  ASSERT_GT(again, 0) << ResErrorCode;
  CPseudoResFile* f = PseudoFindFileByRef(again);
  EXPECT_EQ(
      std::string(reinterpret_cast<const char*>(f->fileSpec().name + 1), f->fileSpec().name[0]),
      "Structure.QzB");
  CPseudoCustResFile* companion = f->GetCustResFile(kStructureType, kCreator);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(companion->AddResource(NewData("c"), kText, 1, true), true);
  PseudoCloseResFile(again, true);
  EXPECT_TRUE(std::filesystem::exists(deep + "/Structure.QzA"));
}

// The companion's changes are written at the structure's close: when they
// cannot be, the close says so.
TEST_F(PseudoFileTest, ACompanionThatCannotBeWrittenFailsTheStructuresClose) {
  const TbxFileSpec fileSpec = FileSpecOf("Companion.QzB");
  const int16_t made = PseudoCreateResFile(fileSpec, kCreator, kStructureType);
  ASSERT_GT(made, 0);
  ASSERT_EQ(PseudoCloseResFile(made, true), kNoErr);
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "the companion's writes fail" : "nothing fails");
    const int16_t ref = PseudoOpenResFile(fileSpec, false);
    ASSERT_GT(ref, 0);
    CPseudoCustResFile* companion =
        PseudoFindFileByRef(ref)->GetCustResFile(kStructureType, kCreator);
    ASSERT_NE(companion, nullptr);
    ASSERT_TRUE(companion->AddResource(NewData(fail ? "lost" : "kept"), kText, 1, true));
    // The structure itself writes only its header at the close; every write
    // after that is the companion's.
    if (fail) tbx::FailFileWrite(2, kDskFulErr, true);
    EXPECT_EQ(PseudoCloseResFile(ref, true), fail ? kDskFulErr : kNoErr);
    tbx::ResetFileControls();
  }
}

}  // namespace
