// Character-set conversion (424) and string comparison (566) of the host
// entry, over host buffers and handles.
#include "commands/host/text_services.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_memory.h"

namespace {

using Bytes = std::vector<uint8_t>;

Bytes P(const std::string& s) {
  Bytes b{uint8_t(s.size())};
  b.insert(b.end(), s.begin(), s.end());
  return b;
}
Bytes Z(const std::string& s) {
  Bytes b(s.begin(), s.end());
  b.push_back(0);
  return b;
}
// The UTF-16 form: a length byte of the size in bytes, then the units.
Bytes U(const std::u16string& s) {
  Bytes b{uint8_t(2 * s.size())};
  for (const char16_t c : s) {
    b.push_back(uint8_t(c & 0xFF));
    b.push_back(uint8_t(c >> 8));
  }
  return b;
}

struct Answer {
  int16_t result;
  Bytes out;
};

// 424 between a source and a destination buffer of the sizes given.
Answer ConvertString(int32_t op, int32_t forms, Bytes source, size_t destinationSize) {
  Bytes destination(destinationSize, 0xEE);
  const ScopedHostObject in(HostObjectKind::kBuffer, source.data(), int32_t(source.size()));
  const ScopedHostObject out(HostObjectKind::kBuffer, destination.data(),
                             int32_t(destination.size()));
  PluginParamBlock block{};
  block.paramA = op;
  block.paramB = forms;
  block.paramC = int32_t(in.id());
  block.paramD = int32_t(out.id());
  const Bytes before = source;
  PluginCallback(424, &block);
  EXPECT_EQ(source, before) << "the source is never written";
  return {block.result, destination};
}

Bytes Head(const Bytes& b, size_t n) { return Bytes(b.begin(), b.begin() + std::min(n, b.size())); }

TEST(TextServicesTest, StringsBetweenBuffers) {
  struct Case {
    const char* name;
    int32_t op, forms;
    Bytes source;
    size_t destinationSize;
    int16_t result;
    Bytes want;  // the destination's first bytes
  };
  const Case kCases[] = {
      {"UTF-16 to Mac Roman", 0, 1, U(u"A\u00e9\u20ac"), 8, 0, {3, 'A', 0x8E, 0xDB}},
      {"a unit Mac Roman lacks", 0, 1, U(u"\u4e00"), 4, 0, {1, '?'}},
      {"Mac Roman to UTF-16", 1, 1, P("A\x8E"), 8, 0, {4, 'A', 0, 0xE9, 0}},
      {"Mac Roman to ANSI, zero-terminated", 2, 2, P("\x8E!"), 4, 0, {0xE9, '!', 0}},
      {"ANSI to Mac Roman from zero-terminated", 3, 3, Z("\xE9"), 4, 0, {1, 0x8E}},
      {"a copy, both zero-terminated", 4, 4, Z("abc"), 4, 0, {'a', 'b', 'c', 0}},
      {"destination one byte short", 4, 4, Z("abc"), 3, -50, {0xEE, 0xEE, 0xEE}},
      {"UTF-16 destination short", 1, 1, P("AB"), 4, -50, {0xEE}},
      {"source shorter than its length byte", 4, 1, Bytes{5, 'a'}, 16, -50, {0xEE}},
      {"zero-terminated source without its zero", 4, 4, Bytes{'a', 'b'}, 16, -50, {0xEE}},
      {"UTF-16 source shorter than its size", 0, 1, Bytes{6, 'A', 0}, 16, -50, {0xEE}},
      {"an unknown operation", 9, 1, P("a"), 4, 0, {0xEE, 0xEE}},
  };
  for (const Case& c : kCases) {
    const Answer a = ConvertString(c.op, c.forms, c.source, c.destinationSize);
    EXPECT_EQ(a.result, c.result) << c.name;
    EXPECT_EQ(Head(a.out, c.want.size()), c.want) << c.name;
  }
  // 200 characters to UTF-16: 127 of them, the length byte 254.
  const Answer a = ConvertString(1, 1, P(std::string(200, 'x')), 255);
  EXPECT_EQ(a.result, 0);
  EXPECT_EQ(a.out[0], 254);
  EXPECT_EQ(a.out[254], 0);
  EXPECT_EQ(a.out[253], 'x');

  // An id of no buffer, or of another kind.
  int rect = 0;
  const ScopedHostObject other(HostObjectKind::kRect, &rect, sizeof rect);
  PluginParamBlock block{};
  block.paramA = 4;
  block.paramB = 1;
  block.paramC = int32_t(other.id());
  block.paramD = int32_t(other.id());
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, -1);
  EXPECT_EQ(rect, 0);
}

TbxHandle MakeHandle(const Bytes& b) {
  const TbxHandle h = TbxHandleNew(int32_t(b.size()));
  if (!b.empty()) std::memcpy(TbxHandleDeref(h), b.data(), b.size());
  return h;
}
Bytes Contents(TbxHandle h) {
  const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return Bytes(p, p + TbxHandleGetSize(h));
}

TEST(TextServicesTest, Handles) {
  // 1 then 0: Mac Roman to UTF-16 and back, in place; the state is kept.
  const TbxHandle h = MakeHandle({'A', 0x8E});
  PluginParamBlock block{};
  block.pointer = h.id;
  block.paramA = 1;
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, 0);
  EXPECT_EQ(Contents(h), (Bytes{'A', 0, 0xE9, 0}));
  EXPECT_EQ(TbxHandleGetState(h) & kTbxHandleLocked, 0);
  block.paramA = 0;
  PluginCallback(424, &block);
  EXPECT_EQ(Contents(h), (Bytes{'A', 0x8E}));

  // 4: the size, and the bytes only into a buffer that holds them.
  Bytes small(1), room(4);
  const ScopedHostObject shortOut(HostObjectKind::kBuffer, small.data(), 1);
  const ScopedHostObject out(HostObjectKind::kBuffer, room.data(), 4);
  block.paramA = 4;
  block.paramC = 0;
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, -1);
  EXPECT_EQ(block.paramD, 2);
  block.paramD = 99;
  block.paramC = int32_t(shortOut.id());
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, -50);
  EXPECT_EQ(block.paramD, 99);
  EXPECT_EQ(small[0], 0);
  block.paramC = int32_t(out.id());
  PluginCallback(424, &block);
  EXPECT_EQ(block.paramD, 2);
  EXPECT_EQ(Head(room, 2), (Bytes{'A', 0x8E}));

  // 2: as ANSI; only the length without a buffer.
  block.paramA = 2;
  block.paramC = 0;
  PluginCallback(424, &block);
  EXPECT_EQ(block.paramD, 2);
  block.paramC = int32_t(out.id());
  PluginCallback(424, &block);
  EXPECT_EQ(Head(room, 2), (Bytes{'A', 0xE9}));
  TbxHandleDispose(h);

  // 3: ANSI text of a buffer into a new handle, at most 32000 bytes.
  Bytes ansi(40000, 0xE9);
  const ScopedHostObject big(HostObjectKind::kBuffer, ansi.data(), int32_t(ansi.size()));
  block = PluginParamBlock{};
  block.paramA = 3;
  block.paramC = int32_t(big.id());
  block.paramD = 40000;
  PluginCallback(424, &block);
  EXPECT_EQ(block.paramD, 32000);
  const TbxHandle made{block.pointer};
  ASSERT_TRUE(TbxHandleIsValid(made));
  EXPECT_EQ(TbxHandleGetSize(made), 32000);
  EXPECT_EQ(static_cast<uint8_t*>(TbxHandleDeref(made))[31999], 0x8E);
  TbxHandleDispose(made);
  block.pointer = 0;
  block.paramD = 40001;  // more than the buffer holds
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, -50);
  EXPECT_EQ(uint32_t(block.pointer), 0u);

  // 5: a new handle filled from a buffer that holds enough.
  block.paramA = 5;
  block.paramD = 3;
  block.paramC = int32_t(out.id());
  PluginCallback(424, &block);
  const TbxHandle filled{block.pointer};
  ASSERT_TRUE(TbxHandleIsValid(filled));
  EXPECT_EQ(Contents(filled), (Bytes{'A', 0xE9, 0}));
  TbxHandleDispose(filled);
  block.pointer = 0;
  block.paramD = 5;
  PluginCallback(424, &block);
  EXPECT_EQ(block.result, -50);
  EXPECT_EQ(uint32_t(block.pointer), 0u);
}

TEST(TextServicesTest, StringsCompareWithinTheirFields) {
  struct Case {
    const char* text;
    const char* name;
    uint8_t flagA, flagB;
    int32_t equal;
  };
  const Case kCases[] = {
      {"abc", "abc", 0, 0, 1}, {"abc", "abd", 0, 0, 0},
      {"abc", "ABC", 0, 0, 0}, {"abc", "abc", 2, 0, 0},  // the flags differ
      {"", "", 1, 1, 1},
  };
  for (const Case& c : kCases) {
    PluginParamBlock block{};
    block.text[0] = uint8_t(std::strlen(c.text));
    std::memcpy(block.text + 1, c.text, block.text[0]);
    block.name[0] = uint8_t(std::strlen(c.name));
    std::memcpy(block.name + 1, c.name, block.name[0]);
    block.flagA = c.flagA;
    block.flagB = c.flagB;
    block.paramA = 7;
    PluginCallback(566, &block);
    EXPECT_EQ(block.paramA, c.equal) << c.text << " " << c.name;
  }
  // A name whose length byte says more than its field holds is read within
  // it: 81 characters, equal to a text of the same 81.
  auto block = std::make_unique<PluginParamBlock>();
  std::memset(block.get(), 'q', sizeof *block);
  block->name[0] = 200;
  block->text[0] = 81;
  block->flagA = block->flagB = 0;
  PluginCallback(566, block.get());
  EXPECT_EQ(block->paramA, 1);
}

}  // namespace
