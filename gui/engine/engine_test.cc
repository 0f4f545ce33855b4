// The engine: the host's settings and queries through a scripted host, the
// design resource file's requests, the value conversions into and out of
// the language's cells, and the framework start making the engine.
#include "gui/engine/vengine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "gui/engine/design_res_file.h"
#include "gui/engine/pict_data.h"
#include "gui/frames/vview.h"
#include "gui/frames/vwindow.h"
#include "kernel/files/vfolder.h"
#include "gui/menus/menus_module.h"
#include "gui/start/gui_start.h"
#include "kernel/containers/memory_mgr.h"
#include "kernel/files/framework_start.h"
#include "kernel/files/resource_file.h"
#include "kernel/values/varray_value.h"
#include "kernel/values/vstring.h"
#include "language/values/value_cell.h"
#include "platform/tbx_memory.h"

namespace {

// A scripted host: records every request and answers through a routine the
// test sets (none: the host answers nothing, result -1).
struct Request {
  int16_t service;
  PluginParamBlock block;
};
std::vector<Request> gRequests;
void (*gAnswer)(int16_t, PluginParamBlock*) = nullptr;

void Host(int16_t service, PluginParamBlock* block) {
  gRequests.push_back({service, *block});  // as sent
  if (gAnswer != nullptr) {
    gAnswer(service, block);
  } else {
    block->result = -1;
  }
}

int Count(int16_t service) {
  int n = 0;
  for (const Request& r : gRequests) n += r.service == service;
  return n;
}

void PutPString(uint8_t* field, const char* text) {
  field[0] = uint8_t(std::strlen(text));
  std::memcpy(field + 1, text, field[0]);
}

std::string Text(const VString& s) {
  char buffer[256];
  s.ToCString(buffer, sizeof buffer, kEncodingMacRoman);
  return buffer;
}

// A host with a structure file open (references 7 and 8) that hands out one
// resource handle per get and answers the settings.
TbxHandle gResource;
void StructureHost(int16_t service, PluginParamBlock* block) {
  block->result = 0;
  switch (service) {
    case kEngineHostSettings:
      block->pointer = 1u << 30;
      block->paramA = int32_t((1u << 27) | (1u << 26) | (1u << 25));
      block->paramB = 77;
      block->longOut = -1;
      PutPString(block->text, "first");
      PutPString(block->name, "second");
      break;
    case kDesignReferences:
      block->number = 7;
      block->subNumber = 8;
      break;
    case kDesignGet: block->pointer = gResource.id; break;
    case kDesignUseFile:
      block->number = 3;  // the file that was current
      break;
    default: break;
  }
}

class EngineTest : public testing::Test {
 protected:
  void SetUp() override {
    madeMgr_ = gMemoryMgr == nullptr && CreateGlobalMemoryMgr();
    gRequests.clear();
    gAnswer = nullptr;
  }
  void TearDown() override {
    gAnswer = nullptr;
    if (madeMgr_) DeleteGlobalMemoryMgr();
  }
  bool madeMgr_ = false;
};

TEST_F(EngineTest, TheHostsSettingsAreReadAtConstruction) {
  gAnswer = StructureHost;
  VEngine engine(Host);
  EXPECT_EQ(Count(kEngineHostSettings), 1);
  EXPECT_TRUE(engine.GetFlagA());
  EXPECT_FALSE(engine.GetFlagB());
  EXPECT_TRUE(engine.KeepsUndefinedCells());
  EXPECT_TRUE(engine.GetFlagD());
  EXPECT_TRUE(engine.GetFlagE());
  EXPECT_EQ(engine.GetHostValue(), 77);
  EXPECT_EQ(Text(engine.GetHostText1()), "first");
  EXPECT_EQ(Text(engine.GetHostText2()), "second");
  ASSERT_NE(engine.GetAppResourceFile(), nullptr);
  EXPECT_FALSE(engine.GetAppResourceFile()->OwnsFile());
  EXPECT_EQ(gCurrentAppResFile, engine.GetAppResourceFile());
  ASSERT_NE(engine.GetDesignResFile(), nullptr);
  EXPECT_EQ(engine.GetDesignResFile()->GetHostRef(), 7);
  EXPECT_TRUE(engine.GetDesignResFile()->IsOpen());
  ASSERT_NE(engine.GetOpenDialogs(), nullptr);
  EXPECT_EQ(engine.GetOpenDialogs()->GetCount(), 0);
}

TEST_F(EngineTest, AHostThatAnswersNothingLeavesEveryAnswerAtNone) {
  VEngine engine(Host);
  EXPECT_FALSE(engine.KeepsUndefinedCells());
  EXPECT_EQ(engine.GetAppResourceFile()->GetRefNum(), -1);
  VDesignResFile* design = engine.GetDesignResFile();
  EXPECT_FALSE(design->IsOpen());
  gRequests.clear();
  EXPECT_FALSE(design->GetResource(TbxFourCC("TEXT"), 128, nullptr));
  EXPECT_EQ(design->AddResourceData(TbxFourCC("TEXT"), 128, nullptr, "ab", 2), -1);
  EXPECT_EQ(design->GetTypes(), nullptr);
  EXPECT_EQ(design->Update(), kResourceFileNotOpen);
  EXPECT_TRUE(gRequests.empty());  // without a host file nothing is asked
  EXPECT_EQ(engine.GetCurrentProcess(), 0);
  EXPECT_EQ(engine.GetFrontProcess(), 0);
  VText out;
  EXPECT_FALSE(engine.RealToText(1.5, VText(), &out));
  VEngine without(nullptr);
  EXPECT_EQ(without.GetAppResourceFile()->GetRefNum(), -1);
  EXPECT_EQ(without.TextToTime(VText()), 0);
}

TEST_F(EngineTest, QueriesFillTheFieldsTheirServicesRead) {
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    block->result = 0;
    if (service == kEngineCurrentProcess) block->paramA = 12;
    if (service == kEngineAppearanceIndex) block->paramA = 3;
    if (service == kEngineTextToTime) block->longOut = 3600 * block->name[0];
  };
  VEngine engine(Host);
  gRequests.clear();
  engine.Yield(0);
  engine.Yield(3);
  EXPECT_EQ(Count(kEngineYield), 1);
  EXPECT_EQ(Count(kEngineYieldIfDue), 3);
  engine.SetHostMode(-2);
  EXPECT_EQ(+gRequests.back().block.paramA, -2);  // sign-extended
  engine.SetWindowActive(0x1234, true);
  EXPECT_EQ(gRequests.back().service, kEngineWindowActive);
  EXPECT_EQ(+gRequests.back().block.pointer, 0x1234u);
  EXPECT_EQ(+gRequests.back().block.flagA, 1);
  EXPECT_EQ(engine.GetCurrentProcess(), 12);
  EXPECT_EQ(engine.GetAppearanceIndex(), 3);
  VText twoChars;
  twoChars.AppendCString("ab", kEncodingMacRoman);
  EXPECT_EQ(engine.TextToTime(twoChars), 7200);
  EXPECT_EQ(+gRequests.back().block.paramA, 11);
}

// Buffers the host is pointed at travel as handle ids: the host writes the
// folder's path and the event into them, and reads the tip's rectangle.
TEST_F(EngineTest, TheHostFillsTheBuffersItIsHanded) {
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    block->result = 0;
    if (service == kEngineHostFolder && block->paramD == 260) {
      const TbxHandle buffer{uint32_t(block->paramC)};
      TbxHandleLock(buffer);
      std::strcpy(static_cast<char*>(TbxHandleDeref(buffer)), "/qz/host folder");
      TbxHandleUnlock(buffer);
    }
    if (service == kEngineNextEvent) {
      const TbxHandle record{block->pointer};
      TbxHandleLock(record);
      static_cast<TbxEvent*>(TbxHandleDeref(record))->what = 3;
      TbxHandleUnlock(record);
      block->paramD = 1;
    }
    if (service == kEngineShowTip) {
      TbxRect area{};
      const TbxHandle rect{uint32_t(block->paramA)};
      TbxHandleLock(rect);
      std::memcpy(&area, TbxHandleDeref(rect), sizeof area);
      TbxHandleUnlock(rect);
      block->longOut = area.right - area.left;
    }
  };
  VEngine engine(Host);
  VFolder* folder = engine.GetHostFolder();
  ASSERT_NE(folder, nullptr);
  VText path;
  folder->GetPath(&path);
  EXPECT_NE(Text(path).find("/qz/host folder"), std::string::npos) << Text(path);
  delete folder;
  TbxEvent event{};
  int64_t handles = tbx::LiveHandleCount();
  EXPECT_TRUE(engine.GetNextEvent(-1, &event, 0));
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
  EXPECT_EQ(event.what, 3);
  EXPECT_EQ(+gRequests.back().block.paramA, -1);
  VView parent(nullptr);
  const VRect rect(5, 6, 70, 20);
  VFrame frame(&parent, &rect);
  const VPoint point{3, 4};
  VText tip;
  tip.AppendCString("tip", kEncodingMacRoman);
  handles = tbx::LiveHandleCount();
  engine.ShowTip(tip, &frame, &point);
  EXPECT_EQ(+gRequests.back().block.paramB, int32_t(TbxFourCC("WHER")));
  EXPECT_EQ(+gRequests.back().block.paramC, 5 + 3);
  EXPECT_EQ(gRequests.back().block.name[0], 3);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);  // every buffer freed
  gAnswer = nullptr;
  EXPECT_EQ(engine.GetHostFolder(), nullptr);
  EXPECT_FALSE(engine.GetNextEvent(-1, &event, 0));
}

// The posted event reaches the host as a copy in a handle it can read during
// the call, with the process; the copy is gone after it.
TbxEvent gPosted;
int32_t gPostedTo = 0;
TEST_F(EngineTest, APostedEventReachesTheHostAsACopyFreedAfterTheCall) {
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    block->result = 0;
    if (service != kEnginePostEvent) return;
    const TbxHandle record{block->pointer};
    ASSERT_GE(TbxHandleGetSize(record), int32_t(sizeof gPosted));
    TbxHandleLock(record);
    std::memcpy(&gPosted, TbxHandleDeref(record), sizeof gPosted);
    TbxHandleUnlock(record);
    gPostedTo = block->paramA;
  };
  VEngine engine(Host);
  TbxEvent event{};
  event.what = 3;
  event.message = 0x41;
  event.modifiers = 0x100;
  const int64_t handles = tbx::LiveHandleCount();
  engine.PostEvent(event, 7);
  EXPECT_EQ(gRequests.back().service, kEnginePostEvent);
  EXPECT_EQ(+gPosted.what, 3);
  EXPECT_EQ(+gPosted.message, 0x41u);
  EXPECT_EQ(+gPosted.modifiers, 0x100);
  EXPECT_EQ(gPostedTo, 7);
  EXPECT_EQ(tbx::LiveHandleCount(), handles);
}

// The special folder is made from the path the host answers beside its
// object; every other answer gives none.
struct FolderAnswer {
  int16_t result;
  uint32_t object;
  const char* path;
  bool made;
};
FolderAnswer gFolderAnswer;
TEST_F(EngineTest, ASpecialFolderIsMadeOnlyFromAnAnsweredObjectAndPath) {
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    block->result = 0;
    if (service != kEngineSpecialFolder) return;
    block->result = gFolderAnswer.result;
    block->pointer = gFolderAnswer.object;
    PutPString(block->text, gFolderAnswer.path);
  };
  VEngine engine(Host);
  const FolderAnswer cases[] = {
      {0, 9, "/qz/base/Extras", true},
      {0, 0, "/qz/base/Extras", false},   // no folder object: none
      {0, 9, "", false},                  // an object without a path
      {-1, 9, "/qz/base/Extras", false},  // not served
  };
  for (const FolderAnswer& c : cases) {
    gFolderAnswer = c;
    VFolder* folder = engine.GetSpecialFolder(24, true);
    EXPECT_EQ(+gRequests.back().block.paramA, 24);
    EXPECT_EQ(+gRequests.back().block.paramB, 1);
    ASSERT_EQ(folder != nullptr, c.made) << c.path << " " << c.object;
    if (folder == nullptr) continue;
    VText path;
    folder->GetPath(&path);
    EXPECT_EQ(Text(path), "/qz/base/Extras");
    delete folder;
  }
  gFolderAnswer = cases[0];
  VFolder* kept = engine.GetSpecialFolder(3, false);
  EXPECT_EQ(+gRequests.back().block.paramB, 0);
  delete kept;
}

TEST_F(EngineTest, NoSpellingLibraryIsAskedForOrAnswered) {
  gAnswer = StructureHost;
  VEngine engine(Host);
  gRequests.clear();
  int32_t language = 3;
  VLibrary* library = reinterpret_cast<VLibrary*>(&language);
  int32_t session = 5;
  int16_t count = 6;
  EXPECT_FALSE(engine.GetSpellingLibrary(&language, &library, &session, &count));
  EXPECT_EQ(library, nullptr);
  EXPECT_EQ(session, 0);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(language, 3);
  EXPECT_TRUE(gRequests.empty());
}

// The keyboard-mapping record goes through the host's keyboard services
// (-598, -599): without a host entry none is made and nothing is freed.
TEST_F(EngineTest, TheKeyboardRecordWithoutAHostIsNone) {
  gAnswer = StructureHost;
  VEngine engine(Host);
  TbxHandle record = TbxHandleNew(4);
  const TbxHandle kept = record;
  EXPECT_EQ(engine.GetKeyboardSettingsEx(&record), -1);
  EXPECT_FALSE(record);
  EXPECT_EQ(engine.GetKeyboardSettingsEx(nullptr), -1);
  EXPECT_EQ(engine.ReleaseKeyboardSettings(TbxHandle{}), 0);
  TbxHandleDispose(kept);
}

TEST_F(EngineTest, RestoreFileSendsOnlyWhatUseFileSaved) {
  gAnswer = StructureHost;
  VEngine engine(Host);
  VDesignResFile* design = engine.GetDesignResFile();
  gRequests.clear();
  design->EndUse();  // empty stack
  EXPECT_TRUE(gRequests.empty());
  design->BeginUse();
  ASSERT_EQ(Count(kDesignUseFile), 1);
  EXPECT_EQ(+gRequests.back().block.number, 7);
  design->EndUse();
  ASSERT_EQ(Count(kDesignUseFile), 2);
  EXPECT_EQ(+gRequests.back().block.number, 3);
  design->EndUse();
  EXPECT_EQ(Count(kDesignUseFile), 2);
}

TEST_F(EngineTest, AHandleHandedOutIsTrackedOnceAndTheHostToldOnRelease) {
  gAnswer = StructureHost;
  gResource = TbxHandleNew(4);
  VEngine engine(Host);
  VDesignResFile* design = engine.GetDesignResFile();
  EXPECT_EQ(design->GetResource(TbxFourCC("TEXT"), -3, nullptr), gResource);
  EXPECT_EQ(+gRequests.back().block.paramB, -3);  // the id sign-extended
  EXPECT_EQ(+gRequests.back().block.number, 7);   // on the host file
  EXPECT_EQ(design->GetResource(TbxFourCC("TEXT"), -3, nullptr), gResource);
  EXPECT_TRUE(design->IsTracked(gResource));
  gRequests.clear();
  design->ReleaseHandle(gResource);
  ASSERT_EQ(gRequests.size(), 2u);
  EXPECT_EQ(gRequests[0].service, kDesignReleaseTracked);
  EXPECT_EQ(gRequests[1].service, kDesignPurgeable);
  EXPECT_FALSE(design->IsTracked(gResource));
  gRequests.clear();
  design->ReleaseHandle(gResource);  // no longer tracked: only the release
  ASSERT_EQ(gRequests.size(), 1u);
  EXPECT_EQ(gRequests[0].service, kDesignPurgeable);
  // Asked with the loaded flag, a handle the host says was loaded is not
  // tracked.
  gAnswer = [](int16_t service, PluginParamBlock* block) {
    StructureHost(service, block);
    if (service == kDesignGet) block->flagA = 1;
  };
  bool loaded = false;
  EXPECT_EQ(design->GetResource(TbxFourCC("TEXT"), 5, &loaded), gResource);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(design->IsTracked(gResource));
  TbxHandleDispose(gResource);
}

// ---- value conversions ----

TEST_F(EngineTest, TextToCellHandleKeepsAtMost31999Characters) {
  for (const int32_t n : {20000, 40000}) {
    VText text;
    for (int32_t i = 0; i < n; ++i) text.AppendChar('x', kEncodingMacRoman);
    int16_t length = 0;
    TbxHandle handle{};
    ASSERT_TRUE(VEngine::TextToCellHandle(text, &length, &handle));
    EXPECT_EQ(length, std::min(n, 31999));
    EXPECT_EQ(TbxHandleGetSize(handle), std::min(n, 31999));
    TbxHandleDispose(handle);
  }
  VText text;
  text.AppendCString("abcdef", kEncodingMacRoman);
  int16_t length = 0;
  TbxHandle handle{};
  ASSERT_TRUE(VEngine::TextToCellHandle(text, &length, &handle));
  // A short text reuses the handle and shrinks it.
  VText shortText;
  shortText.AppendCString("abc", kEncodingMacRoman);
  const TbxHandle same = handle;
  ASSERT_TRUE(VEngine::TextToCellHandle(shortText, &length, &handle));
  EXPECT_EQ(handle, same);
  EXPECT_EQ(length, 3);
  EXPECT_EQ(TbxHandleGetSize(handle), 3);
  TbxHandleDispose(handle);
}

TEST_F(EngineTest, AStringIntoAnUndefinedCellFollowsKeepUndefined) {
  VEngine engine(nullptr);
  VText text;
  text.AppendCString("hello", kEncodingMacRoman);
  ValueCell cell{};
  engine.ValueToCell(text, &cell);
  ASSERT_EQ(cell.type, kValText);
  EXPECT_EQ(CellTextLength(cell), 5);
  ASSERT_TRUE(CellTextHandle(cell));
  unsigned char back[256];
  ValueGetStr255(&cell, back);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(back + 1), back[0]), "hello");
  ValueClear(&cell);

  engine.SetKeepUndefinedCells(true);
  ValueCell kept{};
  engine.ValueToCell(text, &kept);
  EXPECT_EQ(kept.type, kValUndefined);
  EXPECT_FALSE(CellTextHandle(kept));
}

TEST_F(EngineTest, ANineElementBooleanArrayTakesTwoBytes) {
  VEngine engine(nullptr);
  VArrayBoolean flags(9);
  flags.FromBoolean(true, 8);
  flags.FromBoolean(true, 1);
  ValueCell cell{};
  engine.ValueToCell(flags, &cell);
  ASSERT_EQ(cell.type, kValBooleanArray);
  EXPECT_EQ(CellCount(cell), 9);
  const TbxHandle storage = CellStorage(cell);
  ASSERT_EQ(TbxHandleGetSize(storage), 2);
  TbxHandleLock(storage);
  const auto* bytes = static_cast<const uint8_t*>(TbxHandleDeref(storage));
  EXPECT_EQ(bytes[0], 0x02);  // element 1
  EXPECT_EQ(bytes[1], 0x01);  // element 8 in bit 0 of the second byte
  TbxHandleUnlock(storage);
  VValue* back = engine.ValueFromCell(&cell, false, false);
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetValueKind(), kValueKindArrayBoolean);
  for (int32_t i = 1; i <= 9; ++i) EXPECT_EQ(back->GetBoolean(i), i == 1 || i == 8) << i;
  delete back;
  ValueClear(&cell);
}

// Each value into an undefined cell and back gives the same value.
TEST_F(EngineTest, ValuesComeBackFromTheirCells) {
  VEngine engine(nullptr);
  VText text;
  text.AppendCString("caf\x8e", kEncodingMacRoman);
  VArrayLong longs(3);
  longs.FromLong(-5, 1);
  longs.FromLong(70000, 3);
  longs.SetCurrent(2);
  VArrayReal reals(2);
  reals.FromReal(2.5, 2);
  VArrayWord words(2);
  words.FromWord(-7, 1);
  VArrayString texts(3);
  texts.FromString(&text, 1);
  texts.FromString(&text, 3);
  VArrayDate dates(1);
  dates.FromDate(DateRec{29, 12, 2026}, 1);
  const VReal real(-1.25);
  const VLong number(123456);
  const VWord word(-12);
  const VBoolean flag(true);
  const VDate date(DateRec{1, 2, 2003});
  const VHour hour(3661);
  struct Case {
    const VValue* value;
    uint8_t cellType;
  };
  const Case cases[] = {
      {&real, kValReal},          {&number, kValLong},     {&word, kValInteger},
      {&flag, kValBoolean},       {&date, kValDate},       {&hour, kValTime},
      {&text, kValText},          {&longs, kValLongArray}, {&reals, kValRealArray},
      {&words, kValIntegerArray}, {&texts, kValTextArray},
  };
  for (const Case& c : cases) {
    ValueCell cell{};
    engine.ValueToCell(*c.value, &cell);
    ASSERT_EQ(cell.type, c.cellType) << int(c.value->GetValueKind());
    VValue* back = engine.ValueFromCell(&cell, true, false);
    ASSERT_NE(back, nullptr) << int(c.cellType);
    const int32_t count =
        c.value->IsArray() ? static_cast<const VArrayValue*>(c.value)->GetCount() : 0;
    if (count == 0) {
      EXPECT_EQ(back->CompareTo(c.value), 0) << int(c.cellType);
    } else {
      ASSERT_EQ(static_cast<VArrayValue*>(back)->GetCount(), count) << int(c.cellType);
      EXPECT_EQ(static_cast<VArrayValue*>(back)->GetCurrent(),
                static_cast<const VArrayValue*>(c.value)->GetCurrent());
      for (int32_t i = 1; i <= count; ++i) {
        VText a, b;
        c.value->GetString(&a, nullptr, i);
        back->GetString(&b, nullptr, i);
        EXPECT_EQ(Text(a), Text(b)) << int(c.cellType) << " element " << i;
      }
    }
    delete back;
    ValueClear(&cell);
  }
  // A date array has a cell type but nothing is stored into it.
  ValueCell cell{};
  engine.ValueToCell(dates, &cell);
  EXPECT_EQ(cell.type, kValDateArray);
  EXPECT_FALSE(CellStorage(cell));
}

// A conversion that cannot have its memory leaves the cell as it was, and
// no conversion leaves a handle behind.
TEST_F(EngineTest, AFailedAllocationLeavesTheCellAsItWas) {
  VEngine engine(nullptr);
  VText a;
  a.AppendCString("first", kEncodingMacRoman);
  VArrayString two(2), five(5);
  two.FromString(&a, 1);
  for (int32_t i = 1; i <= 5; ++i) five.FromString(&a, i);
  const int64_t handlesBefore = tbx::LiveHandleCount();
  ValueCell cell{};
  engine.ValueToCell(two, &cell);
  ASSERT_EQ(CellCount(cell), 2);
  for (int64_t n = 1; n <= 3; ++n) {
    tbx::FailAllocation(n, true);
    engine.ValueToCell(five, &cell);
    tbx::ResetMemoryControls();
    if (CellCount(cell) != 2) break;  // this much memory was enough
    VValue* back = engine.ValueFromCell(&cell, false, false);
    ASSERT_NE(back, nullptr);
    VText first;
    back->GetString(&first, nullptr, 1);
    EXPECT_EQ(Text(first), "first") << "failing allocation " << n;
    delete back;
  }
  ValueClear(&cell);
  EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore);
  VPictData picture(reinterpret_cast<const uint8_t*>("PICT"), 4);
  tbx::FailAllocation(1, true);
  EXPECT_FALSE(ImageDataToPictHandle(&picture, false));
  tbx::ResetMemoryControls();
  EXPECT_EQ(picture.GetDataSize(), 4);  // the value keeps its picture
  EXPECT_EQ(tbx::LiveHandleCount(), handlesBefore + 1);
}

TEST_F(EngineTest, TakeHandlesEmptiesTheCellAndPicturesLoseTheirTrailer) {
  VEngine engine(nullptr);
  const uint8_t bytes[] = {1, 2, 3, 4};
  VPictData picture(bytes, 4);
  ValueCell cell{};
  engine.SingleToCell(picture, &cell);
  ASSERT_EQ(cell.type, kValPicture);
  EXPECT_EQ(CellDataSize(cell), 10);
  VValue* back = engine.ValueFromCell(&cell, true, false);
  auto* data = dynamic_cast<VPictData*>(back);
  ASSERT_NE(data, nullptr);
  EXPECT_EQ(data->GetDataSize(), 4);
  EXPECT_FALSE(CellDataHandle(cell));
  delete back;
  // An empty BLOB cell gives no value; an unknown type neither.
  ValueCell blob{};
  blob.type = kValBlob;
  EXPECT_EQ(engine.ValueFromCell(&blob, false, false), nullptr);
  ValueCell other{};
  other.type = kValWide;
  EXPECT_EQ(engine.ValueFromCell(&other, false, false), nullptr);
}

TEST_F(EngineTest, SingleToCellStoresByKind) {
  VEngine engine(nullptr);
  VText text;
  text.AppendCString("abc", kEncodingMacRoman);
  ValueCell cell{};
  engine.SingleToCell(text, &cell);
  EXPECT_EQ(cell.type, kValFixedString);
  EXPECT_EQ(CellCapacity(cell), 255);
  EXPECT_EQ(CellFixedString(cell)[0], 3);
  engine.SingleToCell(VWord(-4), &cell);
  EXPECT_EQ(cell.type, kValLong);
  EXPECT_EQ(CellLong(cell), -4);
  engine.SingleToCell(VEmpty(), &cell);
  EXPECT_EQ(cell.type, kValUndefined);
}

// ---- the framework start ----

TEST_F(EngineTest, TheFrameworkStartMakesTheEngineWithTheHostEntry) {
  if (madeMgr_) {
    DeleteGlobalMemoryMgr();
    madeMgr_ = false;
  }
  InstallGuiServices();
  gAnswer = StructureHost;
  VFrameworkInit(Host, 1033);
  ASSERT_NE(gEngine, nullptr);
  EXPECT_EQ(gEngine->GetHostEntry(), &Host);
  EXPECT_EQ(gEngine->GetDesignResFile()->GetHostRef(), 7);
  EXPECT_TRUE(MenusModuleStarted());
  // A window made while it runs tells the host whether it takes the focus,
  // and resets the host's style.
  gRequests.clear();
  {
    VWindow window(nullptr, kWindowFloating, false, false, false);
    ASSERT_GE(gRequests.size(), 3u);
    EXPECT_EQ(gRequests[0].service, kEngineHostMode);
    EXPECT_EQ(+gRequests[0].block.paramA, 2);
    EXPECT_EQ(Count(kEngineWindowActive), window.GetPort() != 0 ? 1 : 0);
    EXPECT_EQ(gRequests.back().service, kEngineHostMode);
    EXPECT_EQ(+gRequests.back().block.paramA, 0);
    window.SetFocusable(!window.IsFocusable());
    EXPECT_EQ(Count(kEngineWindowActive), window.GetPort() != 0 ? 2 : 0);
  }
  VFrameworkExit();
  EXPECT_EQ(gEngine, nullptr);
  EXPECT_FALSE(MenusModuleStarted());
  RemoveGuiServices();
}

}  // namespace
