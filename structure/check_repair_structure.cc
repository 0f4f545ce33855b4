#include "structure/check_repair_structure.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "engine/context/engine_errors.h"
#include "maintenance/check/check_log.h"
#include "maintenance/database/open_database.h"
#include "maintenance/open/database_files.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/registers/damage_registers.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/working_files.h"
#include "structure/check_dialog.h"
#include "structure/checked_resources.h"
#include "structure/structure_operations.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager_calls.h"

namespace {

constexpr TbxResType kDescriptionType = TbxFourCC("PRQz");
constexpr TbxResType kNamesType = TbxFourCC("WNQz");
constexpr TbxResType kMethodType = TbxFourCC("CCQz");
constexpr TbxResType kCompiledMark = TbxFourCC("VART");
constexpr OSType kInterpretedType = TbxFourCC("BAS5");
constexpr OSType kCompiledType = TbxFourCC("BASY");
constexpr uint8_t kCurrentVersion = 15;
constexpr size_t kVersionAt = 4;
constexpr size_t kTableEntriesAt = 78;
constexpr size_t kTableEntrySize = 14;
constexpr uint32_t kTicksPerSecond = 60;
constexpr uint32_t kLongRunSeconds = 120;

// The routines of the twelve operations, in table order.
const StructureCheckRoutine kRoutines[kStructureOperationCount] = {
    CheckResourceMap,     CheckUsersAndGroups,      CheckLists,         CheckMenus,
    CheckDatabaseMethods, CheckProjectMethods,      CheckPictures,      CheckHelp,
    CheckTablesAndForms,  CheckUnreferencedMethods, CopyOtherResources, CopyCompanionResources};

// The groups of a request's type list: the types each adds and the
// operation it flags.
struct TypeGroup {
  std::vector<TbxResType> triggers;
  std::vector<TbxResType> adds;
  int operation;
};
// clang-format off
const TypeGroup kTypeGroups[] = {
    {{TbxFourCC("PAQz")}, {TbxFourCC("PAQz")}, 1},
    {{TbxFourCC("LEQz"), TbxFourCC("List"), TbxFourCC("ENQz")}, {TbxFourCC("LEQz"), TbxFourCC("List"), TbxFourCC("ENQz")}, 2},
    {{TbxFourCC("LIBA"), TbxFourCC("BAQz"), TbxFourCC("MEN4")}, {TbxFourCC("LIBA"), TbxFourCC("BAQz"), TbxFourCC("MEN4")}, 3},
    {{TbxFourCC("DBPR")}, {TbxFourCC("DBPR"), TbxFourCC("CCQz")}, 4},
    {{TbxFourCC("TPQz")}, {TbxFourCC("TPQz"), TbxFourCC("CCQz")}, 5},
    {{TbxFourCC("PIC#"), TbxFourCC("PICT")}, {TbxFourCC("PIC#"), TbxFourCC("PICT")}, 6},
    {{TbxFourCC("LiHe"), TbxFourCC("HEQz")}, {TbxFourCC("LiHe"), TbxFourCC("HEQz")}, 7},
    {{TbxFourCC("PRQz"), TbxFourCC("WNQz"), TbxFourCC("TFQz"), TbxFourCC("FIQz"), TbxFourCC("FOQz")}, {TbxFourCC("CCQz"), TbxFourCC("PRQz"), TbxFourCC("WNQz"), TbxFourCC("TFQz"), TbxFourCC("FIQz"), TbxFourCC("FOQz")}, 8},
};
// clang-format on

std::string NameOf(const TbxFileSpec& f) { return ToText(f.name); }

bool SameFile(const TbxFileSpec& a, const TbxFileSpec& b) {
  std::string pa, pb;
  if (TbxFileSpecToPath(a, &pa) != kNoErr || TbxFileSpecToPath(b, &pb) != kNoErr) return false;
  return pa == pb;
}

std::vector<uint8_t> DescriptionOf(StructureCheckContext& c) {
  LoadedResource r;
  LoadStructureResource(c, kDescriptionType, 0, &r);
  return r.data;
}

// The files of a repair, under their working names, and where they go.
struct NewFiles {
  TbxFileSpec final, working, companionFinal, companionWorking;
};
NewFiles gNew;

void DeleteNewFiles(StructureCheckContext& c) {
  if (c.newCompanionRef > 0) TbxResourceFileClose(c.newCompanionRef);
  c.newCompanionRef = -1;
  if (c.newStructureRef > 0) PseudoCloseResFile(c.newStructureRef, false);
  c.newStructureRef = 0;
  TbxFileDelete(gNew.working);
  TbxFileDelete(gNew.companionWorking);
}

// Writes the new files once, and puts them in place.  0 or the code (the
// working files are then deleted).
int16_t FinishNewFiles(StructureCheckContext& c) {
  int16_t err = PseudoUpdateResFile(c.newStructureRef);
  if (err == 0 && c.newCompanionRef > 0) {
    // The date of the repair goes with the repaired structure.
    const int16_t open = gDatabaseFiles.structureCompanionRef;
    gDatabaseFiles.structureCompanionRef = c.newCompanionRef;
    StoreOperationDate(2);
    gDatabaseFiles.structureCompanionRef = open;
    TbxResourceFileUpdate(c.newCompanionRef);
    err = TbxResourceError();
  }
  // Closed without a further update: the one above wrote everything.
  const int16_t closed = PseudoCloseResFile(c.newStructureRef, false);
  if (err == 0) err = closed;
  c.newStructureRef = 0;
  if (c.newCompanionRef > 0) {
    TbxResourceFileClose(c.newCompanionRef);
    if (err == 0) err = TbxResourceError();
  }
  c.newCompanionRef = -1;
  // The companion first: when the structure cannot follow, the chosen name
  // still holds what it held.
  if (err == 0) err = PutInPlace(gNew.companionWorking, gNew.companionFinal);
  if (err == 0) {
    err = PutInPlace(gNew.working, gNew.final);
    if (err != 0) TbxFileDelete(gNew.companionFinal);
  }
  if (err != 0) DeleteNewFiles(c);
  return err;
}

// Step 2 of the run: the new files of a repair.  False when the run ends.
bool MakeNewStructure(StructureCheckContext& c) {
  std::string name = NameOf(gDatabaseFiles.structureSpec);
  const bool compiled = c.compiledWithoutMethods && name.find(".QzB") == std::string::npos;
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  const std::string proposed = name.substr(0, 250) + "2" + (compiled ? ".QzC" : ".QzB");
  const OSType type = compiled ? kCompiledType : kInterpretedType;
  TbxFileSpec chosen;
  if (!Questions().ChooseNewFile(type, ListText(8004, 6), proposed, &chosen) ||
      chosen.name[0] == 0 || SameFile(chosen, gDatabaseFiles.structureSpec)) {
    c.status = kStatusCancelled;
    return false;
  }
  c.newSpec = chosen;
  gNew.final = chosen;
  gNew.companionFinal = ReplaceExtension(chosen, "RSR");
  if (TargetNamesDatabaseFile(gNew.final) || TargetNamesDatabaseFile(gNew.companionFinal)) {
    Questions().Alert("The new structure \"" + NameOf(chosen) +
                      "\" would replace a file of the open database: choose another name.");
    c.status = kStatusCancelled;
    return false;
  }
  int16_t err = MakeWorkingSpec(gNew.final, &gNew.working);
  gNew.companionWorking = ReplaceExtension(gNew.working, "RSR");
  if (err == 0) {
    c.newStructureRef = PseudoCreateResFile(gNew.working, kQzCreator, type);
    if (c.newStructureRef <= 0) err = ResErrorCode ? ResErrorCode : int16_t(kIOErr);
  }
  if (err != 0) {
    c.newStructureRef = 0;
    c.status = err;
    LogItem(c, kLogNoticesList, 16, {NameOf(chosen)});
    DeleteNewFiles(c);
    return false;
  }
  err = CreateStructureResourceFile(gNew.working, type);
  c.newCompanionRef = err == 0 ? OpenStructureResourceFile(gNew.working, kTbxReadWritePerm) : -1;
  if (c.newCompanionRef <= 0) {
    c.newCompanionRef = -1;
    c.status = err != 0 ? err : (TbxResourceError() ? TbxResourceError() : int16_t(kIOErr));
    LogItem(c, kLogNoticesList, 17, {NameOf(chosen)});
    DeleteNewFiles(c);
    return false;
  }
  return true;
}

bool LoadTables(StructureCheckContext& c) {
  const std::vector<uint8_t> description = DescriptionOf(c);
  if (description.size() < kTableEntriesAt || !StructureHasResource(c, kNamesType, 0)) return false;
  const int16_t count = std::max<int16_t>(Get16(description, 0), 0);
  c.tables.assign(size_t(count) + 1, TableTree{});
  for (int16_t t = 1; t <= count; ++t) {
    const size_t at = kTableEntriesAt + kTableEntrySize * size_t(t - 1);
    if (at + 2 > description.size()) break;
    LoadTableTree(c, Get16(description, at), &c.tables[size_t(t)]);
  }
  c.haveTables = true;
  return true;
}

void LogHeader(StructureCheckContext& c, const StructureCheckRequest& request) {
  LogEmptyLine(c);
  LogItem(c, kLogNoticesList, request.kind == kStructureRepairKind ? 2 : 1,
          {NameOf(gDatabaseFiles.structureSpec)});
  LogEmptyLine(c);
}

}  // namespace

std::vector<TbxResType> RequestedTypes(const StructureCheckRequest& request,
                                       std::array<uint8_t, kStructureOperationCount>* flags) {
  flags->fill(0);
  if (!request.types || request.typeCount <= 0) {
    flags->fill(1);
    return DefaultStructureTypeList();
  }
  std::vector<TbxResType> types;
  bool met[std::size(kTypeGroups)] = {};
  for (int32_t i = 0; i < request.typeCount; ++i) {
    TbxResType type = request.types[i].type;
    if (type == kMethodType) type = TbxResType(request.types[i].value);
    if (type == TbxFourCC("FIQz") || type == TbxFourCC("FOQz") || type == TbxFourCC("TFQz") ||
        type == kMethodType)
      type = type == kMethodType ? 0 : TbxFourCC("PRQz");
    for (size_t g = 0; g < std::size(kTypeGroups); ++g) {
      const TypeGroup& group = kTypeGroups[g];
      const bool hit = std::any_of(group.triggers.begin(), group.triggers.end(),
                                   [&](TbxResType t) { return t == type; });
      if (!hit || met[g]) continue;
      met[g] = true;
      (*flags)[size_t(group.operation)] = 1;
      for (TbxResType t : group.adds)
        if (std::find(types.begin(), types.end(), t) == types.end()) types.push_back(t);
    }
  }
  return types;
}

const char* SetupStructureCheckDialog(StructureCheckContext& c) {
  c.repair = c.kind == kStructureRepairKind ? 1 : 0;
  for (int i = 0; i < kStructureOperationCount; ++i) {
    StructureCheckOperation& op = c.operations[size_t(i)];
    op.index = i;
    op.routine = kRoutines[i];
    if (i == 9) op.kind = kOpAvailable;
    else if (i >= 10) op.kind = c.repair ? kOpFixed : kOpUnavailable;
    else if (i == 0) op.kind = c.repair ? kOpFixed : kOpSelected;
    else if (!c.repair) op.kind = kOpSelected;
    else op.kind = c.requested[size_t(i)] ? kOpFixed : kOpUnavailable;
  }
  return c.repair ? "FDRepairStruct" : "FDCheckStruct";
}

void RunStructureChecks(StructureCheckContext& c) {
  c.startTime = TbxTickCount();
  if (c.repair && !MakeNewStructure(c)) {
    if (c.status == kStatusCancelled) ReportStructureCheckResults(c, 0, 0);
    return;
  }
  c.lastPercentage = -1;
  c.lastProgressTime = TbxTickCount() - 13;
  BuildCheckedResourceList(c);
  if (c.status != kStatusRunning) return;
  if (c.repair) {
    // The new structure takes the open one's format mark.
    CPseudoResFile* open = PseudoFindFileByRef(c.structureRef);
    CPseudoResFile* made = PseudoFindFileByRef(c.newStructureRef);
    if (open && made) PseudoSetHeaderMark(made, open->formatMark());
  }
  for (int i = 0; i < kStructureOperationCount && c.status == kStatusRunning; ++i) {
    StructureCheckOperation& op = c.operations[size_t(i)];
    if (!(op.kind & 1)) continue;
    if (c.host) {
      c.host->rows[i + 1].status = ListText(kOperationNamesList, 2);
      c.host->EndUpdate();
    }
    op.routine(c);
    if (c.host) {
      c.host->rows[i + 1].status = ListText(kOperationNamesList, 3);
      c.host->EndUpdate();
    }
  }
  ReportStructureCheckResults(c, 0, 0);
}

int16_t CheckRepairStructure(const StructureCheckRequest& request) {
  EngineClearError();
  if (request.logInFirst) {
    if (const int16_t err = LoginForStructureCheck()) return err;
  }
  StructureCheckContext c;
  SetStructureTypeList(RequestedTypes(request, &c.requested));
  c.runAtOnce = request.runAtOnce;
  c.kind = request.kind;
  c.reportSink = request.reportSink;
  c.structureRef = gDatabaseFiles.structureRef;
  c.companionRef = gDatabaseFiles.structureCompanionRef;
  c.appendUnreferenced = request.keepUnreferenced ? 0 : 1;
  c.startTime = TbxTickCount();

  const bool openedLog = !CheckLogIsOpen();
  if (openedLog) OpenCheckLog();
  LogHeader(c, request);

  const std::vector<uint8_t> description = DescriptionOf(c);
  if (description.size() > kVersionAt && description[kVersionAt] != kCurrentVersion) {
    Questions().Alert(ListText(kLogNoticesList, 4));
    if (openedLog) CloseCheckLog();
    TbxFlushVolume(gDatabaseFiles.structureSpec.volume);
    return 0;
  }
  PseudoSetCurResFile(c.structureRef);
  c.compiledWithoutMethods =
      StructureHasResource(c, kCompiledMark, 0) && PseudoCountResources(kMethodType, true) == 0;
  // Only a repair writes replacements.
  if (request.kind == kStructureRepairKind) CreateReplacementResources(c);
  // A repair marks the methods it wrote, so that the copy of the other
  // resources copies every method no check wrote: none is lost.
  if ((request.types && request.typeCount > 0) || request.kind == kStructureRepairKind)
    c.methodsWritten.assign(65536, 0);
  c.foreignOrder = PseudoFileOrderFlag(c.structureRef) == 1 ? 1 : 0;

  if (c.status == kStatusRunning && !LoadTables(c)) {
    c.sound = 0;
    c.status = kStatusBaseMissing;
  }
  if (c.status == kStatusRunning) {
    StructureCheckHost& host = CurrentStructureCheckHost();
    host.cancelled = false;
    c.host = &host;
    const std::string form = SetupStructureCheckDialog(c);
    bool accepted = true;
    {
      ARepairCheckDial dialog(c, host);
      if (!host.Run(dialog, form, &accepted))
        c.status = TbxResourceError() ? TbxResourceError() : -192;
      else if (!accepted && c.status == kStatusRunning && !c.started) c.status = kStatusCancelled;
    }
    c.host = nullptr;
  }
  DisposeReplacementResources(c);
  PseudoSetCurResFile(c.structureRef);

  if (c.repair && c.newStructureRef > 0) {
    if (c.status == kStatusRunning) {
      if (const int16_t err = FinishNewFiles(c)) c.status = err;
    } else {
      DeleteNewFiles(c);
    }
  }
  const uint32_t seconds = std::max<uint32_t>((TbxTickCount() - c.startTime) / kTicksPerSecond, 1);
  if (c.status == kStatusRunning) {
    LogEmptyLine(c);
    LogItem(c, kLogNoticesList, 5, {std::to_string(seconds / 60), std::to_string(seconds % 60)});
  }
  if (c.status != kStatusRunning && c.status != kStatusStopped) {
    LogEmptyLine(c);
    StructureLogLine(c, StatusMessage(c.status));
    if (c.status != kStatusCancelled) {
      TbxBeep(5);
      TbxBeep(5);
    }
  }
  if (c.status == kStatusRunning) {
    if (seconds > kLongRunSeconds) {
      TbxBeep(5);
      TbxBeep(5);
    }
    StructureLogLine(c, OutcomeMessage(c));
    if (c.usersRepaired) LogItem(c, kCheckTextsList, 16);
  }
  if (openedLog) CloseCheckLog();
  if (c.repair) TbxFlushVolume(c.newSpec.volume);
  SetStructureTypeList(DefaultStructureTypeList());
  if (!c.sound && c.status == kStatusRunning) return -1;
  if (c.status == kStatusStopped) return kStatusCancelled;
  return int16_t(c.status != kStatusRunning ? c.status : (c.sound ? 0 : -1));
}

bool CheckStructureVersionAtOpen(const std::vector<uint8_t>& description) {
  if (description.size() <= kVersionAt) return false;
  const uint8_t version = description[kVersionAt];
  if (version < 10) return false;
  if (version != kCurrentVersion) {
    Questions().Alert(ListText(400, 13));
    return false;
  }
  return true;
}

int16_t CheckRepairStructureFile(const TbxFileSpec& structure,
                                 const StructureCheckRequest& request) {
  if (DatabaseOpen || gDatabaseFiles.structureRef != 0) return kFBsyErr;
  const int16_t ref = PseudoOpenResFile(structure, true);
  if (ref <= 0) {
    const int16_t err = ResErrorCode ? ResErrorCode : int16_t(kFnfErr);
    Questions().Alert("The file \"" + NameOf(structure) +
                      "\" cannot be checked: it is damaged or is not a structure file (error " +
                      std::to_string(err) + ").");
    return err;
  }
  const DatabaseFiles saved = gDatabaseFiles;
  gDatabaseFiles.structureSpec = structure;
  gDatabaseFiles.structureRef = ref;
  // The companion of a check takes the damage it registers (a file that
  // cannot be written is read all the same).  A repair only reads it: what
  // it meets is registered for the file already, and a repair that is
  // cancelled or fails leaves every file of the structure as it was.
  const bool repair = request.kind == kStructureRepairKind;
  int16_t companion =
      repair ? int16_t(-1) : OpenStructureResourceFile(structure, kTbxReadWritePerm);
  if (companion <= 0) companion = OpenStructureResourceFile(structure, kTbxReadPerm);
  gDatabaseFiles.structureCompanionRef = companion > 0 ? companion : int16_t(-1);
  const int16_t result = CheckRepairStructure(request);
  if (gDatabaseFiles.structureCompanionRef > 0)
    TbxResourceFileClose(gDatabaseFiles.structureCompanionRef);
  PseudoCloseResFile(ref, false);
  gDatabaseFiles = saved;
  return result;
}

void InstallStructureCheck() {
  StructureCheckHooks hooks;
  hooks.check_repair = CheckRepairStructure;
  hooks.check_repair_file = CheckRepairStructureFile;
  SetStructureCheckHooks(hooks);
}
