// The last chosen file (115), the framework's memory objects (433), selection
// fields into value arrays (504) and the converters' descriptions (595, 596).
#include "commands/host/state_services.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "commands/host/plugin_callback.h"
#include "engine/select/select_test_support.h"
#include "engine/select/selection_arrays.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_test_support.h"
#include "kernel/system/host_objects.h"
#include "platform/tbx_file_dialogs.h"
#include "platform/tbx_script.h"

namespace {

namespace fs = std::filesystem;

PluginParamBlock Call(int16_t service, PluginParamBlock block) {
  PluginCallback(service, &block);
  return block;
}

class LastChosenFileTest : public testing::Test {
 protected:
  void SetUp() override {
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    std::string templ = (fs::temp_directory_path() / "qz_chosen_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    std::ofstream(dir_ + "/Chosen.txt") << "x";
  }
  void TearDown() override {
    tbx::ResetScript();
    tbx::ResetFileDialogs();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }
  void Choose(const std::string& path) {
    tbx::QueueFileAnswer(path);
    std::string answer;
    ASSERT_TRUE(TbxFileDialogRun(TbxFileDialogRequest{}, &answer));
  }
  std::string dir_;
};

TEST_F(LastChosenFileTest, TheFolderAndNameOfTheLastChoiceAndItsPath) {
  PluginParamBlock none{};
  none.subNumber = -5;
  EXPECT_EQ(int16_t(Call(115, none).result), 1) << "nothing chosen yet";
  EXPECT_EQ(int16_t(Call(115, none).subNumber), -5);

  Choose(dir_ + "/Chosen.txt");
  TbxFileSpec expected;
  ASSERT_EQ(TbxPathToFileSpec(dir_ + "/Chosen.txt", &expected), kNoErr);
  const PluginParamBlock plain = Call(115, PluginParamBlock{});
  EXPECT_EQ(int16_t(plain.result), 0);
  EXPECT_EQ(int16_t(plain.subNumber), int16_t(expected.volume));
  EXPECT_EQ(int32_t(plain.longIn), int32_t(expected.folder));
  EXPECT_EQ(int32_t(plain.paramA), 0);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(plain.text + 1), plain.text[0]),
            "Chosen.txt");

  // With 'PATH': the folder's path and its separator, zero-terminated.
  const std::string folder = fs::canonical(dir_).string() + "/";
  std::vector<char> buffer(folder.size() + 1, '#');
  const ScopedHostObject fits(HostObjectKind::kBuffer, buffer.data(), int32_t(buffer.size()));
  PluginParamBlock path{};
  path.paramB = 0x50415448;
  path.paramC = int32_t(fits.id());
  path.paramD = int32_t(buffer.size());
  const PluginParamBlock answered = Call(115, path);
  EXPECT_EQ(int16_t(answered.result), 0);
  EXPECT_EQ(std::string(buffer.data()), folder);
  EXPECT_EQ(int32_t(answered.paramD), int32_t(folder.size()));

  // A buffer one byte short, one smaller than it claims, or no buffer: -50,
  // nothing written.
  std::vector<char> small(folder.size(), '#');
  const ScopedHostObject tooSmall(HostObjectKind::kBuffer, small.data(), int32_t(small.size()));
  struct Case {
    uint32_t id;
    int32_t room;
  };
  for (const Case c : {Case{tooSmall.id(), int32_t(small.size())},
                       Case{tooSmall.id(), int32_t(small.size()) + 1}, Case{12345, 500}}) {
    path.paramC = int32_t(c.id);
    path.paramD = c.room;
    const PluginParamBlock refused = Call(115, path);
    EXPECT_EQ(int16_t(refused.result), -50) << c.id << " " << c.room;
    EXPECT_EQ(int32_t(refused.paramD), c.room);
  }
  EXPECT_EQ(std::string(small.begin(), small.end()), std::string(small.size(), '#'));

  // A cancelled dialog leaves the last choice as it was.
  tbx::QueueFileAnswer("");
  EXPECT_FALSE(TbxFileDialogRun(TbxFileDialogRequest{}, nullptr));
  EXPECT_EQ(int32_t(Call(115, PluginParamBlock{}).longIn), int32_t(expected.folder));
}

TEST(MemoryObjectsTest, TheFrameworksPoolAndMemoryManagerOnlyWithTheFlag) {
  ASSERT_TRUE(CreateGlobalMemoryMgr());
  PluginParamBlock block{};
  block.paramA = -77;
  block.paramB = -77;
  EXPECT_EQ(int32_t(Call(433, block).paramA), -77) << "flagA clear: nothing";
  block.flagA = 1;
  const PluginParamBlock answered = Call(433, block);
  EXPECT_EQ(int16_t(answered.result), 0);
  EXPECT_EQ(HostObjectResolve(uint32_t(answered.paramA), HostObjectKind::kMemoryManager),
            GetMemoryMgr());
  EXPECT_EQ(HostObjectResolve(uint32_t(answered.paramA), HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(int32_t(answered.paramB), 0);
  EXPECT_EQ(int32_t(Call(433, block).paramA), int32_t(answered.paramA)) << "registered once";
  ReleaseConverterDescriptions();
  EXPECT_EQ(HostObjectResolve(uint32_t(answered.paramA), HostObjectKind::kMemoryManager), nullptr);
}

class SelectionFieldsTest : public select_test::SelectTest {
 protected:
  void SetUp() override {
    SelectTest::SetUp();
    SaveNumbers(5);  // records 0 to 4 holding 0, 10, ..., 40
    SelectRecords(kNumbers, {4, 2, 0});
  }
  // 504 with a request of first, count, table and the (table, field) pairs.
  PluginParamBlock Ask(int32_t first, int32_t count, int16_t table,
                       const std::vector<std::pair<int16_t, int16_t>>& fields, int32_t cut = 0) {
    std::vector<uint8_t> request(12 + 4 * fields.size());
    const int16_t n = int16_t(fields.size());
    std::memcpy(request.data(), &first, 4);
    std::memcpy(request.data() + 4, &count, 4);
    std::memcpy(request.data() + 8, &table, 2);
    std::memcpy(request.data() + 10, &n, 2);
    for (size_t k = 0; k < fields.size(); ++k) {
      std::memcpy(request.data() + 12 + 4 * k, &fields[k].first, 2);
      std::memcpy(request.data() + 14 + 4 * k, &fields[k].second, 2);
    }
    const ScopedHostObject registered(HostObjectKind::kBuffer, request.data(),
                                      int32_t(request.size()) - cut);
    PluginParamBlock block{};
    block.pointer = registered.id();
    PluginCallback(504, &block);
    return block;
  }
  // The arrays of the handle 504 answered, each as its long values from
  // element 1; the handle and the arrays are freed.
  std::vector<std::vector<int32_t>> Arrays(uint32_t handle) {
    std::vector<std::vector<int32_t>> out;
    const TbxHandle h{handle};
    EXPECT_TRUE(TbxHandleIsValid(h));
    if (!TbxHandleIsValid(h)) return out;
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    int16_t count;
    std::memcpy(&count, p, 2);
    EXPECT_EQ(TbxHandleGetSize(h), 2 + 10 * count);
    for (int16_t k = 0; k < count; ++k) {
      uint8_t cell[kValueCellBytes] = {};
      std::memcpy(cell, p + 2 + 10 * k, 10);
      int32_t n;
      TbxHandle storage;
      std::memcpy(&n, cell + 2, 4);
      std::memcpy(&storage.id, cell + 6, 4);
      std::vector<int32_t> values;
      for (int32_t i = 1; i <= n; ++i) {
        int32_t v;
        std::memcpy(&v, static_cast<const uint8_t*>(TbxHandleDeref(storage)) + 4 * i, 4);
        values.push_back(v);
      }
      out.push_back(values);
      CritArrayRelease(cell);
    }
    TbxHandleDispose(h);
    return out;
  }
};

TEST_F(SelectionFieldsTest, TheFieldsOfTheSelectionsPositions) {
  using Arrays_ = std::vector<std::vector<int32_t>>;
  const int64_t handles = tbx::LiveHandleCount();
  PluginParamBlock all = Ask(0, 0, kNumbers, {{0, 1}, {kNumbers, 0}});
  EXPECT_EQ(int16_t(all.result), 0);
  EXPECT_EQ(Arrays(all.pointer), (Arrays_{{40, 20, 0}, {4, 2, 0}})) << "values, record numbers";
  PluginParamBlock second = Ask(2, 1, kNumbers, {{0, 1}});
  EXPECT_EQ(Arrays(second.pointer), (Arrays_{{20}}));
  PluginParamBlock pastTheEnd = Ask(3, 10, kNumbers, {{0, 1}});
  EXPECT_EQ(Arrays(pastTheEnd.pointer), (Arrays_{{0}}));
  PluginParamBlock extremes = Ask(INT32_MIN, INT32_MAX, kNumbers, {{0, 1}});
  EXPECT_EQ(Arrays(extremes.pointer), (Arrays_{{40, 20, 0}})) << "counted from the first";
  PluginParamBlock none = Ask(1, 0, kNumbers, {{0, 1}});
  EXPECT_EQ(Arrays(none.pointer), (Arrays_{{}}));
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

TEST_F(SelectionFieldsTest, RefusedRequestsMakeNothing) {
  const int64_t handles = tbx::LiveHandleCount();
  struct Case {
    const char* what;
    int16_t table;
    std::vector<std::pair<int16_t, int16_t>> fields;
    int32_t cut;
    int16_t result;
  };
  const Case cases[] = {
      {"no such table", 99, {{0, 1}}, 0, 4001},
      {"table 0", 0, {{kNumbers, 1}}, 0, 4001},
      {"a pair's table", kNumbers, {{77, 1}}, 0, 4001},
      {"field past the last", kNumbers, {{0, 2}}, 0, 4003},
      {"negative field", kNumbers, {{0, -1}}, 0, 4003},
      {"a subtable field", kOrders, {{0, 2}}, 0, 4003},
      {"pairs the buffer does not hold", kNumbers, {{0, 1}, {0, 1}}, 1, -50},
  };
  for (const Case& c : cases) {
    const PluginParamBlock b = Ask(0, 0, c.table, c.fields, c.cut);
    EXPECT_EQ(int16_t(b.result), c.result) << c.what;
  }
  PluginParamBlock unknown{};
  unknown.pointer = 4242;
  PluginCallback(504, &unknown);
  EXPECT_EQ(int16_t(unknown.result), -50);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

class ConverterDescriptionTest : public intl_test::IntlFixture {
 protected:
  void TearDown() override {
    ReleaseConverterDescriptions();
    IntlFixture::TearDown();
  }
  PluginParamBlock Describe(int32_t index, uint32_t buffer) {
    PluginParamBlock block{};
    block.paramA = index;
    block.pointer = buffer;
    PluginCallback(595, &block);
    return block;
  }
};

TEST_F(ConverterDescriptionTest, TablesAreDescribedAndKeptUntilGivenBack) {
  intl_test::ConverterFileSpec fileSpec;
  fileSpec.index = 8;
  WriteFile("cyrillic.cvt", intl_test::SingleByteConverterFile(fileSpec));
  VIntlManagerRoot* root = CreateIntlManagerRoot(1033);
  uint8_t description[20];
  std::memset(description, 0xEE, sizeof description);
  const ScopedHostObject buffer(HostObjectKind::kBuffer, description, sizeof description);

  EXPECT_EQ(Describe(0, buffer.id()).result, 1) << "index 0 has no tables";
  EXPECT_EQ(Describe(17, buffer.id()).result, 1);
  EXPECT_EQ(description[0], 0xEE);
  uint8_t small[19];
  const ScopedHostObject tooSmall(HostObjectKind::kBuffer, small, sizeof small);
  EXPECT_EQ(Describe(8, tooSmall.id()).result, -1);

  ASSERT_EQ(Describe(8, buffer.id()).result, 0);
  EXPECT_EQ(description[0], 1) << "the file's tables are complete";
  uint32_t ids[4];
  std::memcpy(ids, description + 4, sizeof ids);
  const auto* unicodeToMac = static_cast<const uint8_t*>(
      HostObjectResolveRead(ids[1], HostObjectKind::kBuffer, 12 + 65536));
  ASSERT_NE(unicodeToMac, nullptr);
  EXPECT_EQ(TbxLoadBE16(unicodeToMac + 8), 1) << "the table's kind";
  EXPECT_EQ(HostObjectSize(ids[0], HostObjectKind::kBuffer), 12 + 512);

  VIntlConverterData* data = root->AcquireConverterData(8);
  EXPECT_EQ(data->GetRefCount(), 3) << "the cache, the description, ours";
  PluginParamBlock release{};
  release.paramA = 8;
  PluginCallback(596, &release);
  EXPECT_EQ(data->GetRefCount(), 2);
  EXPECT_EQ(HostObjectResolveRead(ids[1], HostObjectKind::kBuffer), nullptr) << "its ids ended";
  PluginCallback(596, &release);  // nothing kept: nothing given back
  EXPECT_EQ(data->GetRefCount(), 2);
  data->Release();
}

// Descriptions not given back share one set of ids: asking again and again
// does not fill the registry, and the ids end with the last given back.
TEST_F(ConverterDescriptionTest, RepeatedDescriptionsShareTheirTableIds) {
  intl_test::ConverterFileSpec fileSpec;
  fileSpec.index = 8;
  WriteFile("cyrillic.cvt", intl_test::SingleByteConverterFile(fileSpec));
  VIntlManagerRoot* root = CreateIntlManagerRoot(1033);
  uint8_t description[20] = {};
  const ScopedHostObject buffer(HostObjectKind::kBuffer, description, sizeof description);
  ASSERT_EQ(Describe(8, buffer.id()).result, 0);
  uint32_t ids[4];
  std::memcpy(ids, description + 4, sizeof ids);
  ASSERT_NE(ids[0], 0u);
  ASSERT_NE(ids[1], 0u);

  // More calls than the registry has slots for two tables each.
  constexpr int kCalls = 40000;
  for (int i = 1; i < kCalls; ++i) {
    ASSERT_EQ(Describe(8, buffer.id()).result, 0) << i;
    ASSERT_EQ(std::memcmp(description + 4, ids, sizeof ids), 0) << i;
  }
  int probe = 0;
  const ScopedHostObject still(HostObjectKind::kBuffer, &probe, sizeof probe);
  EXPECT_NE(still.id(), 0u) << "the registry has room left";

  VIntlConverterData* data = root->AcquireConverterData(8);
  EXPECT_EQ(data->GetRefCount(), 2 + kCalls) << "the cache, ours and one per description";
  PluginParamBlock release{};
  release.paramA = 8;
  for (int i = 1; i < kCalls; ++i) PluginCallback(596, &release);
  EXPECT_NE(HostObjectResolveRead(ids[0], HostObjectKind::kBuffer), nullptr) << "one still kept";
  PluginCallback(596, &release);
  EXPECT_EQ(HostObjectResolveRead(ids[0], HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(HostObjectResolveRead(ids[1], HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(data->GetRefCount(), 2);

  // Asked again, new ids for the same tables.
  ASSERT_EQ(Describe(8, buffer.id()).result, 0);
  uint32_t again[4];
  std::memcpy(again, description + 4, sizeof again);
  EXPECT_NE(again[0], ids[0]);
  EXPECT_NE(HostObjectResolveRead(again[0], HostObjectKind::kBuffer), nullptr);
  ReleaseConverterDescriptions();
  EXPECT_EQ(HostObjectResolveRead(again[0], HostObjectKind::kBuffer), nullptr);
  EXPECT_EQ(data->GetRefCount(), 2);
  data->Release();
}

// The tables are the program's own converter data: a service that writes
// into a buffer refuses their ids, and their bytes stay as they were.
TEST_F(ConverterDescriptionTest, NoServiceWritesThroughTheTableIds) {
  intl_test::ConverterFileSpec fileSpec;
  fileSpec.index = 8;
  WriteFile("cyrillic.cvt", intl_test::SingleByteConverterFile(fileSpec));
  CreateIntlManagerRoot(1033);
  tbx::ResetScript();
  tbx::ResetFileDialogs();
  tbx::QueueFileAnswer(ConverterDir() + "/cyrillic.cvt");
  ASSERT_TRUE(TbxFileDialogRun(TbxFileDialogRequest{}, nullptr));
  uint8_t description[20] = {};
  const ScopedHostObject buffer(HostObjectKind::kBuffer, description, sizeof description);
  ASSERT_EQ(Describe(8, buffer.id()).result, 0);
  uint32_t ids[4];
  std::memcpy(ids, description + 4, sizeof ids);

  int tried = 0;
  for (const uint32_t id : ids) {
    const int32_t size = HostObjectSize(id, HostObjectKind::kBuffer);
    if (size <= 0) continue;
    ++tried;
    const auto* table =
        static_cast<const uint8_t*>(HostObjectResolveRead(id, HostObjectKind::kBuffer));
    ASSERT_NE(table, nullptr);
    const std::vector<uint8_t> before(table, table + size);

    PluginParamBlock conversions{};  // 401: six routine ids into paramA
    conversions.paramA = int32_t(id);
    EXPECT_EQ(Call(401, conversions).result, -1) << id;
    EXPECT_EQ(Describe(8, id).result, -1) << id;  // 595 into pointer
    PluginParamBlock path{};                      // 115 with 'PATH': the folder's path into paramC
    path.paramB = 0x50415448;
    path.paramC = int32_t(id);
    path.paramD = size;
    EXPECT_EQ(int16_t(Call(115, path).result), -50) << id;
    uint8_t source[64] = {};
    const ScopedHostObject from(HostObjectKind::kBuffer, source, sizeof source);
    PluginParamBlock codec{};  // 441: a compression into paramB
    codec.paramA = int32_t(from.id());
    codec.paramB = int32_t(id);
    codec.flagA = 1;
    codec.paramC = sizeof source;
    EXPECT_EQ(Call(441, codec).result, -1) << id;

    EXPECT_EQ(std::vector<uint8_t>(table, table + size), before) << id;
  }
  EXPECT_GE(tried, 2);
  tbx::ResetScript();
  tbx::ResetFileDialogs();
}

}  // namespace
