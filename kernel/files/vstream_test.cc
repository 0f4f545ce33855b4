#include "kernel/files/vstream.h"

#include <gtest/gtest.h>

#include <cstring>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/files/handle_stream.h"
#include "kernel/files/ptr_stream.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

class StreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(CreateGlobalMemoryMgr()); }
  void TearDown() override {
    if (handle_) GetMemoryMgr()->DisposeHandle(handle_);
    DeleteGlobalMemoryMgr();
  }

  // A writing handle stream over a new handle_ with the given orders.
  std::unique_ptr<VHandleStream> Writer(int16_t streamOrder, int16_t hostOrder) {
    if (handle_) GetMemoryMgr()->DisposeHandle(handle_);
    handle_ = TbxHandle{};
    auto s = std::make_unique<VHandleStream>(&handle_);
    s->SetByteOrders(streamOrder, hostOrder);
    EXPECT_EQ(s->OpenWriting(), 0);
    return s;
  }
  // Closes the writer with its end set and answers the handle's bytes.
  Bytes Written(VHandleStream& s) {
    EXPECT_EQ(s.CloseWriting(true), 0);
    VMemoryMgr* mgr = GetMemoryMgr();
    Bytes out(size_t(mgr->GetHandleSize(handle_)));
    if (!out.empty()) std::memcpy(out.data(), mgr->LockHandle(handle_), out.size());
    mgr->UnlockHandle(handle_);
    return out;
  }

  TbxHandle handle_;
};

Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// The value bytes of each case, most significant first, and the way the case
// stores them.
const Bytes kWordBE = {0x12, 0x34};                                       // 0x1234
const Bytes kLongBE = {0x01, 0x02, 0x03, 0x04};                           // 0x01020304
const Bytes kWord2BE = {0x01, 0x02, 0x03, 0x04};                          // 0x0102, 0x0304
const Bytes kLong2BE = {0x0A, 0x0B, 0x0C, 0x0D};                          // 0x0A0B0C0D
const Bytes kOneDoubleBE = {0x3F, 0xF0, 0, 0, 0, 0, 0, 0};                // 1.0
const Bytes kMinusTwoDoubleBE = {0xC0, 0x00, 0, 0, 0, 0, 0, 0};           // -2.0
const Bytes kOneExtended = {0x3F, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0};       // 1.0
const Bytes kMinusTwoExtended = {0xC0, 0x00, 0x80, 0, 0, 0, 0, 0, 0, 0};  // -2.0

Bytes Reversed(Bytes b, size_t elementSize) {
  for (size_t i = 0; i + elementSize <= b.size(); i += elementSize) {
    std::reverse(b.begin() + long(i), b.begin() + long(i + elementSize));
  }
  return b;
}

struct OrderCase {
  const char* name;
  int16_t streamOrder, hostOrder;
  bool bigEndianData;  // values land most significant byte first
  bool extendedReals;  // reals as 10-byte extended values
};

const OrderCase kOrderCases[] = {
    {"stream big, host little", 1, 2, true, false},
    {"both little", 2, 2, false, false},
    {"both big: nothing swapped", 1, 1, false, false},
    {"stream little, host big", 2, 1, true, false},
    {"order 0: big with extended reals", 0, 2, true, true},
};

// What the sequence written by WriteSequence stores under the case.
Bytes ExpectedSequence(const OrderCase& c) {
  auto v = [&](const Bytes& be, size_t size) { return c.bigEndianData ? be : Reversed(be, size); };
  Bytes one = c.extendedReals ? kOneExtended : v(kOneDoubleBE, 8);
  Bytes minusTwo = c.extendedReals ? kMinusTwoExtended : v(kMinusTwoDoubleBE, 8);
  return Cat({{0xAB},
              v(kWordBE, 2),
              v(kLongBE, 4),
              one,
              v(kWord2BE, 2),
              v(kLong2BE, 4),
              minusTwo,
              {0xCD},
              v(kWordBE, 2),
              v(kLongBE, 4),
              one});
}

void WriteSequence(VStream& s) {
  const int16_t words[] = {0x0102, 0x0304};
  const int32_t longs[] = {0x0A0B0C0D};
  const double reals[] = {-2.0};
  EXPECT_EQ(s.PutByte(0xAB), 0);
  EXPECT_EQ(s.PutWord(0x1234), 0);
  EXPECT_EQ(s.PutLong(0x01020304), 0);
  EXPECT_EQ(s.PutReal(1.0), 0);
  EXPECT_EQ(s.PutWords(words, 2), 0);
  EXPECT_EQ(s.PutLongs(longs, 1), 0);
  EXPECT_EQ(s.PutReals(reals, 1), 0);
  s.WriteByte(0xCD).WriteWord(0x1234).WriteLong(0x01020304).WriteReal(1.0);
  EXPECT_EQ(s.GetError(), 0);
  // The arrays were converted in copies.
  EXPECT_EQ(words[0], 0x0102);
  EXPECT_EQ(longs[0], 0x0A0B0C0D);
}

TEST_F(StreamTest, EveryTypedPutStoresTheBytesOfItsOrders) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    auto s = Writer(c.streamOrder, c.hostOrder);
    WriteSequence(*s);
    EXPECT_EQ(Written(*s), ExpectedSequence(c));
  }
}

TEST_F(StreamTest, EveryTypedGetReadsBackWhatTheCaseStores) {
  for (const OrderCase& c : kOrderCases) {
    SCOPED_TRACE(c.name);
    Bytes stored = ExpectedSequence(c);
    VPtrStream s(stored.data(), int32_t(stored.size()));
    s.SetByteOrders(c.streamOrder, c.hostOrder);
    ASSERT_EQ(s.OpenReading(), 0);
    uint8_t b = 0;
    int16_t w = 0;
    int32_t l = 0;
    EXPECT_EQ(s.ReadByte(&b), 0);
    EXPECT_EQ(b, 0xAB);
    EXPECT_EQ(s.ReadWord(&w), 0);
    EXPECT_EQ(w, 0x1234);
    EXPECT_EQ(s.ReadLong(&l), 0);
    EXPECT_EQ(l, 0x01020304);
    EXPECT_EQ(s.GetReal(), 1.0);
    int16_t words[2] = {};
    int32_t longs[1] = {};
    double reals[1] = {};
    int32_t n = 2;
    EXPECT_EQ(s.GetWords(words, &n), 0);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(words[0], 0x0102);
    EXPECT_EQ(words[1], 0x0304);
    n = 1;
    EXPECT_EQ(s.GetLongs(longs, &n), 0);
    EXPECT_EQ(longs[0], 0x0A0B0C0D);
    n = 1;
    EXPECT_EQ(s.GetReals(reals, &n), 0);
    EXPECT_EQ(n, 1);
    EXPECT_EQ(reals[0], -2.0);
    EXPECT_EQ(s.GetByte(), 0xCD);
    EXPECT_EQ(s.GetWord(), 0x1234);
    EXPECT_EQ(s.GetLong(), 0x01020304);
    EXPECT_EQ(s.GetReal(), 1.0);
    EXPECT_EQ(s.GetPos(), s.GetSize());
    EXPECT_EQ(s.GetError(), 0);
    EXPECT_EQ(s.GetByte(), 0);
    EXPECT_EQ(s.GetError(), kFileErrEndOfData);
  }
}

TEST_F(StreamTest, SetByteOrdersResolvesItsStandIns) {
  struct Case {
    int16_t given, before, want;
  };
  const Case kCases[] = {{-1, 1, 2}, {-2, 2, 1}, {-3, 1, 1}, {-3, 0, 0}, {0, 2, 0}, {7, 2, 7}};
  for (const Case& c : kCases) {
    VPtrStream s(nullptr, 0);
    EXPECT_EQ(s.GetStreamByteOrder(), 2);
    EXPECT_EQ(s.GetHostByteOrder(), 2);
    s.SetByteOrders(c.before, c.before);
    s.SetByteOrders(c.given, c.given);
    EXPECT_EQ(s.GetStreamByteOrder(), c.want) << c.given;
    EXPECT_EQ(s.GetHostByteOrder(), c.want) << c.given;
  }
}

// ----- First error kept -----

TEST_F(StreamTest, ShortReadGivesWhatIsThereThenEveryTransferIsSkipped) {
  const uint8_t six[6] = {1, 2, 3, 4, 5, 6};
  VPtrStream s(six, 6);
  ASSERT_EQ(s.OpenReading(), 0);
  uint8_t buffer[10] = {};
  int32_t count = 10;
  EXPECT_EQ(s.GetData(buffer, &count), kFileErrEndOfData);
  EXPECT_EQ(count, 6);
  EXPECT_EQ(std::memcmp(buffer, six, 6), 0);

  // Move back inside the data behind the stream's back: a skipped transfer
  // would now find bytes to read.
  s.SetPos(0);
  s.SetError(kFileErrEndOfData);
  struct Op {
    const char* name;
    std::function<int16_t()> run;
  };
  int16_t w = 7;
  int32_t l = 7;
  uint8_t b = 7;
  int16_t words[2];
  // clang-format off
  const Op kOps[] = {
      {"GetByte", [&] { return int16_t(s.GetByte()); }},
      {"GetWord", [&] { return s.GetWord(); }},
      {"GetLong", [&] { return int16_t(s.GetLong()); }},
      {"GetReal", [&] { return int16_t(s.GetReal()); }},
      {"ReadByte", [&] { s.ReadByte(&b); return int16_t(b); }},
      {"ReadWord", [&] { s.ReadWord(&w); return w; }},
      {"ReadLong", [&] { s.ReadLong(&l); return int16_t(l); }},
      {"GetData", [&] { int32_t n = 4; s.GetData(buffer, &n); return int16_t(n); }},
      {"GetWords", [&] { int32_t n = 2; s.GetWords(words, &n); return int16_t(n); }},
  };
  // clang-format on
  for (const Op& op : kOps) {
    EXPECT_EQ(op.run(), 0) << op.name << ": nothing read";
    EXPECT_EQ(s.GetPos(), 0) << op.name;
    EXPECT_EQ(s.GetError(), kFileErrEndOfData) << op.name;
  }
}

TEST_F(StreamTest, ANegativeErrorStopsAllButTheSingleValueReadsAndChainedWrites) {
  // Single-value reads and the chained word, long and real writes skip only on
  // an error above 0; everything else on any error.
  const uint8_t data[16] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
  struct Case {
    const char* name;
    bool runs;
    std::function<void(VStream&)> op;
  };
  // clang-format off
  const Case kCases[] = {
      {"GetByte", true, [](VStream& s) { s.GetByte(); }},
      {"GetWord", true, [](VStream& s) { s.GetWord(); }},
      {"GetLong", true, [](VStream& s) { s.GetLong(); }},
      {"GetReal", true, [](VStream& s) { s.GetReal(); }},
      {"ReadByte", false, [](VStream& s) { uint8_t b; s.ReadByte(&b); }},
      {"ReadLong", false, [](VStream& s) { int32_t l; s.ReadLong(&l); }},
      {"GetData", false, [](VStream& s) { uint8_t b[2]; int32_t n = 2; s.GetData(b, &n); }},
  };
  // clang-format on
  for (const Case& c : kCases) {
    VPtrStream s(data, 16);
    ASSERT_EQ(s.OpenReading(), 0);
    s.SetError(kFileErrSystem);
    c.op(s);
    EXPECT_EQ(s.GetPos() > 0, c.runs) << c.name;
    EXPECT_EQ(s.GetError(), c.runs ? kFileErrNone : kFileErrSystem) << c.name;
  }

  struct WriteCase {
    const char* name;
    bool runs;
    std::function<void(VStream&)> op;
  };
  const WriteCase kWrites[] = {
      {"WriteWord", true, [](VStream& s) { s.WriteWord(1); }},
      {"WriteLong", true, [](VStream& s) { s.WriteLong(1); }},
      {"WriteReal", true, [](VStream& s) { s.WriteReal(1.0); }},
      {"WriteByte", false, [](VStream& s) { s.WriteByte(1); }},
      {"PutWord", false, [](VStream& s) { s.PutWord(1); }},
  };
  for (const WriteCase& c : kWrites) {
    auto s = Writer(1, 2);
    s->SetError(kFileErrSystem);
    c.op(*s);
    EXPECT_EQ(s->GetSize() > 0, c.runs) << c.name;
    s->SetError(0);
    Written(*s);
  }
}

TEST_F(StreamTest, AFailedWriteKeepsItsErrorAndLaterWritesAddNothing) {
  auto s = Writer(1, 2);
  EXPECT_EQ(s->PutLong(7), 0);
  tbx::FailAllocation(1, true);  // the handle can no longer grow
  uint8_t big[2000] = {};
  EXPECT_EQ(s->PutData(big, 2000), kFileErrCannotGrow);
  tbx::FailAllocation(0);
  EXPECT_EQ(s->PutByte(1), kFileErrCannotGrow);
  EXPECT_EQ(s->PutData(big, 2000), kFileErrCannotGrow);
  s->WriteWord(1).WriteLong(2).WriteReal(3.0);
  EXPECT_EQ(s->GetSize(), 4);
  EXPECT_EQ(s->GetError(), kFileErrCannotGrow);
  EXPECT_EQ(s->CloseWriting(true), kFileErrCannotGrow);
}

// ----- Progress monitor -----

struct Monitor : VStreamProgress {
  bool ShouldAbort(int32_t byteCount) override {
    asked.push_back(byteCount);
    return refuse;
  }
  std::vector<int32_t> asked;
  bool refuse = false;
};

TEST_F(StreamTest, TheMonitorIsAskedWithEachTransferAndARefusalIs218) {
  Monitor monitor;
  auto s = Writer(0, 2);
  s->SetProgressMonitor(&monitor);
  const int16_t words[3] = {1, 2, 3};
  s->PutByte(1);
  s->PutLong(2);
  s->PutReal(3.0);  // 10 bytes under order 0
  s->PutWords(words, 3);
  s->PutHex(words, 2);
  EXPECT_EQ(monitor.asked, (std::vector<int32_t>{1, 4, 10, 6, 4}));
  int32_t before = s->GetSize();
  monitor.refuse = true;
  EXPECT_EQ(s->PutLong(5), kFileErrAborted);
  monitor.refuse = false;
  EXPECT_EQ(s->PutLong(6), kFileErrAborted);  // skipped: asked no more
  EXPECT_EQ(monitor.asked.size(), 6u);
  EXPECT_EQ(s->GetSize(), before);
  s->SetError(0);
  Written(*s);
}

// ----- Arrays, hexadecimal text, temporary blocks -----

TEST_F(StreamTest, AShortArrayReadConvertsTheWholeElementsItGot) {
  const uint8_t stored[5] = {0x00, 0x01, 0x00, 0x02, 0x00};
  VPtrStream s(stored, 5);
  s.SetByteOrders(1, 2);
  ASSERT_EQ(s.OpenReading(), 0);
  int16_t words[3] = {9, 9, 9};
  int32_t n = 3;
  EXPECT_EQ(s.GetWords(words, &n), kFileErrEndOfData);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(words[0], 1);
  EXPECT_EQ(words[1], 2);

  // Under order 0, reals are 10 bytes each.
  Bytes two = Cat({kOneExtended, kMinusTwoExtended, {0x40}});
  VPtrStream e(two.data(), int32_t(two.size()));
  e.SetByteOrders(0, 2);
  ASSERT_EQ(e.OpenReading(), 0);
  double reals[3] = {};
  n = 3;
  EXPECT_EQ(e.GetReals(reals, &n), kFileErrEndOfData);
  EXPECT_EQ(n, 2);
  EXPECT_EQ(reals[1], -2.0);
}

TEST_F(StreamTest, PutHexWritesUppercaseDigitsUpperHalfFirst) {
  auto s = Writer(1, 2);
  const uint8_t bytes[] = {0x0A, 0xFF, 0x5c};
  EXPECT_EQ(s->PutHex(bytes, 2), 0);
  EXPECT_EQ(s->PutHex(bytes + 2, 1), 0);
  EXPECT_EQ(s->PutHex(bytes, 0), 0);
  Bytes want = {'0', 'A', 'F', 'F', '5', 'C'};
  EXPECT_EQ(Written(*s), want);
}

TEST_F(StreamTest, ATemporaryBlockThatCannotBeHadIsAnErrorNotSuccess) {
  // Each operation needs one block from the memory manager besides the
  // stream's own handle (which is grown first, so that only the block fails).
  const int16_t words[2] = {1, 2};
  const double reals[2] = {1.0, 2.0};
  struct Case {
    const char* name;
    int16_t order;
    std::function<int16_t(VStream&)> op;
  };
  const Case kCases[] = {
      {"PutWords swapped", 1, [&](VStream& s) { return s.PutWords(words, 2); }},
      {"PutReals swapped", 1, [&](VStream& s) { return s.PutReals(reals, 2); }},
      {"PutReals extended", 0, [&](VStream& s) { return s.PutReals(reals, 2); }},
      {"PutHex", 2, [&](VStream& s) { return s.PutHex(words, 4); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.name);
    auto s = Writer(c.order, 2);
    s->PutByte(0);
    tbx::FailAllocation(1);
    EXPECT_EQ(c.op(*s), kFileErrMemory);
    tbx::FailAllocation(0);
    EXPECT_EQ(s->GetError(), kFileErrMemory);
    EXPECT_EQ(s->GetSize(), 1);
    s->SetError(0);
    Written(*s);
  }

  Bytes stored = Cat({kOneExtended, kOneExtended});
  VPtrStream r(stored.data(), 20);
  r.SetByteOrders(0, 2);
  ASSERT_EQ(r.OpenReading(), 0);
  double got[2] = {5.0, 5.0};
  int32_t n = 2;
  tbx::FailAllocation(1);
  EXPECT_EQ(r.GetReals(got, &n), kFileErrMemory);
  EXPECT_EQ(n, 0);
  EXPECT_EQ(r.GetPos(), 0);
}

// ----- Positions and searching -----

TEST_F(StreamTest, MovePosAndTheFindsWorkFromTheCurrentPosition) {
  const uint8_t data[] = {0x12, 0x34, 0x56, 0x12, 0x34, 0x56, 0x78};
  VPtrStream s(data, sizeof data);
  s.SetByteOrders(1, 2);
  ASSERT_EQ(s.OpenReading(), 0);
  EXPECT_EQ(s.FindByte(0x34), 2);
  EXPECT_EQ(s.FindWord(0x3456), 3);
  EXPECT_EQ(s.FindLong(0x12345678), 7);
  EXPECT_EQ(s.FindByte(0x99), 0);
  EXPECT_EQ(s.GetPos(), 0);  // searching does not move
  EXPECT_EQ(s.MovePos(2), 0);
  EXPECT_EQ(s.FindByte(0x12), 4);
  EXPECT_EQ(s.FindLong(0x12345678), 7);
  EXPECT_EQ(s.MovePos(-1), 0);
  EXPECT_EQ(s.GetPos(), 1);
  EXPECT_EQ(s.MovePos(-2), kFileErrEndOfData);  // before the start: not moved
  EXPECT_EQ(s.GetPos(), 1);
  EXPECT_EQ(s.GetError(), kFileErrEndOfData);
  VPtrStream closed(data, sizeof data);
  EXPECT_EQ(closed.MovePos(1), kFileErrNotOpen);  // no position to move from
}

// ----- Whole objects -----

struct Recorder : VObject {
  int32_t ReadFromStream(VStream* s, uint32_t tag) override {
    readTag = tag;
    value = s->GetLong();
    return s->GetError();
  }
  int32_t WriteToStream(VStream* s, uint32_t tag) override {
    writeTag = tag;
    return s->PutLong(value);
  }
  uint32_t readTag = 1, writeTag = 1;
  int32_t value = 0x01020304;
};

TEST_F(StreamTest, ObjectsStreamThemselvesWithTheTagTheirCallerAsks) {
  auto s = Writer(1, 2);
  Recorder r;
  EXPECT_EQ(s->WriteObject(&r, true), 0);
  EXPECT_EQ(r.writeTag, kStreamTagValue);
  EXPECT_EQ(s->WriteObject(&r, false), 0);
  EXPECT_EQ(r.writeTag, 0u);
  s->SetError(kFileErrCannotGrow);
  r.writeTag = 1;
  EXPECT_EQ(s->WriteObject(&r, false), kFileErrCannotGrow);
  EXPECT_EQ(r.writeTag, 1u);  // not called
  s->SetError(0);
  Bytes bytes = Written(*s);
  EXPECT_EQ(bytes, Cat({kLongBE, kLongBE}));

  VPtrStream in(bytes.data(), 4);
  in.SetByteOrders(1, 2);
  ASSERT_EQ(in.OpenReading(), 0);
  Recorder back;
  back.value = 0;
  EXPECT_EQ(in.ReadObject(&back), 0);
  EXPECT_EQ(back.readTag, 0u);
  EXPECT_EQ(back.value, 0x01020304);
  EXPECT_EQ(in.ReadObject(&back), kFileErrEndOfData);
  back.readTag = 1;
  EXPECT_EQ(in.ReadObject(&back), kFileErrEndOfData);
  EXPECT_EQ(back.readTag, 1u);  // not called
}

// ----- Error records -----

TEST(FileErrorStack, KeepsItsRecordsInOrderAndOwnsThem) {
  VFileErrorStack stack;
  EXPECT_EQ(stack.GetCount(), 0);
  EXPECT_EQ(stack.GetAt(1), nullptr);
  stack.Push(new VFileError{39, kFileErrCannotGrow});
  stack.Push(nullptr);
  stack.Push(new VFileError{38, kFileErrEndOfData});
  ASSERT_EQ(stack.GetCount(), 2);
  EXPECT_EQ(stack.GetAt(1)->systemError, 39);
  EXPECT_EQ(stack.GetAt(2)->frameworkCode, kFileErrEndOfData);
  EXPECT_EQ(stack.GetAt(0), nullptr);
  EXPECT_EQ(stack.GetAt(3), nullptr);
}

}  // namespace
