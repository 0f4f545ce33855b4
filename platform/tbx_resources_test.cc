#include "platform/tbx_resources.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/resource_file_format.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_swap.h"

namespace {

namespace fs = std::filesystem;

constexpr TbxResType kStrList = TbxFourCC("STR#");
constexpr TbxResType kText = TbxFourCC("TEXT");

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(in)),
                              std::istreambuf_iterator<char>());
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A length-prefixed copy of text.
std::vector<uint8_t> P(const std::string& text) {
  std::vector<uint8_t> p(1, uint8_t(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

std::string Str(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::vector<uint8_t> HandleBytes(TbxHandle h) {
  const int32_t size = TbxHandleGetSize(h);
  const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(h));
  return size > 0 ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

TbxHandle NewHandle(const std::vector<uint8_t>& bytes) {
  TbxHandle h = TbxHandleNew(int32_t(bytes.size()));
  if (!bytes.empty()) std::memcpy(TbxHandleDeref(h), bytes.data(), bytes.size());
  return h;
}

std::string Item(int16_t list, int16_t index) {
  TbxStr255 out;
  std::memset(out, 0x55, sizeof out);  // so that a missing empty result shows
  TbxStringListGetItem(out, list, index);
  return Str(out);
}

// The data of 'TEXT' 200 of sample.r, field by field.
const std::vector<uint8_t> kText200 = {
    0xFF,                    // int8 -1
    0x12, 0x34,              // int16 0x1234
    'A',  'B',  'C',  'D',   // int32 'ABCD'
    2,    'H',  'i',         // pstring "Hi"
    'o',  'k',  0,           // cstring "ok"
    0xDE, 0xAD, 0xBE, 0xEF,  // hex
    'Q',  'Z',  0x00, 0x01,  // include sample_include.bin
};

class ResourcesTest : public testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "qz_resources_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    sample_ = ReadBytes(QZ_SAMPLE_RESOURCE_FILE);
    ASSERT_FALSE(sample_.empty()) << "the compiled fixture is missing";
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    tbx::ResetFileControls();
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  std::string PathOf(const std::string& name) const { return dir_ + "/" + name; }
  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(PathOf(name), &fileSpec);
    return fileSpec;
  }
  // A copy of the compiled sample under name.
  TbxFileSpec CopyOfSample(const std::string& name) {
    WriteBytes(PathOf(name), sample_);
    return FileSpecOf(name);
  }
  int16_t Open(const std::string& name, int8_t permission) {
    return TbxResourceFileOpenSpec(FileSpecOf(name), permission);
  }
  std::vector<std::string> NamesInFolder() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_))
      names.push_back(e.path().filename().string());
    return names;
  }

  std::string dir_;
  std::vector<uint8_t> sample_;
};

// The whole listing of the compiled sample: types, ids, names, attributes, data.
TEST_F(ResourcesTest, CompiledSampleListsEverything) {
  CopyOfSample("sample.rsrc");
  const int16_t ref = Open("sample.rsrc", kTbxReadPerm);
  ASSERT_GT(ref, 0) << TbxResourceError();
  EXPECT_EQ(TbxResourceFileCurrent(), ref);

  ASSERT_EQ(TbxResourceTypeCountLocal(), 2);
  TbxResType type = 0;
  TbxResourceGetIndexedTypeLocal(&type, 1);
  EXPECT_EQ(type, kStrList);
  TbxResourceGetIndexedTypeLocal(&type, 2);
  EXPECT_EQ(type, kText);
  TbxResourceGetIndexedTypeLocal(&type, 3);
  EXPECT_EQ(TbxResourceError(), kResNotFound);
  EXPECT_EQ(type, 0u);

  struct Want {
    TbxResType type;
    int16_t index;
    int16_t id;
    const char* name;
    int16_t attributes;
  };
  const Want wants[] = {
      {kStrList, 1, 128, "Messages", kTbxResPurgeable},
      {kStrList, 2, 129, "", 0},
      {kStrList, 3, 130, "Empty list", 0},
      {kText, 1, 200, "Greeting", kTbxResLocked | kTbxResPreload},
      {kText, 2, 201, "", 0},
  };
  EXPECT_EQ(TbxResourceCountLocal(kStrList), 3);
  EXPECT_EQ(TbxResourceCountLocal(kText), 2);
  for (const Want& w : wants) {
    SCOPED_TRACE(w.id);
    TbxHandle h = TbxResourceGetIndexedLocal(w.type, w.index);
    ASSERT_TRUE(h);
    EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleResource);
    int16_t id = 0;
    TbxResType got = 0;
    TbxStr255 name;
    TbxResourceGetInfo(h, &id, &got, name);
    EXPECT_EQ(TbxResourceError(), kNoErr);
    EXPECT_EQ(id, w.id);
    EXPECT_EQ(got, w.type);
    EXPECT_EQ(Str(name), w.name);
    EXPECT_EQ(TbxResourceGetAttributes(h), w.attributes);
    EXPECT_EQ(TbxResourceGetLocal(w.type, w.id), h);  // one handle per resource
  }
  EXPECT_FALSE(TbxResourceGetIndexedLocal(kText, 3));
  EXPECT_EQ(TbxResourceError(), kResNotFound);

  EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 200)), kText200);
  EXPECT_EQ(TbxResourceGetNamed(kText, P("gREETING").data()), TbxResourceGet(kText, 200));
  EXPECT_FALSE(TbxResourceGetNamed(kText, P("Greet").data()));
  EXPECT_EQ(TbxResourceError(), kResNotFound);
  EXPECT_FALSE(TbxResourceGet(kText, 999));
  EXPECT_EQ(TbxResourceError(), kResNotFound);
}

TEST_F(ResourcesTest, StringListItems) {
  CopyOfSample("sample.rsrc");
  ASSERT_GT(Open("sample.rsrc", kTbxReadPerm), 0);
  EXPECT_EQ(Item(128, 1), "First message");
  EXPECT_EQ(Item(128, 2), "Caf\x8E au lait");  // Mac Roman e-acute
  EXPECT_EQ(Item(128, 3), "");                 // past the 2 items
  EXPECT_EQ(Item(128, 0), "");
  EXPECT_EQ(Item(129, 3), "Three");
  EXPECT_EQ(Item(130, 1), "");  // an empty list
  EXPECT_EQ(Item(999, 1), "");  // no such list
  EXPECT_EQ(TbxResourceError(), kResNotFound);
}

TEST_F(ResourcesTest, StringListShorterThanItsCountGivesEmptyItems) {
  // 'STR#' 5: a count of 3 and two strings, the second cut short.
  TbxResourceFileCreateSpec(FileSpecOf("short.rsrc"), 0, 0, -1);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  const int16_t ref = Open("short.rsrc", kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  TbxResourceAdd(NewHandle({0, 3, 2, 'a', 'b', 5, 'x'}), kStrList, 5, nullptr);
  EXPECT_EQ(Item(5, 1), "ab");
  EXPECT_EQ(Item(5, 2), "");
  EXPECT_EQ(Item(5, 3), "");
}

// Two files: the lookups of the chain go from the current file down, the local
// ones stay in the current file.
TEST_F(ResourcesTest, ChainSearchesFromTheCurrentFileDown) {
  CopyOfSample("lower.rsrc");
  TbxResourceFileCreateSpec(FileSpecOf("upper.rsrc"), 0, 0, -1);
  const int16_t lower = Open("lower.rsrc", kTbxReadPerm);
  const int16_t upper = Open("upper.rsrc", kTbxReadWritePerm);
  ASSERT_GT(lower, 0);
  ASSERT_GT(upper, 0);
  EXPECT_NE(lower, upper);
  EXPECT_EQ(TbxResourceFileCurrent(), upper);
  TbxResourceAdd(NewHandle({0, 1, 5, 'U', 'p', 'p', 'e', 'r'}), kStrList, 128, nullptr);
  TbxResourceAdd(NewHandle({'u'}), TbxFourCC("UPPR"), 1, nullptr);
  ASSERT_EQ(TbxResourceError(), kNoErr);

  // The upper file's 'STR#' 128 hides the lower one's; the rest shows through.
  EXPECT_EQ(Item(128, 1), "Upper");
  EXPECT_EQ(Item(129, 2), "Two");
  EXPECT_TRUE(TbxResourceGet(kText, 200));
  EXPECT_FALSE(TbxResourceGetLocal(kText, 200));
  EXPECT_EQ(TbxResourceError(), kResNotFound);
  EXPECT_FALSE(TbxResourceGetNamedLocal(kText, P("Greeting").data()));
  EXPECT_TRUE(TbxResourceGetNamed(kText, P("Greeting").data()));
  EXPECT_EQ(TbxResourceCount(kStrList), 4);
  EXPECT_EQ(TbxResourceCountLocal(kStrList), 1);
  EXPECT_EQ(TbxResourceTypeCount(), 3);  // 'STR#', 'UPPR', 'TEXT'
  EXPECT_EQ(TbxResourceTypeCountLocal(), 2);
  TbxResType type = 0;
  TbxResourceGetIndexedType(&type, 3);
  EXPECT_EQ(type, kText);
  // Indexed across the chain: the upper file's list first, then the lower's.
  int16_t id = 0;
  TbxResourceGetInfo(TbxResourceGetIndexed(kStrList, 2), &id, nullptr, nullptr);
  EXPECT_EQ(id, 128);
  TbxResourceGetInfo(TbxResourceGetIndexed(kStrList, 4), &id, nullptr, nullptr);
  EXPECT_EQ(id, 130);
  EXPECT_EQ(TbxResourceUniqueId(kStrList), 131);
  EXPECT_EQ(TbxResourceUniqueIdLocal(kStrList), 129);

  // From the lower file, the upper one is not searched.
  TbxResourceFileUse(lower);
  EXPECT_EQ(TbxResourceError(), kNoErr);
  EXPECT_EQ(Item(128, 1), "First message");
  EXPECT_FALSE(TbxResourceGet(TbxFourCC("UPPR"), 1));
  EXPECT_EQ(TbxResourceCount(kStrList), 3);

  TbxResourceFileUse(999);
  EXPECT_EQ(TbxResourceError(), kResFNotFound);
  EXPECT_EQ(TbxResourceFileCurrent(), lower);

  // Closing the current file makes the one below current; here, the bottom
  // file goes and the top one is left.
  TbxResourceFileClose(lower);
  EXPECT_EQ(TbxResourceFileCurrent(), upper);
  TbxResourceFileClose(upper);
  EXPECT_EQ(TbxResourceError(), kNoErr);
  EXPECT_EQ(TbxResourceFileCurrent(), -1);
  TbxResourceFileClose(upper);
  EXPECT_EQ(TbxResourceError(), kResFNotFound);
}

// Changes of every kind, written by an update and by the close, survive a reopen
// with everything else as it was.
TEST_F(ResourcesTest, ChangesSurviveUpdateAndReopen) {
  CopyOfSample("work.rsrc");
  int16_t ref = Open("work.rsrc", kTbxReadWritePerm);
  ASSERT_GT(ref, 0);

  TbxResourceAdd(NewHandle({1, 2, 3}), TbxFourCC("DATA"), 7, P("Added").data());
  ASSERT_EQ(TbxResourceError(), kNoErr);
  TbxResourceAdd(NewHandle({'t', 0}), kText, 202, nullptr);
  ASSERT_EQ(TbxResourceError(), kNoErr);

  TbxHandle changed = TbxResourceGet(kText, 201);
  TbxHandleSetSize(changed, 4);
  std::memcpy(TbxHandleDeref(changed), "new", 4);
  TbxResourceChanged(changed);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  EXPECT_TRUE(TbxResourceGetAttributes(changed) & kTbxResChanged);

  TbxHandle removed = TbxResourceGet(kStrList, 129);
  TbxResourceRemove(removed);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  EXPECT_FALSE(TbxHandleGetState(removed) & kTbxHandleResource);
  TbxHandleDispose(removed);  // the caller's now

  TbxHandle renamed = TbxResourceGet(kStrList, 130);
  TbxResourceSetInfo(renamed, 140, P("Renamed").data());
  ASSERT_EQ(TbxResourceError(), kNoErr);
  TbxResourceSetAttributes(TbxResourceGet(kStrList, 128), kTbxResProtected);
  ASSERT_EQ(TbxResourceError(), kNoErr);

  TbxResourceFileUpdate(ref);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  EXPECT_FALSE(TbxResourceGetAttributes(changed) & kTbxResChanged);
  // Handed-out handles stay valid, and unloaded data is read from the new file.
  EXPECT_EQ(HandleBytes(changed), std::vector<uint8_t>({'n', 'e', 'w', 0}));
  EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 200)), kText200);
  EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"work.rsrc"});

  // A change after the update is written by the close.
  TbxResourceAdd(NewHandle({9}), TbxFourCC("DATA"), 8, nullptr);
  TbxResourceFileClose(ref);
  ASSERT_EQ(TbxResourceError(), kNoErr);

  ref = Open("work.rsrc", kTbxReadPerm);
  ASSERT_GT(ref, 0) << TbxResourceError();
  EXPECT_EQ(TbxResourceTypeCountLocal(), 3);
  EXPECT_EQ(HandleBytes(TbxResourceGetNamed(TbxFourCC("DATA"), P("Added").data())),
            std::vector<uint8_t>({1, 2, 3}));
  EXPECT_EQ(HandleBytes(TbxResourceGet(TbxFourCC("DATA"), 8)), std::vector<uint8_t>({9}));
  EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 201)), std::vector<uint8_t>({'n', 'e', 'w', 0}));
  EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 202)), std::vector<uint8_t>({'t', 0}));
  EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 200)), kText200);
  EXPECT_FALSE(TbxResourceGet(kStrList, 129));
  EXPECT_FALSE(TbxResourceGet(kStrList, 130));
  TbxStr255 name;
  TbxResourceGetInfo(TbxResourceGet(kStrList, 140), nullptr, nullptr, name);
  EXPECT_EQ(Str(name), "Renamed");
  EXPECT_EQ(TbxResourceGetAttributes(TbxResourceGet(kStrList, 128)), kTbxResProtected);
  EXPECT_EQ(Item(128, 2), "Caf\x8E au lait");
  // The new 'TEXT' joined its type: still two types before 'DATA'.
  EXPECT_EQ(TbxResourceCountLocal(kText), 3);
}

// TbxResourceWrite takes the data as it is at the call.
TEST_F(ResourcesTest, WriteTakesTheDataAtTheCall) {
  CopyOfSample("work.rsrc");
  int16_t ref = Open("work.rsrc", kTbxReadWritePerm);
  TbxHandle h = TbxResourceGet(kText, 201);
  std::memcpy(TbxHandleDeref(h), "first", 5);
  TbxResourceChanged(h);
  TbxResourceWrite(h);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  EXPECT_FALSE(TbxResourceGetAttributes(h) & kTbxResChanged);
  std::memcpy(TbxHandleDeref(h), "later", 5);  // not marked changed: not written
  TbxResourceFileClose(ref);
  ASSERT_EQ(TbxResourceError(), kNoErr);

  ASSERT_GT(Open("work.rsrc", kTbxReadPerm), 0);
  const std::vector<uint8_t> data = HandleBytes(TbxResourceGet(kText, 201));
  EXPECT_EQ(std::string(data.begin(), data.begin() + 5), "first");
}

TEST_F(ResourcesTest, ChangesAreRefused) {
  CopyOfSample("ro.rsrc");
  ASSERT_GT(Open("ro.rsrc", kTbxReadPerm), 0);
  TbxHandle h = TbxResourceGet(kText, 201);
  TbxHandle plain = NewHandle({1});

  struct Case {
    const char* what;
    void (*call)(TbxHandle h, TbxHandle plain);
    OSErr want;
  };
  const Case cases[] = {
      {"add to a read-only file",
       [](TbxHandle, TbxHandle p) { TbxResourceAdd(p, kText, 5, nullptr); }, kAddResFailed},
      {"remove", [](TbxHandle r, TbxHandle) { TbxResourceRemove(r); }, kRmvResFailed},
      {"changed", [](TbxHandle r, TbxHandle) { TbxResourceChanged(r); }, kResAttrErr},
      {"write", [](TbxHandle r, TbxHandle) { TbxResourceWrite(r); }, kResAttrErr},
      {"set info", [](TbxHandle r, TbxHandle) { TbxResourceSetInfo(r, 5, nullptr); }, kResAttrErr},
      {"set attributes", [](TbxHandle r, TbxHandle) { TbxResourceSetAttributes(r, 0); },
       kResAttrErr},
      {"changed of a plain handle", [](TbxHandle, TbxHandle p) { TbxResourceChanged(p); },
       kResNotFound},
      {"info of a plain handle",
       [](TbxHandle, TbxHandle p) { TbxResourceGetInfo(p, nullptr, nullptr, nullptr); },
       kResNotFound},
      {"remove a plain handle", [](TbxHandle, TbxHandle p) { TbxResourceRemove(p); },
       kRmvResFailed},
  };
  for (const Case& c : cases) {
    c.call(h, plain);
    EXPECT_EQ(TbxResourceError(), c.want) << c.what;
  }

  // In a writable file: a second resource of one type and id, or a handle that
  // already is a resource, is refused.
  CopyOfSample("rw.rsrc");
  ASSERT_GT(Open("rw.rsrc", kTbxReadWritePerm), 0);
  TbxResourceAdd(plain, kText, 200, nullptr);
  EXPECT_EQ(TbxResourceError(), kAddResFailed);
  TbxHandle own = TbxResourceGet(kText, 200);
  TbxResourceAdd(own, kText, 300, nullptr);
  EXPECT_EQ(TbxResourceError(), kAddResFailed);
  TbxResourceAdd(TbxHandle{}, kText, 300, nullptr);
  EXPECT_EQ(TbxResourceError(), kAddResFailed);
  TbxResourceSetInfo(own, 201, nullptr);
  EXPECT_EQ(TbxResourceError(), kResAttrErr);
  TbxHandleDispose(plain);
}

TEST_F(ResourcesTest, LoadingSwitchHandsOutEmptyHandles) {
  CopyOfSample("sample.rsrc");
  ASSERT_GT(Open("sample.rsrc", kTbxReadPerm), 0);
  TbxResourceLoadingSet(false);
  TbxHandle h = TbxResourceGet(kText, 200);
  ASSERT_TRUE(h);
  EXPECT_EQ(TbxHandleGetSize(h), 0);
  EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleResource);
  int16_t id = 0;
  TbxResourceGetInfo(h, &id, nullptr, nullptr);
  EXPECT_EQ(id, 200);
  TbxResourceLoad(h);
  EXPECT_EQ(TbxResourceError(), kNoErr);
  EXPECT_EQ(HandleBytes(h), kText200);
  TbxResourceLoadingSet(true);
  EXPECT_EQ(TbxResourceGet(kText, 200), h);
  EXPECT_EQ(Item(128, 1), "First message");  // string lists load regardless
}

TEST_F(ResourcesTest, CreateMakesAnEmptyFileAndRefusesAnExistingOne) {
  TbxResourceFileCreateSpec(FileSpecOf("new.rsrc"), TbxFourCC("QzTl"), TbxFourCC("rsrc"), -1);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("new.rsrc"), &type, &creator), kNoErr);
  EXPECT_EQ(type, TbxFourCC("rsrc"));
  EXPECT_EQ(creator, TbxFourCC("QzTl"));
  EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"new.rsrc"});

  TbxResourceFileCreateSpec(FileSpecOf("new.rsrc"), 0, 0, -1);
  EXPECT_EQ(TbxResourceError(), kDupFNErr);
  ASSERT_GT(Open("new.rsrc", kTbxReadPerm), 0);
  EXPECT_EQ(TbxResourceTypeCountLocal(), 0);
  EXPECT_EQ(TbxResourceUniqueIdLocal(kText), 128);

  EXPECT_EQ(TbxResourceFileOpenSpec(FileSpecOf("missing.rsrc"), kTbxReadPerm), -1);
  EXPECT_EQ(TbxResourceError(), kFnfErr);
}

// Where each damaged fixture is changed: from the start of the file, of the
// map, or of the map's first reference list entry.
enum class Base { kFile, kMap, kFirstRef };
struct Damage {
  const char* what;
  Base base;
  size_t offset;
  std::vector<uint8_t> bytes;
  bool opens;  // the map is fine, the damage is found when data is read
};

TEST_F(ResourcesTest, DamagedFilesGiveErrorsNeverACrash) {
  const Damage cases[] = {
      {"map offset past the end", Base::kFile, 4, {0x00, 0x01, 0x00, 0x00}, false},
      {"map offset wraps with its length", Base::kFile, 4, {0xFF, 0xFF, 0xFF, 0xF0}, false},
      {"map length past the end", Base::kFile, 12, {0x00, 0x00, 0x10, 0x00}, false},
      {"map shorter than its header", Base::kFile, 12, {0x00, 0x00, 0x00, 0x10}, false},
      {"data length past the end", Base::kFile, 8, {0x7F, 0x00, 0x00, 0x00}, false},
      {"type count far too large", Base::kMap, 28, {0x7F, 0xFF}, false},
      {"type list offset outside", Base::kMap, 24, {0xFF, 0x00}, false},
      {"reference list outside", Base::kMap, 28 + 2 + 6, {0xFF, 0xF0}, false},
      {"resource count too large", Base::kMap, 28 + 2 + 4, {0x40, 0x00}, false},
      {"name offset outside", Base::kFirstRef, 2, {0x7F, 0x00}, false},
      {"name list offset outside", Base::kMap, 26, {0xFF, 0xF0}, false},
      {"data offset outside", Base::kFirstRef, 5, {0xFF, 0x00, 0x00}, false},
      {"data length word too large", Base::kFile, 256, {0x00, 0x00, 0x10, 0x00}, true},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    std::vector<uint8_t> bytes = sample_;
    const uint32_t map = TbxLoadBE32(bytes.data() + 4);
    const uint32_t firstRef = map + 28 + TbxLoadBE16(bytes.data() + map + 28 + 2 + 6);
    const size_t at = d.offset + (d.base == Base::kMap        ? map
                                  : d.base == Base::kFirstRef ? firstRef
                                                              : 0);
    std::copy(d.bytes.begin(), d.bytes.end(), bytes.begin() + long(at));
    WriteBytes(PathOf("damaged.rsrc"), bytes);

    const int16_t ref = Open("damaged.rsrc", kTbxReadPerm);
    if (!d.opens) {
      EXPECT_EQ(ref, -1);
      EXPECT_EQ(TbxResourceError(), kMapReadErr);
      EXPECT_EQ(TbxResourceFileCurrent(), -1);
      continue;
    }
    ASSERT_GT(ref, 0);
    EXPECT_FALSE(TbxResourceGet(kStrList, 128));
    EXPECT_EQ(TbxResourceError(), kMapReadErr);
    EXPECT_EQ(Item(128, 1), "");
    EXPECT_EQ(Item(129, 1), "One");  // the others read as before
    TbxResourceFileClose(ref);
  }

  // Every prefix of the file: too short for its header or its map.
  for (size_t size : {size_t(0), size_t(15), size_t(255), sample_.size() - 1}) {
    WriteBytes(PathOf("short.rsrc"),
               std::vector<uint8_t>(sample_.begin(), sample_.begin() + long(size)));
    EXPECT_EQ(Open("short.rsrc", kTbxReadPerm), -1) << size;
    EXPECT_EQ(TbxResourceError(), kMapReadErr) << size;
  }
}

// A failure of any read or write of an update leaves the file on disk as it was
// and nothing beside it; the changes stay and a later update writes them.
TEST_F(ResourcesTest, FailedUpdateLeavesTheOldFileIntact) {
  struct Fault {
    bool write;
    OSErr code;
    bool persistent;
  };
  const Fault faults[] = {{true, kDskFulErr, false},
                          {true, kIOErr, true},
                          {false, kIOErr, false},
                          {false, kIOErr, true}};
  for (const Fault& f : faults) {
    for (int64_t n = 1;; ++n) {
      SCOPED_TRACE(testing::Message()
                   << (f.write ? "write " : "read ") << n << (f.persistent ? " persistent" : ""));
      ASSERT_LT(n, 100);
      CopyOfSample("work.rsrc");
      const int16_t ref = Open("work.rsrc", kTbxReadWritePerm);
      ASSERT_GT(ref, 0);
      TbxResourceAdd(NewHandle({4, 5}), TbxFourCC("DATA"), 1, nullptr);
      TbxHandle h = TbxResourceGet(kText, 201);
      TbxResourceChanged(h);
      TbxResourceRemove(TbxResourceGet(kStrList, 130));

      if (f.write) {
        tbx::FailFileWrite(n, f.code, f.persistent);
      } else {
        tbx::FailFileRead(n, f.code, f.persistent);
      }
      TbxResourceFileUpdate(ref);
      const OSErr err = TbxResourceError();
      tbx::ResetFileControls();
      if (err == kNoErr) {
        TbxResourceFileClose(ref);
        break;
      }
      EXPECT_EQ(err, f.code);
      EXPECT_EQ(ReadBytes(PathOf("work.rsrc")), sample_);
      EXPECT_EQ(NamesInFolder(), std::vector<std::string>{"work.rsrc"});
      // Retried without the fault, the same changes go in.
      TbxResourceFileClose(ref);
      ASSERT_EQ(TbxResourceError(), kNoErr);
      ASSERT_GT(Open("work.rsrc", kTbxReadPerm), 0);
      EXPECT_EQ(HandleBytes(TbxResourceGet(TbxFourCC("DATA"), 1)), std::vector<uint8_t>({4, 5}));
      EXPECT_FALSE(TbxResourceGet(kStrList, 130));
      EXPECT_EQ(HandleBytes(TbxResourceGet(kText, 200)), kText200);
      tbx::CloseAllResourceFiles();
    }
  }
}

TEST_F(ResourcesTest, FailedCreateLeavesNothing) {
  tbx::FailFileWrite(1, kDskFulErr);
  TbxResourceFileCreateSpec(FileSpecOf("new.rsrc"), 0, 0, -1);
  EXPECT_EQ(TbxResourceError(), kDskFulErr);
  EXPECT_TRUE(NamesInFolder().empty());
}

// Registered types of a foreign-order file are turned around on reading and on
// writing; others are kept as stored.
struct SwapCall {
  int16_t typeIndex;
  int16_t direction;
};
std::vector<SwapCall> gSwapCalls;

void SwapWords(int16_t typeIndex, int16_t direction, int32_t size, void* data) {
  gSwapCalls.push_back({typeIndex, direction});
  TbxSwap16Array(data, size);
}

TEST_F(ResourcesTest, RegisteredTypesAreSwappedOnReadAndWrite) {
  if (!TbxHostIsLittleEndian()) GTEST_SKIP() << "files are in host order here";
  const TbxResType table[] = {TbxFourCC("OTHR"), TbxFourCC("WRDS")};
  TbxResourceSwapInstall(table, 2, SwapWords);
  gSwapCalls.clear();

  TbxResourceFileCreateSpec(FileSpecOf("swap.rsrc"), 0, 0, -1);
  int16_t ref = Open("swap.rsrc", kTbxReadWritePerm);
  ASSERT_GT(ref, 0);
  uint16_t words[2] = {0x0102, 0x0304};  // native order
  std::vector<uint8_t> native(sizeof words);
  std::memcpy(native.data(), words, sizeof words);
  TbxHandle swapped = NewHandle(native);
  TbxResourceAdd(swapped, TbxFourCC("WRDS"), 1, nullptr);
  TbxResourceAdd(NewHandle(native), TbxFourCC("RAW "), 1, nullptr);
  TbxResourceFileUpdate(ref);
  ASSERT_EQ(TbxResourceError(), kNoErr);
  EXPECT_EQ(HandleBytes(swapped), native);  // the caller's data stays native
  ASSERT_EQ(gSwapCalls.size(), 1u);
  EXPECT_EQ(gSwapCalls[0].typeIndex, 1);
  EXPECT_EQ(gSwapCalls[0].direction, kTbxSwapToFile);

  const std::vector<uint8_t> file = ReadBytes(PathOf("swap.rsrc"));
  tbx::ResourceFileImageContents image;
  ASSERT_EQ(tbx::ParseResourceFileImage(file.data(), file.size(), &image), kNoErr);
  ASSERT_EQ(image.data.size(), 2u);
  EXPECT_EQ(image.data[0], std::vector<uint8_t>({0x01, 0x02, 0x03, 0x04}));  // big-endian
  EXPECT_EQ(image.data[1], native);
  TbxResourceFileClose(ref);

  gSwapCalls.clear();
  ASSERT_GT(Open("swap.rsrc", kTbxReadPerm), 0);
  EXPECT_EQ(HandleBytes(TbxResourceGet(TbxFourCC("WRDS"), 1)), native);
  EXPECT_EQ(HandleBytes(TbxResourceGet(TbxFourCC("RAW "), 1)), native);
  ASSERT_EQ(gSwapCalls.size(), 1u);
  EXPECT_EQ(gSwapCalls[0].direction, kTbxSwapFromFile);
}

}  // namespace
