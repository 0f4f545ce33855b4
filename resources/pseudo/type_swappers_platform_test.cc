#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <set>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/swap_template.h"
#include "resources/pseudo/type_swappers.h"
#include "resources/pseudo/type_swappers_test_support.h"
#include "resources/runtime/toolbox_resource_swap.h"

namespace fs = std::filesystem;

namespace {

using swaptest::Bytes;
using swaptest::Image;
using swaptest::Twin;

constexpr TbxResType T(const char (&s)[5]) { return TbxFourCC(s); }

class PlatformSwapTest : public testing::Test {
 protected:
  void SetUp() override { swaptest::LoadProjectTemplates(); }
  void TearDown() override {
    SetSwapResourceByTypeProc(nullptr);
    TbxResourceSwapInstall(nullptr, 0, nullptr);
    ResetSwapTemplates();
  }
};

TEST_F(PlatformSwapTest, TheTypeTableHoldsEveryConvertedTypeOnce) {
  int16_t count = 0;
  const TbxResType* types = PlatformSwapTypes(&count);
  std::set<TbxResType> seen(types, types + count);
  EXPECT_EQ(seen.size(), size_t(count)) << "a type registered twice";
  for (const char* name : {"#GMO", "x001", "Cach", "tim!", "CHR#", "TXT#", "KSTK", "shpr",
                           "PREF", "vers", "CLAC", "TAB#", "BLFI", "winu", "MACU", "XMBR",
                           "FOQz", "TPQz", "Stl#", "4BND", "snd ", "euro", "W4TA"}) {
    EXPECT_TRUE(seen.count(TbxFourCC(*reinterpret_cast<const char(*)[5]>(name)))) << name;
  }
  EXPECT_FALSE(seen.count(T("STR#"))) << "string lists need no conversion";
}

struct Sample {
  const char* name;
  TbxResType type;
  swaptest::Build build;
};

const Sample kSamples[] = {
    {"bounds", T("4BNX"), [](Image& m) { m.U16(2).Longs(1).Words(2).Longs(1).Words(2); }},
    {"custom", T("CUST"), [](Image& m) { m.Words(20).Longs(2).Words(5).Fill(1); }},
    {"labels", T("Eti4"), [](Image& m) { m.Words(8).Fill(5); }},
    {"extension windows", T("ExtW"),
     [](Image& m) { m.Fill(3).Longs(1).Fill(36).Longs(1).Fill(36); }},
    {"menu item", T("MITM"),
     [](Image& m) { m.Text("File").Text("Open").Fill(8).Words(2).U16(3).Words(3).Fill(2); }},
    {"menu bar record", T("MMBR"),
     [](Image& m) {
       m.Words(1).U16(2).Words(1).Text("abc").U16(1).Words(1).Words(1).Text("").U16(0);
     }},
    {"RegS", T("RegS"),
     [](Image& m) {
       m.Longs(10).U32(2).Longs(1);
       for (int i = 0; i < 2; ++i) m.Longs(3).Fill(256);
     }},
    {"W4TA", T("W4TA"),
     [](Image& m) {
       m.Fill(354).Words(2).U16(2).Fill(32);
       for (int i = 0; i < 2; ++i) m.Words(4).Fill(34);
     }},
    {"W4CA", T("W4CA"), [](Image& m) { m.Fill(288).Words(6).Fill(1); }},
    {"sound", T("snd "), [](Image& m) { m.Words(3).Longs(1).Words(3).Longs(1).Words(11); }},
    {"tool", T("TOOL"), [](Image& m) { m.Words(1).Longs(6); }},
    {"style at 32", T("Styl"), [](Image& m) { m.Fill(32).Words(2).Fill(4); }},
    {"style list", T("Stl#"),
     [](Image& m) {
       m.U16(1).Words(1);
       m.Fill(32).Words(1).Fill(204);
     }},
    {"project methods", T("TPQz"),
     [](Image& m) {
       for (int i = 0; i < 2; ++i) m.Name32("M").Words(1).Fill(4).Words(2).Fill(2);
     }},
    {"first 16-bit", T("TXT#"), [](Image& m) { m.Words(1).Fill(9); }},
    {"head of three", T("vers"), [](Image& m) { m.Words(3).Fill(9); }},
    {"all 32-bit", T("RTX4"), [](Image& m) { m.Longs(4).Fill(2); }},
};

TEST_F(PlatformSwapTest, LayoutsTurnTheirFields) {
  for (const Sample& s : kSamples) {
    SCOPED_TRACE(s.name);
    Twin twin = swaptest::Make(s.build);
    Bytes b = twin.big;
    EXPECT_TRUE(SwapPlatformResource(kTbxSwapFromFile, s.type, int32_t(b.size()), b.data()));
    EXPECT_FALSE(SwapErrorFlag);
    EXPECT_EQ(b, twin.little);
    SwapPlatformResource(kTbxSwapToFile, s.type, int32_t(b.size()), b.data());
    EXPECT_EQ(b, twin.big);
  }
  // 'euro': each 8-byte record reversed whole.
  Bytes euro = {1, 2, 3, 4, 5, 6, 7, 8, 9};
  SwapPlatformResource(kTbxSwapFromFile, T("euro"), 9, euro.data());
  EXPECT_EQ(euro, (Bytes{8, 7, 6, 5, 4, 3, 2, 1, 9}));
}

TEST_F(PlatformSwapTest, EveryRegisteredTypeSurvivesBothRoundTrips) {
  int16_t count = 0;
  PlatformSwapTypes(&count);
  std::mt19937 random(5);
  for (int16_t i = 0; i < count; ++i) {
    for (size_t size : {1, 6, 40, 97, 700}) {
      Bytes original(size);
      for (auto& x : original) x = uint8_t(random() % 4);
      Bytes b = original;
      PlatformSwapCallback(i, kTbxSwapFromFile, int32_t(size), b.data());
      PlatformSwapCallback(i, kTbxSwapToFile, int32_t(size), b.data());
      EXPECT_EQ(b, original) << "type index " << i << " size " << size;
      PlatformSwapCallback(i, kTbxSwapToFile, int32_t(size), b.data());
      PlatformSwapCallback(i, kTbxSwapFromFile, int32_t(size), b.data());
      EXPECT_EQ(b, original) << "type index " << i << " size " << size << ", native first";
    }
  }
  Bytes b = {1, 2, 3, 4};
  PlatformSwapCallback(count, kTbxSwapFromFile, 4, b.data());
  PlatformSwapCallback(-1, kTbxSwapFromFile, 4, b.data());
  EXPECT_EQ(b, (Bytes{1, 2, 3, 4}));
  EXPECT_TRUE(SwapPlatformResource(kTbxSwapFromFile, T("STR#"), 4, b.data()));
  EXPECT_EQ(b, (Bytes{1, 2, 3, 4})) << "types without a rule stay";
}

TEST_F(PlatformSwapTest, PortingLayerAndMaintenanceTypesGoToTheirConverters) {
  Bytes data(64);
  for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
  Bytes viaTable = data, direct = data;
  SwapPlatformResource(kTbxSwapFromFile, T("XBUT"), 64, viaTable.data());
  SwapToolboxResource(kTbxSwapFromFile, T("XBUT"), 64, direct.data());
  EXPECT_EQ(viaTable, direct);
  EXPECT_NE(viaTable, data);

  static int calls = 0;
  calls = 0;
  SetSwapResourceByTypeProc([](uint8_t, TbxResType type, int32_t, void*) {
    if (type == T("MEN4")) ++calls;
    return int16_t(0);
  });
  SwapPlatformResource(kTbxSwapToFile, T("MEN4"), 64, data.data());
  EXPECT_EQ(calls, 1);
}

// Through the platform layer: a registered type written to a resource file is
// stored big-endian and comes back native.
TEST_F(PlatformSwapTest, ThePlatformLayerCallsBackForRegisteredTypes) {
  std::string templ = (fs::temp_directory_path() / "qz_platswap_XXXXXX").string();
  ASSERT_NE(::mkdtemp(templ.data()), nullptr);
  const std::string path = templ + "/file.rsrc";
  InstallPlatformSwapCallback();
  TbxFileSpec fileSpec;
  TbxPathToFileSpec(path, &fileSpec);
  TbxResourceFileCreateSpec(fileSpec, T("QzTl"), T("rsrc"), 0);
  int16_t ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  TbxHandle h = TbxHandleNew(8);
  uint8_t* p = static_cast<uint8_t*>(TbxHandleDeref(h));
  TbxStoreLE32(p, 0x11223344);
  TbxStoreLE32(p + 4, 0x55667788);
  TbxResourceAdd(h, T("KSTK"), 128, nullptr);
  TbxResourceFileClose(ref);
  ASSERT_EQ(TbxResourceError(), 0);

  std::ifstream in(path, std::ios::binary);
  std::string raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const std::string stored("\x11\x22\x33\x44\x88\x77\x66\x55", 8);
  EXPECT_NE(raw.find(stored), std::string::npos) << "the first 32-bit value big-endian only";

  ref = TbxResourceFileOpenSpec(fileSpec, kTbxReadPerm);
  ASSERT_GT(ref, 0);
  TbxHandle back = TbxResourceGet(T("KSTK"), 128);
  ASSERT_TRUE(back);
  EXPECT_EQ(TbxLoadLE32(TbxHandleDeref(back)), 0x11223344u);
  EXPECT_EQ(TbxLoadLE32(static_cast<uint8_t*>(TbxHandleDeref(back)) + 4), 0x55667788u);
  TbxResourceFileClose(ref);
  std::error_code ec;
  fs::remove_all(templ, ec);
}

}  // namespace
