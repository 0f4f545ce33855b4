#include "maintenance/open/open_data_file.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "engine/context/engine_services.h"
#include "engine/context/lock_areas.h"
#include "engine/datafile/table_list.h"
#include "maintenance/convert/convert_data_file.h"
#include "maintenance/open/data_layout.h"
#include "maintenance/open/data_pairing.h"
#include "maintenance/open/data_paths.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "kernel/values/vstring_kinds.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/file_io.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

OpenDataFileHooks gHooks;
std::vector<int32_t> gMissing;

constexpr TbxResType kSortSetting = TbxFourCC("TRI2");  // -3: the data side's set id
constexpr TbxResType kNoReindexQuestion = TbxFourCC("BROM");
constexpr int16_t kDefaultSortSet = 0x4444;
constexpr int32_t kSortSetAt = 12;  // 16-bit in the table header block

std::string Message(int16_t list, int16_t item) {
  TbxStr255 text{};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

std::string PText(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

int16_t Finish(int16_t code) {
  LastOSError = code;
  return code;
}

int16_t CloseAndFinish(int16_t code) {
  CloseDataFile();
  return Finish(code);
}

// The opening's end when memory ran short: nothing of the file is kept.
int16_t CloseForMemory() {
  DisposeDataPrefs();
  return CloseAndFinish(kMemFullErr);
}

// The further segments' locks (the first segment's is the data file's, held
// since it opened): 0, or the code with the locked segment in
// gDatabaseFiles.inUseFile.
int16_t LockFurtherSegments() {
  for (size_t i = 1; i < gDataFile.segments.size(); ++i) {
    const SegmentRecord& s = gDataFile.segments[i];
    if (s.ref <= 0) continue;
    if (const OSErr err = TbxFileLock(s.ref); err != kNoErr) {
      if (err == kFBsyErr) gDatabaseFiles.inUseFile = s.fileSpec;
      return err;
    }
  }
  return 0;
}

bool DataFileIsOpen() { return !gDataFile.segments.empty() && gDataFile.segments[0].ref > 0; }

// A 16-bit pseudo-random number (multiplicative congruential generator).
int16_t Random16() {
  static uint32_t seed = 1;
  seed = uint32_t((uint64_t(seed) * 16807u) % 2147483647u);
  return int16_t(seed & 0xffff);
}

int16_t CurrentSortSet() {
  const int16_t set = ResGetShort(kSortSetting, -3, kDefaultSortSet);
  return set == -1 ? kDefaultSortSet : set;
}

// The re-index question when no routine is installed: asked when the indexes
// were built with another sort table set or another comparison setting; a
// data file without indexes just takes the current set.
int16_t BuiltInReindexQuestion() {
  if (!gDataFile.tableBlock.id) return 0;
  TbxHandle noQuestion;
  if (ResGetCopy(kNoReindexQuestion, 128, &noQuestion, false) == 0) {
    TbxHandleDispose(noQuestion);
    return 0;
  }
  const int16_t current = CurrentSortSet();
  auto* block = static_cast<uint8_t*>(TbxHandleDeref(gDataFile.tableBlock));
  int16_t built;
  std::memcpy(&built, block + kSortSetAt, 2);
  if (built == current && !gDatabaseFiles.comparisonChanged) return 0;
  if (gDataFile.indexCount > 0)
    return Questions().Confirm(QuestionKind::kReindex, "RIndex") ? 2 : 1;
  std::memcpy(block + kSortSetAt, &current, 2);
  DataHeaderWrite();
  return 0;
}

// Writes the header at offset 0 in the file's byte order.
int16_t WriteHeaderInFileOrder() {
  const int16_t ref = gDataFile.segments[0].ref;
  OSErr err = TbxFileSetPos(ref, kTbxFromStart, 0);
  if (err == kNoErr) err = FileWriteHeader64(gDataFile.header, ref, gDataFile.native);
  return err;
}

// A one-entry segment table describing the data file itself, for a data
// file whose header could not be read.
void MakeOwnSegmentTable(const TbxFileSpec& fileSpec) {
  const int16_t ref = gDataFile.segments[0].ref;
  gDataFile.segments.assign(1, SegmentRecord{});
  SegmentRecord& s = gDataFile.segments[0];
  s.ref = ref;
  s.open = 1;
  s.fileSpec = fileSpec;
  s.blockSize = 64;
  s.shift = 6;
  s.size = -1;
  char path[kFileSpecPathChars];
  FileSpecToPath(fileSpec, path);
  const size_t length = std::min<size_t>(std::strlen(path), 255);
  s.name[0] = uint8_t(length);
  std::memcpy(s.name + 1, path, length);
  s.readOnly = DataFileWriteTest(ref) ? 1 : 0;
}

// The table entries of the table header block read (host order), or none.
std::vector<DataTableEntry> TableEntriesRead() {
  std::vector<DataTableEntry> out;
  if (!gDataFile.tableBlock.id) return out;
  const int32_t size = TbxHandleGetSize(gDataFile.tableBlock);
  if (size < kTableBlockHeadBytes) return out;
  const auto* b = static_cast<const uint8_t*>(TbxHandleDeref(gDataFile.tableBlock));
  int16_t count = 0;
  std::memcpy(&count, b, 2);
  for (int32_t t = 0; t < count && kTableBlockHeadBytes + kDataTableEntryBytes * (t + 1) <= size;
       ++t) {
    DataTableEntry e;
    std::memcpy(&e, b + kTableBlockHeadBytes + kDataTableEntryBytes * t, sizeof e);
    out.push_back(e);
  }
  return out;
}

// A new empty header and table header block (in memory) for the structure's
// tables.  Table entries already read (the table block could be read, the
// index descriptors after it not) are kept: their sequence counters (entry
// offset 16) must survive a rebuild, or numbers would be handed out twice.
void BuildEmptyHeader() {
  const std::vector<DataTableEntry> kept = TableEntriesRead();
  DataFileHeader h;
  h.mark = -1;
  h.flushState = 0;
  h.stateWord = -1;
  h.tableBlock = -1;
  h.segmentCount = int32_t(gDataFile.segments.size());
  h.segmentTable = -1;
  h.layoutWord = 1;
  h.version = kDataLayoutVersion;
  h.xmlLength = 0;
  h.xmlAddress = -1;
  gDataFile.header = h;

  const int16_t tables = EngineTableCount() > 0 ? EngineTableCount() : 0;
  if (gDataFile.tableBlock.id) TbxHandleDispose(gDataFile.tableBlock);
  if (gDataFile.indexDescriptors.id) TbxHandleDispose(gDataFile.indexDescriptors);
  gDataFile.tableBlock = TbxHandle{};
  gDataFile.indexDescriptors = TbxHandle{};
  gDataFile.indexCount = 0;
  const int32_t bytes = kTableBlockHeadBytes + kDataTableEntryBytes * tables;
  TbxHandle block = TbxHandleNew(bytes);
  if (!block.id) return;
  auto* b = static_cast<uint8_t*>(TbxHandleDeref(block));
  std::memset(b, 0, size_t(bytes));
  std::memcpy(b, &tables, 2);
  const DataAddress noIndexes = -1;
  std::memcpy(b + 2, &noIndexes, 4);
  const int32_t stamp = int32_t(int32_t(Random16()) * int32_t(TbxTickCount()));
  std::memcpy(b + 8, &stamp, 4);
  const int16_t set = CurrentSortSet();
  std::memcpy(b + kSortSetAt, &set, 2);
  b[27] = 1;
  for (int16_t t = 0; t < tables; ++t) {
    const DataTableEntry e = size_t(t) < kept.size() ? kept[size_t(t)] : DataTableEntry{};
    std::memcpy(b + kTableBlockHeadBytes + kDataTableEntryBytes * t, &e, sizeof e);
  }
  gDataFile.tableBlock = block;
  EngineSizeLockAreas(tables, 0, int32_t(gDataFile.segments.size()));
}

bool AnySegmentReadOnly() {
  for (const auto& s : gDataFile.segments)
    if (s.readOnly) return true;
  return false;
}

}  // namespace

void SetOpenDataFileHooks(const OpenDataFileHooks& hooks) { gHooks = hooks; }

const std::vector<int32_t>& MissingSegments() { return gMissing; }

bool LocateMissingSegment(int32_t segment, TbxConstPString storedName, TbxFileSpec* replacement) {
  const std::string stored = PText(storedName);
  const TbxFileSpec& data =
      gDataFile.segments.empty() ? gDatabaseFiles.dataSpec : gDataFile.segments[0].fileSpec;
  // With 'TRUC' 129, a segment moved into the data file's folder is found by
  // its name.
  TbxHandle byName;
  const size_t cut = stored.find_last_of(":\\");
  if (cut != std::string::npos && cut + 1 < stored.size() &&
      ResGetCopy(kSegmentByNameType, 129, &byName, false) == 0) {
    TbxHandleDispose(byName);
    const std::string name = stored.substr(cut + 1);
    TbxStr255 pname{};
    pname[0] = uint8_t(std::min<size_t>(name.size(), 255));
    std::memcpy(pname + 1, name.data(), pname[0]);
    TbxFileSpec found;
    if (TbxMakeFileSpec(data.volume, int32_t(data.folder), pname, &found) == kNoErr) {
      *replacement = found;
      return true;
    }
  }
  const std::string message = Message(179, 1) + stored;
  TbxFileSpec chosen;
  if (Questions().Confirm(QuestionKind::kMissingSegment, message) &&
      Questions().ChooseFile(kSegmentFileType, message, &chosen)) {
    *replacement = chosen;
    return true;
  }
  // Given up: the data file is worked on as damaged.
  gMissing.push_back(segment);
  gDatabaseFiles.dataFileUnusable = 1;
  return false;
}

int16_t OpenDataFileRaw(const TbxFileSpec& fileSpec) {
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (err == kPermErr || err == kWrPermErr) err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref);
  // Held until the close, before anything is read or written.
  if (err == kNoErr && (err = TbxFileLock(ref)) != kNoErr) {
    TbxFileClose(ref);
    if (err == kFBsyErr) gDatabaseFiles.inUseFile = fileSpec;
  }
  if (err == kNoErr) {
    gDataFile.segments.assign(1, SegmentRecord{});
    gDataFile.segments[0].ref = ref;
    gDataFile.segments[0].open = 1;
    gDataFile.segments[0].fileSpec = fileSpec;
  }
  LastOSError = err;
  return err;
}

void CloseFirstSegments(int32_t count) {
  for (int32_t i = 0; i < count && size_t(i) < gDataFile.segments.size(); ++i) {
    SegmentRecord& s = gDataFile.segments[size_t(i)];
    if (s.ref > 0) FileCloseChecked(s.ref);
    s.ref = 0;
    s.open = 0;
  }
  CloseDataFile();
}

int16_t OpenDataFile(const TbxFileSpec& fileSpec, int16_t /*flag*/, uint8_t* reindex,
                     void* /*ignored*/) {
  if (reindex) *reindex = 0;
  LastOSError = 0;
  CloseDataFile();
  gDataFile.currentSegment = 0;
  gMissing.clear();
  // A new preferences object: what was loaded belongs to another file.
  NewDataPrefs(true);
  gDatabaseFiles.triedDataSpec = fileSpec;
  if (int16_t err = OpenDataFileRaw(fileSpec); err != 0) return Finish(err);
  gDatabaseFiles.dataSpec = fileSpec;
  uint8_t& unusable = gDatabaseFiles.dataFileUnusable;
  bool segmentsRead = false;

  // A read that failed for want of memory says nothing of the file: the
  // opening fails (-108) rather than working on a whole file as damaged.
  auto judge = [&](int16_t err) {
    if (err != 0 && err != kMemFullErr) unusable = 1;
    return err == kMemFullErr;
  };
  if (judge(ReadDataHeaderBlock())) return CloseForMemory();
  // Layouts 0 to 2 are older ones; any other version than the current one
  // is no layout at all but a damaged header (a changed byte of the order
  // mark reads every field swapped): the file is worked on as damaged, so
  // that it can be repaired, instead of being refused as an older layout.
  const int16_t version = gDataFile.header.version;
  if (!unusable && version != kDataLayoutVersion && (version < 0 || version > 2)) unusable = 1;
  if (!unusable && version != kDataLayoutVersion) {
    // Older layouts are converted in place (after a rollback copy); a
    // refusal leaves the file as it was.
    if (int16_t err = ConvertOlderDataFile(fileSpec); err != 0) return CloseAndFinish(err);
  }
  if (!unusable && gDataFile.header.layoutWord != 1) {
    gDataFile.header.layoutWord = 1;
    if (int16_t err = WriteHeaderInFileOrder(); err != 0) return CloseAndFinish(err);
    if (reindex) *reindex = 1;
  }
  if (!unusable) {
    uint8_t failed = 0, changed = 0;
    int16_t err = OpenDataSegments(fileSpec, true, &failed, &changed);
    if (err != 0 && failed) {
      // A further segment failed and the engine closed every file.
      DisposeDataPrefs();
      return Finish(err);
    }
    if (err == 0) err = LockFurtherSegments();
    if (err == kFBsyErr) return CloseAndFinish(err);
    if (err == kMemFullErr) return CloseForMemory();
    if (err != 0) {
      unusable = 1;
    } else {
      segmentsRead = true;
      if (changed) {
        SaveSegmentTable();
        TbxFlushVolume(0);
      }
    }
  }
  if (!unusable && judge(LoadTableHeaderBlock())) return CloseForMemory();
  if (DataFileConversionPending()) {
    if (unusable) CancelDataFileConversion();
    else if (int16_t err = FinishDataFileConversion(); err != 0) return CloseAndFinish(err);
  }
  if (!unusable && !CheckDataStructurePairing(false)) {
    DisposeDataPrefs();
    return CloseAndFinish(1);
  }
  // Another database's data file is refused like one whose pairing is,
  // before anything is written to it.
  if (!unusable) {
    if (const std::string mismatch = DataFileLayoutMismatch(); !mismatch.empty()) {
      Questions().Alert("The data file \"" + PText(fileSpec.name) +
                        "\" belongs to another database: " + mismatch + ".");
      DisposeDataPrefs();
      return CloseAndFinish(1);
    }
  }
  if (!unusable) {
    const int16_t answer =
        gHooks.reindex_dialog ? gHooks.reindex_dialog() : BuiltInReindexQuestion();
    if (answer == 1) return CloseAndFinish(3);
    if (answer == 2 && reindex) *reindex = 1;
  }
  if (!segmentsRead) {
    // The header could not be used: the user defines the segments of a
    // file that is worked on with a new empty header.
    Questions().Alert(Message(8010, 1));
    MakeOwnSegmentTable(fileSpec);
    const bool defined = gHooks.select_segments
                             ? gHooks.select_segments()
                             : Questions().Confirm(QuestionKind::kSegments, Message(8010, 1));
    if (!defined) return CloseAndFinish(3);
  }
  if (unusable && DataFileIsOpen()) BuildEmptyHeader();
  // The compaction's source is only read: the new data file remembers the
  // structure once it is in place.
  if (!unusable && !UnattendedCompaction()) UpdateStructurePathPref();
  if (ResGetShort(kReadOnlySegmentsType, -1, 1) == 0 && AnySegmentReadOnly()) {
    Questions().Alert(Message(400, 18));
    return CloseAndFinish(3);
  }
  // Worked on with a new empty header: the damage summary says so (records
  // and indexes at level 3), so nothing runs on it as if it were whole.
  gDatabaseFiles.openedDamaged = unusable ? 1 : 0;
  return Finish(0);
}

void RememberDatabaseFiles(bool dataFileToo) {
  // 'DTPT' -1 goes into the structure file, whichever file is current.
  const int16_t previous = PseudoCurResFile();
  if (gDatabaseFiles.structureRef != 0) PseudoSetCurResFile(gDatabaseFiles.structureRef);
  if (gDatabaseFiles.structureSpec.name[0] != 0 && gDatabaseFiles.dataSpec.name[0] != 0 &&
      gHooks.remember_data_path)
    gHooks.remember_data_path(gDatabaseFiles.structureSpec, gDatabaseFiles.dataSpec);
  if (dataFileToo && !gDatabaseFiles.dataFileUnusable) UpdateStructurePathPref();
  if (previous != 0) PseudoSetCurResFile(previous);
  LastOSError = 0;
}

void ForgetDatabaseLocations() {
  if (gHooks.forget_locations) gHooks.forget_locations();
}

int16_t AskForDataFile(TbxFileSpec* fileSpec) {
  TbxFileSpec chosen;
  if (!Questions().ChooseFile(kDataFileType, "", &chosen)) return 1;
  *fileSpec = chosen;
  return 2;
}

namespace {

// Opens and closes the file (reading only when writing is refused): the
// platform code.
OSErr TestOpen(const TbxFileSpec& fileSpec) {
  int16_t ref = 0;
  OSErr err = TbxFileOpenSpec(fileSpec, kTbxReadWritePerm, &ref);
  if (err == kPermErr || err == kWrPermErr) err = TbxFileOpenSpec(fileSpec, kTbxReadPerm, &ref);
  if (err == kNoErr) TbxFileClose(ref);
  return err;
}

int16_t TestAndOpen(const TbxFileSpec& fileSpec, uint8_t* reindex, void* passed) {
  gDatabaseFiles.triedDataSpec = fileSpec;
  if (OSErr err = TestOpen(fileSpec); err != kNoErr) return Finish(err);
  return OpenDataFile(fileSpec, 0, reindex, passed);
}

bool SameFile(const TbxFileSpec& a, const TbxFileSpec& b) {
  std::string pa, pb;
  if (TbxFileSpecToPath(a, &pa) != kNoErr || TbxFileSpecToPath(b, &pb) != kNoErr) return false;
  return pa == pb;
}

bool NotFound(int16_t err) { return err == kFnfErr || err == kNsvErr || err == kDirNFErr; }

}  // namespace

int16_t ChooseAndOpenDataFile(TbxConstPString defaultName, uint8_t* reindex, void* passed,
                              uint8_t* optionOut) {
  if (optionOut) *optionOut = 0;
  if (reindex) *reindex = 0;
  const int16_t previous = TbxResourceFileCurrent();
  if (gDatabaseFiles.structureCompanionRef > 0)
    TbxResourceFileUse(gDatabaseFiles.structureCompanionRef);

  const TbxFileSpec& structure = gDatabaseFiles.structureSpec;
  std::string structurePath;
  TbxFileSpecToPath(structure, &structurePath);
  const std::string folder = structurePath.substr(0, structurePath.rfind('/'));

  TbxFileSpec byDefault;
  const bool haveDefault = defaultName != nullptr && defaultName[0] > 0;
  if (haveDefault)
    TbxMakeFileSpec(structure.volume, int32_t(structure.folder), defaultName, &byDefault);

  // The remembered path, unless it cannot be resolved or names the structure.
  TbxFileSpec candidate = byDefault;
  bool haveName = haveDefault;
  std::string stored;
  if (ReadDataPathUtf8(&stored) == 0) {
    TbxFileSpec resolved;
    const std::string native = NativeFromStoredPath(stored, folder);
    const OSErr err = native.empty() ? OSErr(kBdNamErr) : PathToFileSpec(native.c_str(), &resolved);
    if ((err == kNoErr || err == kFnfErr) && !SameFile(resolved, structure)) {
      candidate = resolved;
      haveName = true;
    }
  }

  int16_t err = 1;
  if (gCommandLine.chosenData.name[0] > 0) {
    const TbxFileSpec chosen = gCommandLine.chosenData;
    gCommandLine.chosenData = TbxFileSpec{};
    err = OpenDataFile(chosen, 0, reindex, passed);
  } else {
    if (haveName) {
      err = TestAndOpen(candidate, reindex, passed);
      if (NotFound(err) && haveDefault) err = TestAndOpen(byDefault, reindex, passed);
    }
    if (err != 0 && err != 3) {
      TbxFileSpec asked;
      if (AskForDataFile(&asked) == 2) err = TestAndOpen(asked, reindex, passed);
      else err = Finish(1);
    }
  }
  if (err == 0 && gHooks.remember_data_path)
    gHooks.remember_data_path(gDatabaseFiles.structureSpec, gDatabaseFiles.dataSpec);
  if (previous > 0) TbxResourceFileUse(previous);
  return Finish(err);
}
