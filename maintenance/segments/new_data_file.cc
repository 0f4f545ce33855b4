// A new data file and its companion (layout in new_data_file.h).
#include "maintenance/segments/new_data_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/datafile/data_file.h"
#include "engine/context/engine_errors.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/registers/companion_files.h"
#include "engine/context/lock_areas.h"
#include "maintenance/segments/data_segments.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/start/command_line.h"
#include "maintenance/ui/questions.h"
#include "platform/file_beside.h"
#include "platform/handle_state_saver.h"
#include "platform/memory_guard.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

int32_t gNewDataFileMode = 0;

namespace {

constexpr int32_t kNewDataBlockSize = 128;
constexpr OSType kDataFileType = TbxFourCC("dat5");
constexpr OSType kDataCreator = TbxFourCC("QzTl");
constexpr int32_t kSortSetOffset = 12;  // in the table header block's head
constexpr TbxResType kSortSettingType = TbxFourCC("TRI2");
constexpr int16_t kDataSortSettingId = -3;
constexpr int16_t kDefaultSortTableSet = 0x4444;
constexpr TbxResType kPairingType = TbxFourCC("WEDD");
constexpr int16_t kPairingId = -1;
constexpr int32_t kLongestNameBeforeSuffix = 247;

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string WithoutExtension(TbxConstPString name) {
  std::string s = Text(name);
  const size_t dot = s.rfind('.');
  if (dot != std::string::npos && dot + 4 >= s.size()) s.resize(dot);
  return s;
}

std::string Lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The test of the current data file: same folder, names equal once the
// extensions are removed (so the companions would be one file too).
bool SameFileWithoutExtension(const TbxFileSpec& a, const TbxFileSpec& b) {
  if (a.name[0] == 0 || b.name[0] == 0) return false;
  return a.volume == b.volume && int32_t(a.folder) == int32_t(b.folder) &&
         Lower(WithoutExtension(a.name)) == Lower(WithoutExtension(b.name));
}

// 1 refused, 0 accepted (the check allocates: a shortage is -108).
int16_t RefusedTarget(const TbxFileSpec& target) {
  if (SameFileWithoutExtension(target, gDatabaseFiles.dataSpec)) return 1;
  if (!gDataFile.segments.empty() &&
      SameFileWithoutExtension(target, gDataFile.segments[0].fileSpec))
    return 1;
  return TargetNamesDatabaseFile(target) ||
         TargetNamesDatabaseFile(ReplaceExtension(target, "QzR"));
}

// Closes the files the segments dialog made for a new data file and deletes
// them: the creation makes them anew beside their names.
void DropDialogFiles(const std::vector<SegmentRecord>& segments) {
  for (const SegmentRecord& s : segments) {
    if (s.ref > 0) TbxFileClose(s.ref);
    if (s.fileSpec.name[0] != 0 && !TargetNamesDatabaseFile(s.fileSpec)) TbxFileDelete(s.fileSpec);
  }
}

// The segments dialog on an empty segment table, files created and one
// segment added at once.  The engine's data file is set aside while it runs
// and comes back as it was.  True when it was accepted with segments, which
// then fill the request.
bool DefineSegments(NewDataFileRequest* request) {
  DataFileState kept = std::move(gDataFile);
  gDataFile = DataFileState{};
  gDataFile.native = kept.native;
  const bool accepted = SelectSegmentsDialog(true, true) && !gDataFile.segments.empty();
  const std::vector<SegmentRecord> made = gDataFile.segments;
  gDataFile = std::move(kept);
  EngineSizeLockAreas(TableBlockCount(), gDataFile.indexCount, int32_t(gDataFile.segments.size()));
  DropDialogFiles(made);
  if (!accepted) return false;
  request->target = made[0].fileSpec;
  request->furtherSegments.clear();
  request->limits.clear();
  for (size_t i = 0; i < made.size(); ++i) {
    if (i > 0) request->furtherSegments.push_back(made[i].fileSpec);
    request->limits.push_back(made[i].maxSize);
  }
  return true;
}

int16_t ChooseName(NewDataFileRequest* request) {
  if (request->target.name[0] != 0) return 0;
  if (gCommandLine.unattended && gCommandLine.newData.name[0] != 0) {
    request->target = gCommandLine.newData;
    return 0;
  }
  TbxConstPString base =
      request->baseName[0] != 0 ? request->baseName : gDatabaseFiles.structureSpec.name;
  unsigned char proposed[256];
  ProposedDataFileName(base, request->namingMode, proposed);
  unsigned char prompt[256];
  GetIndString(prompt, 128, 3);
  for (;;) {
    switch (Questions().ChooseNewDataFile(Text(prompt), Text(proposed), &request->target)) {
      case NewDataFileChoice::kChosen: return 0;
      case NewDataFileChoice::kCancelled:
        request->target = TbxFileSpec{};
        return kNewDataFileCancelled;
      case NewDataFileChoice::kSegments:
        if (DefineSegments(request)) return 0;
        break;  // refused: the save dialog again
    }
  }
}

// The request of the calls that take none: the naming mode the menu's
// command set (gNewDataFileMode).
NewDataFileRequest DefaultRequest() {
  NewDataFileRequest r;
  r.namingMode = gNewDataFileMode;
  return r;
}

// A new data file while it is written: its final name, the file written
// beside it (its working name) and the working name of its companion.
struct Staged {
  TbxFileSpec final;
  TbxFileSpec working;
  std::shared_ptr<tbx::FileBeside> beside;
  bool haveCompanion = false;
  TbxFileSpec companionFinal;
  TbxFileSpec companionWorking;
};

void Abandon(const Staged& st) {
  // The further segments were added to the new file while it was filled:
  // they belong to it alone and go with it.
  std::vector<TbxFileSpec> further;
  for (size_t i = 1; i < gDataFile.segments.size(); ++i)
    further.push_back(gDataFile.segments[i].fileSpec);
  CloseDataFile();
  for (const TbxFileSpec& f : further)
    if (f.name[0] != 0) TbxFileDelete(f);
  if (st.beside) st.beside->Abandon();
  if (st.haveCompanion) TbxFileDelete(st.companionWorking);
}

int16_t Fail(const Staged& st, OSErr err, const TbxFileSpec& named) {
  Abandon(st);
  ReportFileFailure(kNewDataFileErrorKind, err, named);
  return err;
}

// Chooses the name and writes the complete data file under its working
// name; gDataFile is the new file.  On failure nothing is left.
int16_t Stage(const NewDataFileRequest& given, Staged* st) {
  EngineClearError();
  LastOSError = kNoErr;
  NewDataFileRequest request = given;
  if (int16_t err = ChooseNewDataFileTarget(&request); err != 0) return err;
  st->final = request.target;
  // What a killed run on this target left goes first.
  RemoveLeftoverWorkingFiles(st->final);
  st->beside = std::make_shared<tbx::FileBeside>();
  if (OSErr err = st->beside->Create(st->final, kDataCreator, kDataFileType); err != kNoErr) {
    ReportFileFailure(kNewDataFileErrorKind, err, st->final);
    return err;
  }
  st->working = st->beside->working();
  // The engine takes the open file over and writes the header, the bitmap
  // directory and page, the segment table and the table header block into
  // it; the file stays the beside's to put in place or delete.
  if (int16_t err = DataFileCreate(st->working, kNewDataBlockSize, request.furtherSegments, true,
                                   NewDataFileNames::kWorking, st->beside->Release());
      err != 0) {
    st->beside->Abandon();
    ReportFileFailure(kNewDataFileErrorKind, err, st->final);
    return err;
  }
  SegmentRecord& first = gDataFile.segments[0];
  // The segment table names the file as it will be called.
  std::memcpy(first.name, st->final.name, size_t(st->final.name[0]) + 1);
  for (size_t i = 0; i < request.limits.size() && i < gDataFile.segments.size(); ++i)
    gDataFile.segments[i].maxSize = request.limits[i];
  int16_t err = TakeDataFilePermissions(st->working);
  if (err == 0) err = SaveSegmentTable();
  const NewDataFileLayout layout = ComputeNewDataFileLayout(kNewDataBlockSize, 1);
  int64_t length = 0;
  if (err == 0) err = TbxFileGetLength(first.ref, &length);
  if (err == 0 && length < layout.fileBytes) err = TbxFileSetLength(first.ref, layout.fileBytes);
  if (err != 0) return Fail(*st, err, st->final);
  return 0;
}

// True when a file of that name is there.
bool Exists(const TbxFileSpec& fileSpec) {
  TbxFileSpec found;
  return TbxMakeFileSpec(fileSpec.volume, int32_t(fileSpec.folder), fileSpec.name, &found) ==
         kNoErr;
}

// Gives the new companion its final name; an old file of that name first
// moves aside (to a working name, into *aside) so that it can come back.
// On failure the old one is back under its name.
OSErr PlaceCompanion(const Staged& st, TbxFileSpec* aside) {
  aside->name[0] = 0;
  if (Exists(st.companionFinal)) {
    if (OSErr err = MakeWorkingSpec(st.companionFinal, aside); err != kNoErr) return err;
    if (OSErr err = TbxFileRenameReplace(st.companionFinal, *aside); err != kNoErr) {
      aside->name[0] = 0;
      return err;
    }
  }
  OSErr err = CatchMemoryErrors([&] { return PutInPlace(st.companionWorking, st.companionFinal); });
  if (err != kNoErr && aside->name[0] != 0) TbxFileRenameReplace(*aside, st.companionFinal);
  return err;
}

// Takes the new companion back to its working name and the old one back to
// its name.
void UnplaceCompanion(const Staged& st, const TbxFileSpec& aside) {
  TbxFileRenameReplace(st.companionFinal, st.companionWorking);
  if (aside.name[0] != 0) TbxFileRenameReplace(aside, st.companionFinal);
}

// Puts the data file and its companion in place, both or neither: the
// companion first (an old one kept aside), then the data file, whose rename
// over the target is the one step that replaces the old files.  Any failure
// before it leaves the old target and its companion as they were.
int16_t Commit(const Staged& st) {
  SegmentRecord& first = gDataFile.segments[0];
  OSErr err = TbxFileFlush(first.ref);
  if (err != kNoErr) return Fail(st, err, st.final);
  TbxFileSpec aside;
  aside.name[0] = 0;
  if (st.haveCompanion) {
    if ((err = CatchMemoryErrors([&] { return PlaceCompanion(st, &aside); })) != kNoErr)
      return Fail(st, err, st.companionFinal);
  }
  if ((err = CatchMemoryErrors([&] { return PutInPlace(*st.beside, st.final); })) != kNoErr) {
    if (st.haveCompanion) UnplaceCompanion(st, aside);
    return Fail(st, err, st.final);
  }
  if (aside.name[0] != 0) TbxFileDelete(aside);
  if (TbxFileRefToSpec(first.ref, &first.fileSpec) != kNoErr) first.fileSpec = st.final;
  return 0;
}

// The companion's working name is the data file's working name with "QzR",
// so that the new data file, still under its working name, finds it (the
// creation refuses a name that exists).
int16_t AddCompanion(Staged* st) {
  st->companionFinal = ReplaceExtension(st->final, "QzR");
  st->companionWorking = ReplaceExtension(st->working, "QzR");
  if (OSErr err = CreateDataResourceFile(st->working); err != kNoErr) return err;
  st->haveCompanion = true;
  return TakeDataFilePermissions(st->companionWorking);
}

int16_t StoreSortTableSet() {
  if (!gDataFile.tableBlock) return kEngineErrMemory;
  {
    HandleStateSaver block(gDataFile.tableBlock);
    const int16_t set = ResGetShort(kSortSettingType, kDataSortSettingId, kDefaultSortTableSet);
    std::memcpy(block.as<uint8_t>() + kSortSetOffset, &set, 2);
  }
  return DataHeaderWrite();
}

// A new, empty preferences object for the new data file, holding the
// structure's pairing text when it has one.
int16_t StartPreferences() {
  VPrefsXMLData* prefs = NewDataPrefs(true);
  unsigned char pairing[256] = {};
  if (ResGetPString(kPairingType, kPairingId, pairing) != 0 || pairing[0] == 0) return 0;
  if (SetPrefWEDD(pairing)) return 0;
  return prefs->Result() != 0 ? prefs->Result() : int16_t(-1);
}

int16_t WriteHeaderAgain() {
  int16_t err = SegmentSeekAddress(0, 0);
  if (err == 0) err = FileWriteHeader64(gDataFile.header, gDataFile.segments[0].ref, true);
  return err;
}

}  // namespace

int16_t ChooseNewDataFileTarget(NewDataFileRequest* request) {
  if (int16_t err = ChooseName(request); err != 0) return LastOSError = err;
  int16_t refused = CatchMemoryErrors([&] { return RefusedTarget(request->target); });
  if (refused == 0) return LastOSError = kNoErr;
  if (refused == 1) refused = kDupFNErr;
  ReportFileFailure(kNewDataFileErrorKind, refused, request->target);
  return LastOSError = refused;
}

NewDataFileLayout ComputeNewDataFileLayout(int32_t blockSize, int32_t segmentCount) {
  NewDataFileLayout l;
  const int32_t b = blockSize;
  auto aligned = [b](int32_t x) { return x / b * b; };
  l.blockSize = b;
  l.allocationStart = aligned(b + 511);
  l.bitmapDirectory = b + l.allocationStart;
  l.bitmapPage = b + l.allocationStart + aligned(b + 0x3FFF);
  l.segmentTable = l.allocationStart + l.bitmapPage;
  l.tableBlock = l.segmentTable + aligned(b + kSavedSegmentBytes * segmentCount - 1);
  l.usedSize = l.tableBlock + aligned(b + kTableBlockHeadBytes - 1);
  l.fileBytes = ((b + 0x4400) / 1024 + 1) * 1024;
  return l;
}

void ProposedDataFileName(TbxConstPString databaseName, int32_t mode, unsigned char out[256]) {
  out[0] = 0;
  if (databaseName == nullptr || databaseName[0] == 0) return;
  std::string name = WithoutExtension(databaseName);
  if (mode == kRepairNewDataFileMode) {
    if (int32_t(name.size()) > kLongestNameBeforeSuffix) {
      name.replace(name.size() - 2, 2, "_2");
    } else {
      name += "_2";
    }
  }
  name = name.substr(0, 251) + ".QzD";
  out[0] = uint8_t(name.size());
  std::memcpy(out + 1, name.data(), name.size());
}

int16_t CreateNewDataFile(TbxFileSpec* created) {
  Staged st;
  if (int16_t err = Stage(DefaultRequest(), &st); err != 0) return LastOSError = err;
  if (int16_t err = Commit(st); err != 0) return LastOSError = err;
  // An old companion of that name belongs to the file just replaced: the new
  // data file must not take its registers over.  It was checked with the
  // target (none of the database's files); the platform never deletes an
  // open file.
  TbxFileDelete(ReplaceExtension(gDataFile.segments[0].fileSpec, "QzR"));
  if (created) *created = gDataFile.segments[0].fileSpec;
  return LastOSError = kNoErr;
}

namespace {

// Every step but putting the files in place.
int16_t StageWithCompanion(const NewDataFileRequest& request, Staged* st) {
  if (int16_t err = Stage(request, st); err != 0) return err;
  int16_t err = AddCompanion(st);
  if (err != 0) return Fail(*st, err, st->companionFinal);
  err = StoreSortTableSet();
  if (err == 0) err = StartPreferences();
  if (err == 0) err = WriteHeaderAgain();
  if (err != 0) return Fail(*st, err, st->final);
  return 0;
}

// StageWithCompanion, a memory failure included: what was made under the
// working names goes (the companion's too, however far it got).
int16_t StageCatchingMemory(const NewDataFileRequest& request, Staged* st) {
  const int16_t err = CatchMemoryErrors([&] { return StageWithCompanion(request, st); });
  if (err == kMemFullErr && st->working.name[0] != 0) {
    st->companionWorking = ReplaceExtension(st->working, "QzR");
    st->haveCompanion = true;
    Fail(*st, err, st->final);
  }
  return err;
}

}  // namespace

int16_t InitNewDataFile(bool pathForm) {
  (void)pathForm;  // both forms of the companion's creation make one file here
  Staged st;
  if (int16_t err = StageCatchingMemory(DefaultRequest(), &st); err != 0) return LastOSError = err;
  if (int16_t err = Commit(st); err != 0) return LastOSError = err;
  gDatabaseFiles.dataSpec = gDataFile.segments[0].fileSpec;
  return LastOSError = kNoErr;
}

int16_t InitNewDataFileStaged(const NewDataFileRequest& request, PendingNewDataFile* pending) {
  Staged st;
  if (int16_t err = StageCatchingMemory(request, &st); err != 0) return LastOSError = err;
  *pending =
      PendingNewDataFile{st.final, st.working, st.companionFinal, st.companionWorking, st.beside};
  gDatabaseFiles.dataSpec = st.working;
  return LastOSError = kNoErr;
}

int16_t CommitNewDataFile(const PendingNewDataFile& pending) {
  if (gDataFile.segments.empty()) return LastOSError = kEngineErrNotDataFile;
  Staged st;
  st.final = pending.final;
  st.working = pending.working;
  st.companionFinal = pending.companionFinal;
  st.companionWorking = pending.companionWorking;
  st.beside = pending.beside;
  st.haveCompanion = true;
  if (int16_t err = Commit(st); err != 0) return LastOSError = err;
  gDatabaseFiles.dataSpec = gDataFile.segments[0].fileSpec;
  return LastOSError = kNoErr;
}

void AbandonNewDataFile(const PendingNewDataFile& pending) {
  Staged st;
  st.working = pending.working;
  st.companionWorking = pending.companionWorking;
  st.beside = pending.beside;
  st.haveCompanion = true;
  Abandon(st);
}
