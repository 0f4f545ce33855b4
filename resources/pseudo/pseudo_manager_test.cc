// The manager and the plain calls: the chain and the current file, names, the
// companion file, purging, watchers, entry states, listings and checks.
#include "resources/pseudo/pseudo_manager.h"

#include <gtest/gtest.h>
#include <sys/xattr.h>

#include <new>
#include <string>
#include <vector>

#include "resources/pseudo/pseudo_file_test_support.h"

namespace {

using namespace pseudo_test;

unsigned char* P(const char* s, unsigned char* buf) {
  buf[0] = uint8_t(std::strlen(s));
  std::memcpy(buf + 1, s, buf[0]);
  return buf;
}

// Record i of a listing, copied out of its packed place.
struct Record {
  TbxResType type;
  int16_t id;
  int32_t dataSize, offset;
  uint32_t time;
};
Record RecordAt(TbxHandle h, int i) {
  PseudoListRecord r;
  std::memcpy(&r, static_cast<const char*>(TbxHandleDeref(h)) + i * sizeof r, sizeof r);
  return Record{r.type, r.id, r.dataSize, r.offset, r.time};
}

std::string S(const unsigned char* p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

class PseudoManagerTest : public PseudoTest {
 protected:
  // A file holding (type, id, text) resources, closed after an update.
  void MakeFile(const std::string& name,
                std::initializer_list<std::pair<int16_t, const char*>> items) {
    const int16_t ref = Create(name);
    ASSERT_GT(ref, 0);
    for (const auto& [id, text] : items) PseudoAddResource(NewData(text), kText, id);
    ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  }
};

TEST_F(PseudoManagerTest, ChainSearchStartsAtTheCurrentFile) {
  MakeFile("A.QzB", {{1, "a1"}, {2, "a2"}});
  MakeFile("B.QzB", {{2, "b2"}});
  const int16_t a = Open("A.QzB");
  const int16_t b = Open("B.QzB");
  ASSERT_NE(a, b);
  EXPECT_EQ(PseudoCurResFile(), b);
  EXPECT_EQ(DataOf(PseudoGetResource(kText, 1, false)), "a1") << "found in the older file";
  EXPECT_EQ(DataOf(PseudoGetResource(kText, 2, false)), "b2") << "the newer file first";
  EXPECT_FALSE(PseudoGet1Resource(kText, 1));
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);

  ASSERT_EQ(PseudoUseResFile(a), kNoErr);
  EXPECT_EQ(DataOf(PseudoGetResource(kText, 2, false)), "a2") << "B is not searched from A";
  EXPECT_EQ(PseudoUseResFile(999), kPseudoErrNoFile);

  PseudoUseResFile(b);
  EXPECT_EQ(PseudoCloseResFile(b, false), kNoErr);
  EXPECT_EQ(PseudoCurResFile(), a) << "closing the current file makes the older one current";
  EXPECT_EQ(PseudoCloseResFile(b, false), kPseudoErrNoFile);

  // Closing the oldest while it is current makes the newer one current.
  const int16_t c = Open("B.QzB");
  PseudoUseResFile(a);
  PseudoCloseResFile(a, false);
  EXPECT_EQ(PseudoCurResFile(), c);
  PseudoCloseResFile(c, false);
  EXPECT_EQ(PseudoCurResFile(), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrNoFile);
}

TEST_F(PseudoManagerTest, CallsWithoutACurrentFile) {
  EXPECT_FALSE(PseudoGet1Resource(kText, 1));
  EXPECT_EQ(ResErrorCode, kPseudoErrNoFile);
  EXPECT_EQ(PseudoAddResource(NewData("x"), kText, 1), kPseudoErrNoFile);
  EXPECT_EQ(PseudoCountTypes(), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrNoFile);
  EXPECT_EQ(PseudoCountResources(kText, true), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrNotResource);
  EXPECT_EQ(PseudoUniqueID(kText), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrNotResource);
  EXPECT_FALSE(PseudoGetResource(kText, 1, true));
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);
  EXPECT_EQ(PseudoIsNativeOrder(5), kPseudoErrNoFile);
}

TEST_F(PseudoManagerTest, CreateOverAnExistingFileOpensIt) {
  MakeFile("A.QzB", {{1, "kept"}});
  const int16_t ref = Create("A.QzB");
  ASSERT_GT(ref, 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrFileExists);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "kept");
  PseudoCloseResFile(ref, false);
  // A create that cannot happen leaves no file and no temporary behind.
  TbxFileSpec nowhere = FileSpecOf("x");
  nowhere.folder = 999999;
  EXPECT_EQ(PseudoCreateResFile(nowhere, kCreator, kStructureType), 0);
  EXPECT_NE(ResErrorCode, kNoErr);
  int files = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir_)) {
    (void)entry;
    ++files;
  }
  EXPECT_EQ(files, 1);
}

TEST_F(PseudoManagerTest, NamesLiveInTheNamesResource) {
  const int16_t ref = Create("Names.QzB");
  TbxHandle h = NewData("x");
  PseudoAddResource(h, kText, 5);
  PseudoAddResource(NewData("y"), kText, 6);
  unsigned char buf[256], out[256];
  EXPECT_TRUE(PseudoSetResourceName(kText, 5, P("Customers", buf)));
  EXPECT_TRUE(PseudoSetResourceName(kText, 6, P("A name longer than thirty-one characters", buf)));
  EXPECT_FALSE(PseudoSetResourceName(kText, 7, P("none", buf)));
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);
  ASSERT_EQ(PseudoCloseResFile(ref, true), kNoErr);

  const int16_t again = Open("Names.QzB");
  EXPECT_TRUE(PseudoGetResourceName(kText, 5, out));
  EXPECT_EQ(S(out), "Customers");
  EXPECT_TRUE(PseudoGetResourceName(kText, 6, out));
  EXPECT_EQ(S(out), "A name longer than thirty-one c");
  EXPECT_EQ(PseudoFindNamedResource(kText, P("CUSTOMERS", buf), false), 5);
  EXPECT_EQ(PseudoFindNamedResource(kText, P("Suppliers", buf), false), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);
  TbxHandle list = PseudoGetTypeNameList(kText);
  ASSERT_EQ(TbxHandleGetSize(list), 2 * 32);
  EXPECT_EQ(S(static_cast<unsigned char*>(TbxHandleDeref(list))), "Customers");
  TbxHandleDispose(list);

  // A hidden resource's name is found only when the check is skipped.
  PseudoSetResourceHidden(PseudoGet1Resource(kText, 5), false);
  EXPECT_EQ(PseudoFindNamedResource(kText, P("Customers", buf), false), 0);
  EXPECT_EQ(PseudoFindNamedResource(kText, P("Customers", buf), true), 5);
  // Removing the resource takes its name out.
  EXPECT_EQ(PseudoRemoveResourceByID(kText, 5, true), kNoErr);
  EXPECT_EQ(PseudoFindNamedResource(kText, P("Customers", buf), true), 0);
  EXPECT_TRUE(PseudoGetResourceName(kText, 6, out));
  EXPECT_EQ(S(out), "A name longer than thirty-one c");
  PseudoCloseResFile(again, true);
}

TEST_F(PseudoManagerTest, CompanionIsMadeOnlyWhenWritten) {
  MakeFile("Base.QzB", {{1, "structure"}});
  int16_t ref = Open("Base.QzB");
  CPseudoResFile* file = PseudoFindFileByRef(ref);
  PseudoSetStructureFile(file);
  EXPECT_EQ(file->owner(), kPseudoOwnerStructure);
  CPseudoCustResFile* companion = file->GetCustResFile(kStructureType, kCreator);
  ASSERT_NE(companion, nullptr);
  EXPECT_EQ(ResErrorCode, kNoErr);
  EXPECT_EQ(companion->owner(), kPseudoOwnerCompanion);
  EXPECT_FALSE(companion->GetResource(kText, 1, true));
  EXPECT_EQ(companion->GetIndType(1), kPseudoNoType);
  EXPECT_EQ(PseudoUpdateResFile(companion->refNum()), kNoErr);
  PseudoCloseResFile(ref, true);
  EXPECT_FALSE(Exists("Base.QzA")) << "never written, never made";
  EXPECT_EQ(CPseudoResManager::Get()->structureFile(), nullptr);

  ref = Open("Base.QzB");
  file = PseudoFindFileByRef(ref);
  companion = file->GetCustResFile(kStructureType, kCreator);
  EXPECT_TRUE(companion->AddResource(NewData("custom"), kText, 1, true));
  EXPECT_TRUE(Exists("Base.QzA"));
  EXPECT_EQ(PseudoFindFileByRef(companion->refNum()), companion);
  EXPECT_EQ(DataOf(PseudoGetResource(kText, 1, true)), "structure")
      << "the companion is not in the chain";
  PseudoCloseResFile(ref, true);
  OSType type = 0, creator = 0;
  ASSERT_EQ(TbxFileGetInfo(FileSpecOf("Base.QzA"), &type, &creator), kNoErr);
  if (::setxattr(PathOf("Base.QzB").c_str(), "user.qz-probe", "x", 1, 0) == 0) {
    EXPECT_EQ(type, kPseudoCompanionFileType);  // kept where the file system has attributes
    EXPECT_EQ(creator, kCreator);
  }

  ref = Open("Base.QzB");
  companion = PseudoFindFileByRef(ref)->GetCustResFile(kStructureType, kCreator);
  EXPECT_EQ(DataOf(companion->GetResource(kText, 1, true)), "custom");
  PseudoCloseResFile(ref, false);
}

TEST_F(PseudoManagerTest, CompanionNames) {
  struct Case {
    const char* name;
    const char* companion;  // null: too long
  } cases[] = {{"Base.QzB", "Base.QzA"},
               {"my.base.QzB", "my.base.QzA"},
               {"NoExtension", "NoExtension.QzA"},
               {"Ends.", "Ends.QzA"}};
  unsigned char in[256], out[256];
  for (const Case& c : cases) {
    ASSERT_TRUE(PseudoCompanionName(P(c.name, in), out)) << c.name;
    EXPECT_EQ(S(out), c.companion);
  }
  std::string longName(254, 'n');
  P(longName.c_str(), in);
  EXPECT_FALSE(PseudoCompanionName(in, out)) << "never cut to something else";
  longName = std::string(251, 'n') + ".QzB";
  P(longName.c_str(), in);
  ASSERT_TRUE(PseudoCompanionName(in, out));
  EXPECT_EQ(out[0], 255);
}

TEST_F(PseudoManagerTest, PurgeTakesOnlyPurgeableUnchangedData) {
  MakeFile("Purge.QzB", {{1, "purgeable"}, {2, "not marked"}});
  const int16_t ref = Open("Purge.QzB");
  TbxHandle one = PseudoGet1Resource(kText, 1);
  TbxHandle two = PseudoGet1Resource(kText, 2);
  ASSERT_TRUE(one && two);
  PseudoResourcePurgeable(one);
  TbxHandle locked = NewData("locked");
  PseudoAddResource(locked, kText, 4);
  PseudoUpdateResFile(ref);
  PseudoResourcePurgeable(locked);
  PseudoLockResource(locked);
  TbxHandle changed = NewData("changed, not written");
  PseudoAddResource(changed, kText, 3);
  PseudoResourcePurgeable(changed);

  EXPECT_EQ(PseudoPurgeMemory(1000000), int32_t(std::string("purgeable").size()));
  EXPECT_FALSE(PseudoGetResourceNoLoad(kText, 1));
  EXPECT_EQ(PseudoGetResourceNoLoad(kText, 2), two);
  EXPECT_EQ(PseudoGetResourceNoLoad(kText, 3), changed);
  EXPECT_EQ(PseudoGetResourceNoLoad(kText, 4), locked);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "purgeable") << "read again";
  PseudoCloseResFile(ref, false);
}

// A resource handle that its holder grows under memory shortage stays alive:
// the purge takes the other purgeable data instead.
TEST_F(PseudoManagerTest, PurgeSparesTheHandleBeingGrown) {
  MakeFile("Grow.QzB", {{1, "grown"}, {2, "other"}});
  const int16_t ref = Open("Grow.QzB");
  TbxHandle grown = PseudoGet1Resource(kText, 1);
  TbxHandle other = PseudoGet1Resource(kText, 2);
  ASSERT_TRUE(grown && other);
  TbxHandleSetSize(other, 20000);
  PseudoResourcePurgeable(grown);
  PseudoResourcePurgeable(other);
  TbxGrowZoneSet([](int32_t wanted) { return PseudoPurgeMemory(wanted); });
  tbx::SetMemoryLimit(tbx::MemoryInUse() + 100);

  TbxHandleSetSize(grown, 5000);
  EXPECT_EQ(TbxMemoryError(), kNoErr);
  EXPECT_EQ(TbxHandleGetSize(grown), 5000) << "the grown handle is alive";
  EXPECT_EQ(PseudoGetResourceNoLoad(kText, 1), grown);
  EXPECT_FALSE(PseudoGetResourceNoLoad(kText, 2)) << "the other one was purged";
  EXPECT_FALSE(TbxGrowZoneHandle()) << "only while the routine runs";
  tbx::ResetMemoryControls();
  PseudoCloseResFile(ref, false);
}

std::vector<std::string> gEvents;
void Watch(TbxResType, int16_t id, int16_t event) {
  gEvents.push_back(std::to_string(event) + ":" + std::to_string(id));
}

TEST_F(PseudoManagerTest, WatchersHearAddsWritesAndRemovals) {
  PseudoManagerHooks hooks;
  hooks.notify_watchers = Watch;
  SetPseudoManagerHooks(hooks);
  gEvents.clear();
  const int16_t ref = Create("Watch.QzB");
  TbxHandle h = NewData("w");
  PseudoAddResource(h, kText, 1);
  PseudoWriteResource(h);
  PseudoRemoveResource(h);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"2:1", "1:1", "3:1"}));
  PseudoCloseResFile(ref, false);
}

// An add that fails (the file's space cannot be read, so the new bytes find
// no room) is heard by no watcher, neither for a new entry nor for one it
// would replace; the add that then goes through is heard once.
TEST_F(PseudoManagerTest, WatchersHearNothingOfAnAddThatFails) {
  MakeFile("Fail.QzB", {{1, "one"}});
  const int16_t ref = Open("Fail.QzB");  // its space is read when first needed
  ASSERT_GT(ref, 0);
  PseudoManagerHooks hooks;
  hooks.notify_watchers = Watch;
  SetPseudoManagerHooks(hooks);
  gEvents.clear();
  TbxHandle fresh = NewData("fresh");
  TbxHandle replacing = NewData("replacing");
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_NE(PseudoAddResource(fresh, kText, 2), kNoErr);
  EXPECT_NE(PseudoAddResource(replacing, kText, 1), kNoErr);
  tbx::ResetFileControls();
  EXPECT_EQ(gEvents, std::vector<std::string>{});
  EXPECT_FALSE(PseudoGet1Resource(kText, 2));
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "one");
  EXPECT_EQ(PseudoAddResource(fresh, kText, 2), kNoErr);
  EXPECT_EQ(gEvents, std::vector<std::string>{"2:2"});
  TbxHandleDispose(replacing);
  PseudoCloseResFile(ref, false);
}

// A write that fails (the file's space cannot be read, so the fresh bytes
// find no room) is heard by no watcher; the write that then goes through is
// heard once.
TEST_F(PseudoManagerTest, WatchersHearNothingOfAWriteThatFails) {
  MakeFile("Fail.QzB", {{1, "one"}});
  const int16_t ref = Open("Fail.QzB");  // its space is read when first needed
  ASSERT_GT(ref, 0);
  TbxHandle h = PseudoGet1Resource(kText, 1);
  ASSERT_EQ(DataOf(h), "one");
  PseudoManagerHooks hooks;
  hooks.notify_watchers = Watch;
  SetPseudoManagerHooks(hooks);
  gEvents.clear();
  std::memcpy(TbxHandleDeref(h), "two", 3);
  tbx::FailFileRead(1, kIOErr, true);
  EXPECT_EQ(PseudoWriteResource(h), kIOErr);
  tbx::ResetFileControls();
  EXPECT_EQ(gEvents, std::vector<std::string>{});
  EXPECT_EQ(PseudoWriteResource(h), kNoErr);
  EXPECT_EQ(gEvents, std::vector<std::string>{"1:1"});
  EXPECT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  SetPseudoManagerHooks(PseudoManagerHooks{});
  const int16_t again = Open("Fail.QzB");
  ASSERT_GT(again, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "two");
  PseudoCloseResFile(again, false);
}

// A watcher that cannot be told of an add for lack of memory loses its
// message, not the add: the resource is the file's, and the add succeeded.
void WatchWithoutMemory(TbxResType, int16_t, int16_t event) {
  if (event == kPseudoEventAdded) throw std::bad_alloc();
}

TEST_F(PseudoManagerTest, AnAddThatCannotBeHeardStillStands) {
  const int16_t ref = Create("Short.QzB");
  PseudoManagerHooks hooks;
  hooks.notify_watchers = WatchWithoutMemory;
  SetPseudoManagerHooks(hooks);
  TbxHandle h = NewData("kept");
  EXPECT_EQ(PseudoAddResource(h, kText, 1), kNoErr);
  EXPECT_EQ(PseudoGet1Resource(kText, 1), h);
  EXPECT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  SetPseudoManagerHooks(PseudoManagerHooks{});
  const int16_t again = Open("Short.QzB");
  ASSERT_GT(again, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "kept");
  PseudoCloseResFile(again, false);
}

// The same for a write: the data is the file's, and the write succeeded.
void WatchWritesWithoutMemory(TbxResType, int16_t, int16_t event) {
  if (event == kPseudoEventWritten) throw std::bad_alloc();
}

TEST_F(PseudoManagerTest, AWriteThatCannotBeHeardStillStands) {
  const int16_t ref = Create("Short.QzB");
  TbxHandle h = NewData("old");
  ASSERT_EQ(PseudoAddResource(h, kText, 1), kNoErr);
  ASSERT_EQ(PseudoUpdateResFile(ref), kNoErr);
  PseudoManagerHooks hooks;
  hooks.notify_watchers = WatchWritesWithoutMemory;
  SetPseudoManagerHooks(hooks);
  std::memcpy(TbxHandleDeref(h), "new", 3);
  EXPECT_EQ(PseudoWriteResource(h), kNoErr);
  EXPECT_EQ(PseudoCloseResFile(ref, true), kNoErr);
  SetPseudoManagerHooks(PseudoManagerHooks{});
  const int16_t again = Open("Short.QzB");
  ASSERT_GT(again, 0);
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "new");
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoManagerTest, HandlesBelongToOneResource) {
  MakeFile("A.QzB", {{1, "a"}});
  MakeFile("B.QzB", {{1, "b"}});
  const int16_t a = Open("A.QzB");
  TbxHandle fromA = PseudoGet1Resource(kText, 1);
  const int16_t b = Open("B.QzB");
  EXPECT_EQ(PseudoAddResource(fromA, kText, 2), kPseudoErrHandleInUse);
  EXPECT_EQ(PseudoFindFileOfHandle(fromA), PseudoFindFileByRef(a));
  // Written back through its own file, whichever file is current.
  EXPECT_EQ(PseudoWriteResource(fromA), kNoErr);
  EXPECT_EQ(PseudoCloseResFile(b, true), kNoErr);
  EXPECT_EQ(PseudoCloseResFile(a, true), kNoErr);

  TbxHandle stray = NewData("stray");
  int16_t id = 0;
  TbxResType type = 0;
  EXPECT_FALSE(PseudoGetResInfo(stray, &id, &type));
  EXPECT_EQ(id, kPseudoUnknownResId);
  EXPECT_EQ(type, kPseudoUnknownResType);
  EXPECT_EQ(ResErrorCode, kPseudoErrNotFound);
  EXPECT_EQ(PseudoWriteResource(stray), kPseudoErrNotResource);
  EXPECT_EQ(PseudoLockResource(stray), kPseudoErrNotResource);
  TbxHandleDispose(stray);
}

TEST_F(PseudoManagerTest, EntryStates) {
  MakeFile("States.QzB", {{1, "one"}, {2, "two"}});
  const int16_t ref = Open("States.QzB");
  TbxHandle h = PseudoGet1Resource(kText, 1);
  CPseudoResFile* f = PseudoFindFileByRef(ref);
  EXPECT_EQ(PseudoLockResource(h), kNoErr);
  EXPECT_TRUE(TbxHandleGetState(h) & kTbxHandleLocked);
  EXPECT_EQ(PseudoUnlockResource(h), kNoErr);
  EXPECT_FALSE(TbxHandleGetState(h) & kTbxHandleLocked);

  // The purgeable mark moves to "purgeable at the last access" on access; a
  // fresh load counts as purgeable.
  EXPECT_TRUE(f->WasPurgeable(h));
  PseudoGet1Resource(kText, 1);
  EXPECT_FALSE(f->WasPurgeable(h));
  PseudoResourcePurgeable(h);
  EXPECT_FALSE(f->WasPurgeable(h));
  PseudoGet1Resource(kText, 1);
  EXPECT_TRUE(f->WasPurgeable(h));
  PseudoGet1Resource(kText, 1);
  EXPECT_FALSE(f->WasPurgeable(h));

  // A visit puts the purgeable mark back as it was.
  PseudoResourcePurgeable(h);
  EXPECT_TRUE(f->VisitResource(
      kText, 1, false,
      [](CPseudoResFile*, int16_t, int16_t, TbxHandle data, void*) {
        return DataOf(data) == "one";
      },
      nullptr));
  uint16_t state = 0;
  int16_t id = 0;
  f->GetIndEntryState(&state, kText, 1, &id);
  EXPECT_EQ(id, 1);
  EXPECT_TRUE((state >> 8) & kPseudoAttrPurgeable);

  // Released: the handle is the caller's, the resource stays.
  EXPECT_EQ(PseudoReleaseResource(h), kNoErr);
  EXPECT_FALSE(PseudoGetResourceNoLoad(kText, 1));
  TbxHandle fresh = PseudoGet1Resource(kText, 1);
  EXPECT_NE(fresh, h);
  EXPECT_EQ(DataOf(fresh), "one");
  TbxHandleDispose(h);

  // Protected = hidden; cleared again.
  EXPECT_EQ(PseudoSetResourceProtected(fresh, true), kNoErr);
  bool second = true;
  EXPECT_EQ(PseudoGetResourceCheckState(fresh, &second), kPseudoHiddenCheckState);
  EXPECT_FALSE(second);
  EXPECT_EQ(PseudoSetResourceProtected(fresh, false), kNoErr);
  EXPECT_EQ(PseudoGetResourceCheckState(fresh, &second), 0);

  // Dropping an entry leaves its handle alone.
  TbxHandle two = PseudoGet1Resource(kText, 2);
  EXPECT_TRUE(f->DropResourceEntry(kText, 2));
  EXPECT_EQ(DataOf(two), "two");
  TbxHandleDispose(two);
  EXPECT_TRUE(f->RemoveType(kText));
  EXPECT_EQ(PseudoCountTypes(), 0);
  PseudoCloseResFile(ref, true);
  const int16_t again = Open("States.QzB");
  EXPECT_EQ(PseudoCountTypes(), 0);
  PseudoCloseResFile(again, false);
}

TEST_F(PseudoManagerTest, ListingsCountsAndSpace) {
  const int16_t ref = Create("List.QzB");
  PseudoAddResource(NewData("aa"), kText, 3);
  PseudoAddResource(NewData("bbbb"), kText, 1);
  PseudoAddResource(NewData("c"), kLong, 9);
  PseudoCloseResFile(ref, true);
  const int16_t again = Open("List.QzB");
  int16_t count = 0;
  TbxHandle ids = PseudoGetTypeIDs(kText, &count);
  ASSERT_EQ(count, 2);
  int16_t id[2];
  std::memcpy(id, TbxHandleDeref(ids), sizeof id);
  EXPECT_EQ(id[0], 3);
  EXPECT_EQ(id[1], 1);
  TbxHandleDispose(ids);
  TbxHandle types = PseudoGetTypeList();
  ASSERT_EQ(TbxHandleGetSize(types), 8);
  uint32_t codes[2];
  std::memcpy(codes, TbxHandleDeref(types), sizeof codes);
  EXPECT_EQ(codes[1], kLong);
  TbxHandleDispose(types);
  EXPECT_EQ(PseudoGetResourceSize(kText, 1), 4);
  EXPECT_EQ(PseudoGetResourceSize(kText, 2), 0);

  TbxHandle handles[3];
  int16_t listed[3];
  PseudoNameSlot names[3];
  EXPECT_EQ(PseudoListResources(kText, 3, handles, listed, names), 2);
  EXPECT_EQ(DataOf(handles[1]), "bbbb");
  EXPECT_EQ(listed[1], 1);

  TbxHandle all = PseudoListAllResources(again);
  ASSERT_EQ(TbxHandleGetSize(all), 3 * 18);
  EXPECT_EQ(RecordAt(all, 0).type, kText);
  EXPECT_EQ(RecordAt(all, 0).id, 3);
  EXPECT_EQ(RecordAt(all, 0).dataSize, 2);
  EXPECT_EQ(RecordAt(all, 0).offset, 5696);
  EXPECT_EQ(RecordAt(all, 0).time, kTestTime);
  EXPECT_EQ(RecordAt(all, 2).type, kLong);
  TbxHandleDispose(all);

  int32_t used = 0, overhead = 0, physical = 0;
  ASSERT_TRUE(PseudoGetSpaceInfo(again, &used, &overhead, &physical));
  EXPECT_EQ(used, (10 + 8) + (12 + 8) + (9 + 8));
  EXPECT_EQ(overhead, PseudoFindFileByRef(again)->mapSize() + 552);
  EXPECT_EQ(physical, int32_t(ReadBytes("List.QzB").size()));
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr));
  TbxHandle dups = PseudoFindDuplicateIDs(again, nullptr, nullptr);
  EXPECT_EQ(TbxHandleGetSize(dups), 0);
  TbxHandleDispose(dups);
  PseudoCloseResFile(again, false);
}

int32_t StopAtTwo(int32_t step, int32_t, void*) { return step == 2 ? 1 : 0; }

TEST_F(PseudoManagerTest, ChecksFindDuplicatesAndDoubleClaims) {
  MakeFile("Dup.QzB", {{1, "first"}, {2, "second, longer"}});
  std::vector<uint8_t> b = ReadBytes("Dup.QzB");
  const size_t entry2 = 4672 + 8 + 20;
  PutLE16(b, entry2 + 14, 1);  // the second entry now has id 1 too
  WriteBytes("Dup.QzB", b);
  int16_t ref = Open("Dup.QzB", true);
  TbxHandle dups = PseudoFindDuplicateIDs(ref, nullptr, nullptr);
  ASSERT_EQ(TbxHandleGetSize(dups), 18);
  EXPECT_EQ(RecordAt(dups, 0).id, 1);
  EXPECT_EQ(RecordAt(dups, 0).dataSize, 14) << "the later entry's size";
  EXPECT_EQ(RecordAt(dups, 0).offset, 5696) << "the earlier entry's offset";
  TbxHandleDispose(dups);
  EXPECT_FALSE(PseudoFindDuplicateIDs(ref, StopAtTwo, nullptr));
  EXPECT_EQ(ResErrorCode, kPseudoErrCancelled);
  EXPECT_TRUE(PseudoCheckSpace(nullptr, nullptr));
  PseudoCloseResFile(ref, false);

  PutLE32(b, entry2 + 4, 5696);  // both claim unit 89
  WriteBytes("Dup.QzB", b);
  ref = Open("Dup.QzB", true);
  EXPECT_FALSE(PseudoCheckSpace(nullptr, nullptr));
  EXPECT_EQ(ResErrorCode, kPseudoErrSpaceCheck);
  PseudoCloseResFile(ref, false);
}

TEST_F(PseudoManagerTest, UnwritableMarkAsksWhenTheFileSaysSo) {
  const int16_t ref = Create("Ask.QzB");
  TbxHandle rwdb = TbxHandleNew(4);  // first 32-bit value 0: ask
  PseudoAddResource(rwdb, TbxFourCC("RWDB"), -2);
  PseudoCloseResFile(ref, true);

  static int asked;
  asked = 0;
  PseudoManagerHooks hooks;
  hooks.confirm_open_unmarked = [] {
    ++asked;
    return false;
  };
  SetPseudoManagerHooks(hooks);
  tbx::FailFileWrite(1, kDskFulErr);  // the open mark's write
  EXPECT_EQ(Open("Ask.QzB"), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrCancelled);
  EXPECT_EQ(asked, 1);

  hooks.confirm_open_unmarked = [] {
    ++asked;
    return true;
  };
  SetPseudoManagerHooks(hooks);
  tbx::FailFileWrite(1, kDskFulErr);
  const int16_t opened = Open("Ask.QzB");
  EXPECT_GT(opened, 0);
  EXPECT_EQ(asked, 2);
  PseudoCloseResFile(opened, false);

  // With a write that works, nobody is asked.
  const int16_t plain = Open("Ask.QzB");
  EXPECT_GT(plain, 0);
  EXPECT_EQ(asked, 2);
  PseudoCloseResFile(plain, false);

  // With nobody installed to ask, the question cannot be answered: the open
  // is cancelled rather than going on without the mark.
  SetPseudoManagerHooks(PseudoManagerHooks{});
  tbx::FailFileWrite(1, kDskFulErr);
  EXPECT_EQ(Open("Ask.QzB"), 0);
  EXPECT_EQ(ResErrorCode, kPseudoErrCancelled);
}

TEST_F(PseudoManagerTest, WriteMapAndWriteChangedResources) {
  const int16_t ref = Create("Map.QzB");
  PseudoAddResource(NewData("via map"), kText, 1);
  EXPECT_EQ(PseudoWriteChangedResources(ref), kNoErr);
  EXPECT_EQ(PseudoWriteMap(ref), kNoErr);
  PseudoCloseResFile(ref, false);
  const int16_t again = Open("Map.QzB");
  EXPECT_EQ(DataOf(PseudoGet1Resource(kText, 1)), "via map");
  PseudoCloseResFile(again, false);
}

}  // namespace
