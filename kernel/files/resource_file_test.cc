#include "kernel/files/resource_file.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "kernel/containers/memory_mgr.h"
#include "kernel/intl/intl_mgr.h"
#include "kernel/values/varray_value_kinds.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;

constexpr TbxResType kStrList = TbxFourCC("STR#");
constexpr TbxResType kStr = TbxFourCC("STR ");
constexpr TbxResType kText = TbxFourCC("TEXT");
constexpr TbxResType kData = TbxFourCC("DATA");

Bytes P(const std::string& text) {
  Bytes p(1, uint8_t(text.size()));
  p.insert(p.end(), text.begin(), text.end());
  return p;
}

// A 'STR#' of the items; count overrides the stored count.
Bytes StringList(const std::vector<std::string>& items, int count = -1) {
  if (count < 0) count = int(items.size());
  Bytes list = {uint8_t(count >> 8), uint8_t(count)};
  for (const std::string& item : items) {
    const Bytes p = P(item);
    list.insert(list.end(), p.begin(), p.end());
  }
  return list;
}

// The text of a string in UTF-8.
std::string Text(const VString& s) {
  std::string out(size_t(s.GetLength()) * 3 + 1, '\0');
  out.resize(size_t(s.ToBlock(out.data(), int32_t(out.size()), kEncodingUtf8)));
  return out;
}

std::string Indexed(VResourceFile& file, int16_t list, int16_t item) {
  VText value;
  value.FromCString("stale", kEncodingMacRoman);
  file.GetIndexedString(&value, list, item);
  return Text(value);
}

VText MacText(const char* text) {
  VText t;
  t.FromCString(text, kEncodingMacRoman);
  return t;
}

class ResourceFileTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(CreateGlobalMemoryMgr());
    handlesAtStart_ = tbx::LiveHandleCount();
    std::string templ = (fs::temp_directory_path() / "qz_resfile_XXXXXX").string();
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override {
    tbx::CloseAllResourceFiles();
    ReleaseIntlMgrs();
    EXPECT_EQ(tbx::LiveHandleCount(), handlesAtStart_) << "a handle was not freed";
    std::error_code ec;
    fs::remove_all(dir_, ec);
    DeleteGlobalMemoryMgr();
  }

  TbxFileSpec FileSpecOf(const std::string& name) const {
    TbxFileSpec fileSpec;
    TbxPathToFileSpec(dir_ + "/" + name, &fileSpec);
    return fileSpec;
  }
  // Opens a copy of the compiled sample (read only unless asked).
  int16_t OpenSample(const std::string& name, int8_t permission = kTbxReadPerm) {
    fs::copy_file(QZ_SAMPLE_RESOURCE_FILE, dir_ + "/" + name);
    return TbxResourceFileOpenSpec(FileSpecOf(name), permission);
  }
  // Creates an empty resource file and opens it for writing.
  int16_t OpenNew(const std::string& name) {
    TbxResourceFileCreateSpec(FileSpecOf(name), 0, 0, 0);
    return TbxResourceFileOpenSpec(FileSpecOf(name), kTbxReadWritePerm);
  }

  std::string dir_;

 private:
  int64_t handlesAtStart_ = 0;
};

TEST_F(ResourceFileTest, TheCompiledFileListsItsTypesIdsNamesAndStrings) {
  const int16_t ref = OpenSample("sample.rsrc");
  ASSERT_GT(ref, 0);
  VMacResFile file(ref);
  ASSERT_TRUE(file.IsOpen());

  std::unique_ptr<VArrayLong> types(file.GetTypes());
  ASSERT_EQ(types->GetCount(), 2);
  EXPECT_EQ(uint32_t(types->GetLong(1)), kStrList);
  EXPECT_EQ(uint32_t(types->GetLong(2)), kText);
  std::unique_ptr<VArrayWord> ids(file.GetIDs(kStrList));
  ASSERT_EQ(ids->GetCount(), 3);
  EXPECT_EQ(ids->GetWord(1), 128);
  EXPECT_EQ(ids->GetWord(3), 130);
  std::unique_ptr<VArrayString> names(file.GetNames(kStrList));
  ASSERT_EQ(names->GetCount(), 3);
  VText name;
  names->GetString(&name, nullptr, 1);
  EXPECT_EQ(Text(name), "Messages");
  names->GetString(&name, nullptr, 2);
  EXPECT_EQ(Text(name), "");

  EXPECT_EQ(Indexed(file, 128, 2), "Caf\u00e9 au lait");
  EXPECT_EQ(Indexed(file, 128, 3), "");  // a list of two items
  EXPECT_EQ(Indexed(file, 129, 1), "One");
  EXPECT_EQ(Indexed(file, 128, 1), "First message");  // back to the first list
  EXPECT_EQ(Indexed(file, 130, 1), "");
  EXPECT_EQ(Indexed(file, 999, 1), "");

  EXPECT_EQ(file.GetIDByCName(kText, "Greeting"), 200);
  EXPECT_EQ(file.GetIDByCName(kText, "greeting"), 200);  // names ignore case
  EXPECT_EQ(file.GetIDByCName(kText, "Nobody"), -1);
  EXPECT_EQ(file.GetIndexedResourceID(kText, 2), 201);
  EXPECT_EQ(file.CountResources(kStrList), 3);
  file.GetResourceName(&name, kStrList, 130);
  EXPECT_EQ(Text(name), "Empty list");
  EXPECT_EQ(file.GetResourceSizeOnDisk(kText, 201), 12);
  EXPECT_EQ(file.GetResourceSizeOnDisk(kText, 202), 0);
  EXPECT_EQ(file.GetTextEncoding(), kEncodingMacRoman);
}

TEST_F(ResourceFileTest, AValueNamesAnIdOnlyWhenItIsExactlyThatNumber) {
  VMacResFile file(OpenSample("sample.rsrc"));
  const TbxHandle text200 = TbxResourceGet(kText, 200);
  ASSERT_TRUE(text200);
  bool found = true;
  EXPECT_EQ(file.GetResourceByValue(kText, MacText("200"), &found), text200);
  EXPECT_FALSE(found);  // the out flag is always false
  EXPECT_EQ(file.GetResourceByValue(kText, MacText("Greeting"), nullptr), text200);
  EXPECT_FALSE(file.GetResourceByValue(kText, MacText("0200"), nullptr));  // a name, absent
  EXPECT_EQ(file.GetResourceByCName(kText, "GREETING", nullptr), text200);
  EXPECT_EQ(file.GetResourceID(text200), 200);
}

TEST_F(ResourceFileTest, LookupsInAChainRestoreTheCurrentFile) {
  const int16_t lower = OpenSample("lower.rsrc");
  const int16_t upper = OpenNew("upper.rsrc");
  ASSERT_GT(upper, 0);
  ASSERT_EQ(TbxResourceFileCurrent(), upper);

  VMacResFile lowerFile(lower);
  EXPECT_EQ(Indexed(lowerFile, 128, 1), "First message");
  EXPECT_EQ(TbxResourceFileCurrent(), upper);

  VMacResFile upperFile(upper);
  EXPECT_FALSE(upperFile.HasResource(kText, 200));  // this file only
  upperFile.SetAllFiles(true);
  EXPECT_TRUE(upperFile.HasResource(kText, 200));  // down the chain
  EXPECT_EQ(Indexed(upperFile, 129, 3), "Three");
  EXPECT_EQ(TbxResourceFileCurrent(), upper);

  // From the lower file the upper one is not searched, whatever the flag.
  upperFile.AddResourceData(kData, 5, nullptr, "x", 1);
  lowerFile.SetAllFiles(true);
  EXPECT_FALSE(lowerFile.HasResource(kData, 5));
  EXPECT_EQ(TbxResourceFileCurrent(), upper);

  lowerFile.BeginUse();
  EXPECT_EQ(TbxResourceFileCurrent(), lower);
  lowerFile.EndUse();
  EXPECT_EQ(TbxResourceFileCurrent(), upper);
  lowerFile.EndUse();  // nothing saved: nothing happens
  EXPECT_EQ(TbxResourceFileCurrent(), upper);
}

TEST_F(ResourceFileTest, StringReferencesNameAListItemOrAString) {
  VMacResFile file(OpenNew("strings.rsrc"));
  const Bytes list = StringList({"zero", "one", "two"});
  ASSERT_EQ(file.AddResourceData(kStrList, 128, nullptr, list.data(), int32_t(list.size())), 128);
  const Bytes single = P("single");
  ASSERT_EQ(file.AddResourceData(kStr, 300, nullptr, single.data(), int32_t(single.size())), 300);
  ASSERT_EQ(file.AddResourceData(kStr, 128, nullptr, P("plain").data(), 6), 128);

  struct Case {
    const char* text;
    const char* want;
  };
  const Case kCases[] = {
      {":128,2", "one"}, {":300", "single"}, {":128", "plain"}, {"128,2", "128,2"},
      {":128,9", ""},    {":301", ""},       {"", ""},          {":-5,1", ""},
  };
  for (const Case& c : kCases) {
    VText value;
    const Bytes text = P(c.text);
    file.GetStringOrReference(&value, text.data());
    EXPECT_EQ(Text(value), c.want) << c.text;
  }
  EXPECT_EQ(Indexed(file, 300, 0), "single");  // item 0 reads 'STR '
}

TEST_F(ResourceFileTest, DamagedStringListsReadOnlyWhatTheyHold) {
  VMacResFile file(OpenNew("damaged.rsrc"));
  Bytes overstated = StringList({"a", "b"}, 5);
  file.AddResourceData(kStrList, 1, nullptr, overstated.data(), int32_t(overstated.size()));
  Bytes cut = StringList({"first", "second"});
  cut.resize(cut.size() - 2);  // the second item's text runs past the end
  file.AddResourceData(kStrList, 2, nullptr, cut.data(), int32_t(cut.size()));
  const uint8_t longString[3] = {200, 'x', 'y'};
  file.AddResourceData(kStr, 3, nullptr, longString, 3);

  EXPECT_EQ(Indexed(file, 1, 2), "b");
  EXPECT_EQ(Indexed(file, 1, 3), "");
  EXPECT_EQ(Indexed(file, 2, 1), "first");
  EXPECT_EQ(Indexed(file, 2, 2), "");
  EXPECT_EQ(Indexed(file, 3, 0), "");

  VArrayString items;
  file.AppendStringList(2, &items);
  EXPECT_EQ(items.GetCount(), 1);
  file.LoadStringList(1, &items);
  EXPECT_EQ(items.GetCount(), 2);
  file.AppendStringList(1, &items);
  ASSERT_EQ(items.GetCount(), 4);
  VText item;
  items.GetString(&item, nullptr, 4);
  EXPECT_EQ(Text(item), "b");
}

TEST_F(ResourceFileTest, AddingChoosesAFreeIdReplacesAndRemoves) {
  VMacResFile file(OpenNew("edit.rsrc"));
  const VText name = MacText("Named");
  EXPECT_EQ(file.AddResourceData(kData, 128, nullptr, "a", 1), 128);
  EXPECT_EQ(file.AddResourceData(kData, 129, &name, "b", 1), 129);
  const int16_t fresh = file.AddResourceData(kData, -1, nullptr, "c", 1);
  EXPECT_NE(fresh, -1);
  EXPECT_NE(fresh, 128);
  EXPECT_NE(fresh, 129);
  EXPECT_EQ(file.GetUniqueID(kData), 131);
  // The same id again replaces the resource.
  EXPECT_EQ(file.AddResourceData(kData, 128, nullptr, "AA", 2), 128);
  EXPECT_EQ(file.CountResources(kData), 3);
  const TbxHandle h128 = file.GetResource(kData, 128, nullptr);
  EXPECT_EQ(file.GetResourceSize(h128), 2);
  EXPECT_EQ(file.GetIDByName(kData, name), 129);

  TbxHandle own = TbxHandleNew(3);
  EXPECT_EQ(file.AddResourceHandle(&own, kData, 200, nullptr), 200);
  EXPECT_FALSE(own);  // disposed and cleared

  EXPECT_TRUE(file.RemoveResource(kData, 200));
  EXPECT_FALSE(file.RemoveResource(kData, 200));
  EXPECT_TRUE(file.RemoveNamedResource(kData, &name));
  file.SetResourceName(kData, 128, &name);
  VText got;
  file.GetHandleName(&got, h128);
  EXPECT_EQ(Text(got), "Named");
  EXPECT_TRUE(file.RemoveAllOfType(kData));
  EXPECT_EQ(file.CountResources(kData), 0);
}

TEST_F(ResourceFileTest, ChangesReachTheDiskThroughUpdate) {
  int16_t ref = OpenNew("kept.rsrc");
  {
    VMacResFile file(ref);
    file.AddResourceData(kData, 1, nullptr, "abc", 3);
    const TbxHandle h = file.GetResource(kData, 1, nullptr);
    ASSERT_TRUE(file.SetResourceSize(h, 5));
    auto* data = static_cast<uint8_t*>(file.LockResource(h));
    data[4] = 'e';
    file.UnlockResource(h);
    file.WriteResource(h);
    EXPECT_EQ(file.Update(), kNoErr);
    // A detached handle is the caller's: the resource reads its data anew.
    const TbxHandle detached = file.DetachResource(h);
    ASSERT_EQ(detached, h);
    EXPECT_EQ(TbxHandleGetSize(detached), 5);
    EXPECT_FALSE(TbxHandleGetState(detached) & kTbxHandleResource);
    const TbxHandle again = file.GetResource(kData, 1, nullptr);
    EXPECT_NE(again, detached);
    EXPECT_EQ(TbxHandleGetSize(again), 5);
    TbxHandleDispose(detached);
    file.SetOwnsFile(true);
  }  // updated and closed by the wrapper
  ref = TbxResourceFileOpenSpec(FileSpecOf("kept.rsrc"), kTbxReadPerm);
  ASSERT_GT(ref, 0);
  VMacResFile again(ref);
  TbxHandle h;
  {
    TbxResourceLoadingSet(false);
    h = TbxResourceGetLocal(kData, 1);  // handed out without its data
    TbxResourceLoadingSet(true);
  }
  const auto* data = static_cast<const uint8_t*>(again.LockResource(h));
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(data), 5), std::string("abc\0e", 5));
  again.UnlockResource(h);
}

// A released resource is read again on its next use; a changed one is kept
// until it is written.  The size on disk is the file's, not the handle's.
TEST_F(ResourceFileTest, ReleasedResourcesAreReadAgainAndChangedOnesKept) {
  VMacResFile file(OpenNew("release.rsrc"));
  file.AddResourceData(kData, 1, nullptr, "abc", 3);
  file.AddResourceData(kData, 2, nullptr, "xyz", 3);
  ASSERT_EQ(file.Update(), kNoErr);

  TbxHandle one = file.GetResource(kData, 1, nullptr);
  ASSERT_TRUE(file.SetResourceSize(one, 8));  // marks it changed
  EXPECT_EQ(file.GetResourceSizeOnDisk(kData, 1), 3) << "not written yet";
  file.ReleaseHandle(one);
  EXPECT_EQ(file.GetResource(kData, 1, nullptr), one) << "a changed resource stays";
  file.WriteResource(one);
  EXPECT_EQ(file.GetResourceSizeOnDisk(kData, 1), 8);

  const TbxHandle two = file.GetResource(kData, 2, nullptr);
  file.ReleaseResource(kData, 2);
  EXPECT_FALSE(TbxHandleIsValid(two));
  const TbxHandle reread = file.GetResource(kData, 2, nullptr);
  ASSERT_TRUE(reread);
  EXPECT_EQ(std::string(static_cast<const char*>(TbxHandleDeref(reread)), 3), "xyz");
}

TEST_F(ResourceFileTest, RetargetingClosesAnOwnedFileOnly) {
  const int16_t first = OpenNew("first.rsrc");
  const int16_t second = OpenNew("second.rsrc");
  VMacResFile file(first);
  file.SetOwnsFile(true);
  file.UseResourceFile(second);
  EXPECT_EQ(file.GetRefNum(), second);
  EXPECT_FALSE(file.OwnsFile());
  TbxResourceFileUse(first);
  EXPECT_NE(TbxResourceError(), kNoErr);  // closed by the wrapper
  file.UseResourceFile(-1);
  TbxResourceFileUse(second);
  EXPECT_EQ(TbxResourceError(), kNoErr);  // not owned: still open
}

TEST_F(ResourceFileTest, AWrapperWithoutAFileDoesNothingAndReportsFailure) {
  VMacResFile none(-1);
  EXPECT_FALSE(none.IsOpen());
  EXPECT_EQ(none.Update(), kResourceFileNotOpen);
  EXPECT_EQ(none.AddResourceData(kData, 1, nullptr, "a", 1), -1);
  EXPECT_FALSE(none.GetResource(kData, 1, nullptr));
  EXPECT_FALSE(none.HasResource(kData, 1));
  EXPECT_FALSE(none.RemoveResource(kData, 1));
  EXPECT_EQ(none.CountResources(kData), 0);
  EXPECT_EQ(none.GetIDByCName(kData, "x"), -1);
  EXPECT_EQ(none.GetUniqueID(kData), -1);
  EXPECT_EQ(none.GetTypes(), nullptr);
  EXPECT_EQ(none.GetIDs(kData), nullptr);
  EXPECT_EQ(none.GetResourceSizeOnDisk(kData, 1), 0);
  EXPECT_EQ(Indexed(none, 128, 1), "");
  EXPECT_EQ(none.SetTag(7), 0);
  EXPECT_EQ(none.SetTag(8), 7);
}

}  // namespace

namespace {

TEST_F(ResourceFileTest, AStringReadsAListItemByListIdOrListName) {
  VMacResFile file(OpenSample("sample.rsrc"));
  VText text;
  text.FromCString("stale", kEncodingMacRoman);
  EXPECT_EQ(text.FromResourceString(&file, 129, 1), 129);
  EXPECT_EQ(Text(text), "One");

  VText listName;
  listName.FromCString("messages", kEncodingMacRoman);  // names ignore case
  EXPECT_EQ(text.FromResourceString(&file, 0, 1, &listName), 128);
  EXPECT_EQ(Text(text), "First message");

  listName.FromCString("No such list", kEncodingMacRoman);
  EXPECT_EQ(text.FromResourceString(&file, 0, 1, &listName), -1);
  EXPECT_EQ(Text(text), "");
  EXPECT_FALSE(text.IsNull());
}

}  // namespace
