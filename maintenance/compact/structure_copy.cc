// The structure part of a compaction: every resource of the open structure
// copied into a new pseudo resource file (compiled code left out on
// request), the structure's companion resource file ".RSR" copied into a new
// one, and its custom settings file carried over.  The new files are written
// under working names beside their final names and put in place only when
// the whole copy succeeded; then they become the open structure.
#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_errors.h"
#include "kernel/system/xml_prefs_file.h"
#include "maintenance/compact/compact_database.h"
#include "maintenance/database/structure_modules.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/open_data_file.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/segments/database_targets.h"
#include "maintenance/segments/working_files.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_errors.h"
#include "resources/pseudo/pseudo_file.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/structure_resources.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr OSType kInterpretedType = TbxFourCC("BAS5");
constexpr OSType kCompiledType = TbxFourCC("BASY");
// Map-entry state bits of a hidden resource and of its second key.
constexpr uint16_t kStateHidden = 0x800;
constexpr uint16_t kStateSecondKey = 0x400;

std::string Text(TbxConstPString p) {
  return std::string(reinterpret_cast<const char*>(p + 1), p[0]);
}

std::string ListItem(int16_t list, int16_t item) {
  unsigned char text[256] = {};
  GetIndString(text, list, item);
  return Text(text);
}

bool SameFile(const TbxFileSpec& a, const TbxFileSpec& b) {
  std::string pa, pb;
  if (TbxFileSpecToPath(a, &pa) != kNoErr || TbxFileSpecToPath(b, &pb) != kNoErr) return false;
  return pa == pb;
}

// The types whose resources stay loaded after the copy (the engine and the
// opening keep using them).
bool StaysLoaded(TbxResType type) {
  return type == TbxFourCC("FIQz") || type == TbxFourCC("PRQz") || type == TbxFourCC("TFQz") ||
         type == TbxFourCC("WNQz");
}

TbxHandle CopyOfData(TbxHandle h) {
  const int32_t size = TbxHandleGetSize(h);
  TbxHandle copy = TbxHandleNew(size);
  if (copy.id == 0) return copy;
  if (size > 0) std::memcpy(TbxHandleDeref(copy), TbxHandleDeref(h), size_t(size));
  return copy;
}

// The files being made, under their working names, and where they go.
struct NewStructureFiles {
  TbxFileSpec final;
  TbxFileSpec working;
  TbxFileSpec companionFinal;
  TbxFileSpec companionWorking;
  TbxFileSpec customFinal;
  TbxFileSpec customWorking;
  bool customMade = false;
  int16_t ref = 0;
  int16_t companion = -1;
};

void CloseNewFiles(NewStructureFiles& files, bool update) {
  if (files.companion > 0) {
    if (update) TbxResourceFileUpdate(files.companion);
    TbxResourceFileClose(files.companion);
  }
  files.companion = -1;
  if (files.ref > 0) PseudoCloseResFile(files.ref, update);
  files.ref = 0;
}

void DeleteNewFiles(NewStructureFiles& files) {
  CloseNewFiles(files, false);
  TbxFileDelete(files.working);
  TbxFileDelete(files.companionWorking);
  if (files.customMade) TbxFileDelete(files.customWorking);
}

// Step i: the file to make.  0 with params.compactStructure cleared when the
// person cancels or names the open structure itself.
int16_t ChooseNewStructure(CompactionParams& params, uint8_t ask) {
  if (params.newStructure.name[0] == 0) {
    std::string name = Text(gDatabaseFiles.structureSpec.name);
    // A structure that is itself interpreted is copied as an interpreted one.
    if (params.compiled && name.find(".QzB") != std::string::npos) params.compiled = 0;
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && dot + 4 >= name.size()) name.resize(dot);
    const std::string proposed = name.substr(0, 245) + "2" + (params.compiled ? ".QzC" : ".QzB");
    if (!ask) return kParamErr;
    TbxFileSpec chosen;
    if (!Questions().ChooseNewFile(params.compiled ? kCompiledType : kInterpretedType,
                                   ListItem(8004, 6), proposed, &chosen)) {
      params.compactStructure = 0;
      return 0;
    }
    params.newStructure = chosen;
  }
  if (SameFile(params.newStructure, gDatabaseFiles.structureSpec)) params.compactStructure = 0;
  return 0;
}

int16_t MakeNewFiles(const CompactionParams& params, NewStructureFiles* files) {
  files->final = params.newStructure;
  files->companionFinal = ReplaceExtension(files->final, "RSR");
  if (TargetNamesDatabaseFile(files->final) || TargetNamesDatabaseFile(files->companionFinal))
    return kDupFNErr;
  if (OSErr err = MakeWorkingSpec(files->final, &files->working)) return err;
  files->companionWorking = ReplaceExtension(files->working, "RSR");
  const OSType type = params.compiled ? kCompiledType : kInterpretedType;
  files->ref = PseudoCreateResFile(files->working, kQzCreator, type);
  if (files->ref <= 0) {
    files->ref = 0;
    return ResErrorCode ? ResErrorCode : int16_t(kIOErr);
  }
  if (OSErr err = CreateStructureResourceFile(files->working, type)) return err;
  files->companion = OpenStructureResourceFile(files->working, kTbxReadWritePerm);
  if (files->companion <= 0) {
    files->companion = -1;
    return TbxResourceError() ? TbxResourceError() : int16_t(kIOErr);
  }
  return 0;
}

// Step iii: the custom settings file of the structure, when it has one, is
// copied beside the new structure under its working name.
int16_t CarryCustomSettings(NewStructureFiles* files) {
  TbxFileSpec old = gDatabaseFiles.structureSpec;
  unsigned char name[256] = {};
  if (!PseudoCompanionName(old.name, name)) return 0;
  std::memcpy(old.name, name, size_t(name[0]) + 1);
  std::string oldPath;
  if (TbxFileSpecToPath(old, &oldPath) != kNoErr || !FileExistsAt(oldPath)) return 0;
  files->customFinal = files->final;
  files->customWorking = files->working;
  if (!PseudoCompanionName(files->final.name, files->customFinal.name) ||
      !PseudoCompanionName(files->working.name, files->customWorking.name))
    return kBdNamErr;
  std::vector<uint8_t> bytes;
  std::string workingPath;
  if (!ReadWholeFile(oldPath, &bytes)) return kIOErr;
  if (TbxFileSpecToPath(files->customWorking, &workingPath) != kNoErr) return kDirNFErr;
  if (!WriteFileBeside(workingPath, bytes.data(), bytes.size())) return kIOErr;
  files->customMade = true;
  return 0;
}

int32_t CountResources(const CompactionParams& params, int16_t oldCompanion) {
  int32_t total = 0;
  PseudoUseResFile(gDatabaseFiles.structureRef);
  const int16_t types = PseudoCountTypes();
  for (int16_t t = 1; t <= types; ++t) {
    const TbxResType type = PseudoGetIndType(t);
    if (KeepResourceType(params, type)) total += PseudoCountResources(type, true);
  }
  if (oldCompanion > 0) {
    const int16_t current = TbxResourceFileCurrent();
    TbxResourceFileUse(oldCompanion);
    const int16_t companionTypes = TbxResourceTypeCountLocal();
    for (int16_t t = 1; t <= companionTypes; ++t) {
      TbxResType type = 0;
      TbxResourceGetIndexedTypeLocal(&type, t);
      total += TbxResourceCountLocal(type);
    }
    if (current > 0) TbxResourceFileUse(current);
  }
  return total;
}

struct CopyProgress {
  CompactProgressProc callback;
  std::string title;
  int32_t done = 0;
  int32_t total = 0;
  // One step done; false when the person asked to stop.
  bool Step() { return callback(1, ++done, total, title) == kCompactGoOn; }
};

// Copies resource `position` of type from the old structure into the new one.
int16_t CopyOneResource(CompactionParams& params, TbxResType type, int16_t position,
                        int16_t newRef) {
  const int16_t oldRef = gDatabaseFiles.structureRef;
  PseudoUseResFile(oldRef);
  uint16_t state = 0;
  int16_t id = 0;
  CPseudoResFile* oldFile = PseudoFindFileByRef(oldRef);
  if (oldFile == nullptr) return kCompactResourceUnreadable;
  oldFile->GetIndEntryState(&state, type, position, &id);
  const TbxHandle h = PseudoGet1IndResource(type, position, true);
  if (h.id == 0) {
    params.structureCopyFailed = 1;
    return kCompactResourceUnreadable;
  }
  unsigned char name[256] = {};
  PseudoGetResourceName(type, id, name);
  int16_t err = 0;
  if (ResourceCopyRule(params, type, id)) {
    const TbxHandle copy = CopyOfData(h);
    PseudoUseResFile(newRef);
    if (copy.id == 0) {
      err = kMemFullErr;
    } else if ((err = PseudoAddResource(copy, type, id)) == 0) {
      if (name[0] != 0) PseudoSetResourceName(type, id, name);
      if (state & kStateHidden) {
        err = PseudoSetResourceHidden(copy, (state & kStateSecondKey) != 0);
        if (err == 0) err = PseudoWriteResource(copy);
      }
    } else {
      TbxHandleDispose(copy);
    }
    if (err != 0) params.structureCopyFailed = 1;
    PseudoUseResFile(oldRef);
  }
  if (!StaysLoaded(type)) PseudoReleaseResource(h);
  return err;
}

int16_t CopyStructureResources(CompactionParams& params, int16_t newRef, CopyProgress& progress) {
  PseudoUseResFile(gDatabaseFiles.structureRef);
  const int16_t types = PseudoCountTypes();
  for (int16_t t = 1; t <= types; ++t) {
    PseudoUseResFile(gDatabaseFiles.structureRef);
    const TbxResType type = PseudoGetIndType(t);
    if (!KeepResourceType(params, type)) continue;
    const int16_t count = PseudoCountResources(type, true);
    for (int16_t i = 1; i <= count; ++i) {
      if (int16_t err = CopyOneResource(params, type, i, newRef)) return err;
      if (!progress.Step()) return kCompactStoppedByUser;
    }
  }
  if (OSErr err = PseudoUpdateResFile(newRef)) return err;
  return 0;
}

int16_t CopyCompanionResources(CompactionParams& params, int16_t oldCompanion, int16_t newCompanion,
                               CopyProgress& progress) {
  if (oldCompanion <= 0) return 0;
  const int16_t current = TbxResourceFileCurrent();
  int16_t err = 0;
  TbxResourceFileUse(oldCompanion);
  const int16_t types = TbxResourceTypeCountLocal();
  for (int16_t t = 1; t <= types && err == 0; ++t) {
    TbxResourceFileUse(oldCompanion);
    TbxResType type = 0;
    TbxResourceGetIndexedTypeLocal(&type, t);
    const int16_t count = TbxResourceCountLocal(type);
    for (int16_t i = 1; i <= count && err == 0; ++i) {
      TbxResourceFileUse(oldCompanion);
      const TbxHandle h = TbxResourceGetIndexedLocal(type, i);
      if (h.id == 0) {
        params.structureCopyFailed = 1;
        err = kCompactCompanionUnreadable;
        break;
      }
      int16_t id = 0;
      unsigned char name[256] = {};
      TbxResourceGetInfo(h, &id, nullptr, name);
      const int16_t attributes = TbxResourceGetAttributes(h);
      const TbxHandle copy = CopyOfData(h);
      if (copy.id == 0) {
        err = kMemFullErr;
        break;
      }
      TbxResourceFileUse(newCompanion);
      TbxResourceAdd(copy, type, id, name);
      if ((err = TbxResourceError()) != 0) {
        TbxHandleDispose(copy);
        params.structureCopyFailed = 1;
        break;
      }
      TbxResourceSetAttributes(copy, int16_t(attributes | kTbxResChanged));
      TbxResourceWrite(copy);
      err = TbxResourceError();
      if (err == 0 && !progress.Step()) err = kCompactStoppedByUser;
    }
  }
  if (err == 0) {
    TbxResourceFileUpdate(newCompanion);
    err = TbxResourceError();
  }
  if (current > 0) TbxResourceFileUse(current);
  return err;
}

// Opens fileSpec as the database's structure: the pseudo resource file, its
// custom file and its companion resource file.  0 or the code (nothing open).
int16_t OpenAsStructure(const TbxFileSpec& fileSpec) {
  const int16_t ref = PseudoOpenResFile(fileSpec, false);
  if (ref <= 0) return ResErrorCode ? ResErrorCode : int16_t(kFnfErr);
  gDatabaseFiles.structureSpec = fileSpec;
  gDatabaseFiles.structureRef = ref;
  if (CPseudoResFile* file = PseudoFindFileByRef(ref)) {
    PseudoSetStructureFile(file);
    OSType type = 0, creator = 0;
    TbxFileGetInfo(fileSpec, &type, &creator);
    file->GetCustResFile(kInterpretedType, creator ? creator : kQzCreator);
  }
  const int16_t companion = OpenStructureResourceFile(fileSpec, kTbxReadWritePerm);
  if (companion > 0) gDatabaseFiles.structureCompanionRef = companion;
  PseudoSetCurResFile(ref);
  return 0;
}

void CloseOpenStructure() {
  if (gDatabaseFiles.structureCompanionRef > 0)
    TbxResourceFileClose(gDatabaseFiles.structureCompanionRef);
  gDatabaseFiles.structureCompanionRef = -1;
  PseudoCloseResFile(gDatabaseFiles.structureRef, true);
  gDatabaseFiles.structureRef = 0;
}

// The files put in place under their final names, when the switch fails.
void DeleteFinalFiles(const NewStructureFiles& files) {
  TbxFileDelete(files.final);
  TbxFileDelete(files.companionFinal);
  if (files.customMade) TbxFileDelete(files.customFinal);
}

// Step ix: the new files take their names and become the open structure.
// When the new structure cannot be opened, the old one is opened again and
// the new files are deleted: the database stays open on what it was.
int16_t SwitchToNewStructure(NewStructureFiles& files) {
  CloseNewFiles(files, true);
  if (OSErr err = PutInPlace(files.working, files.final)) return err;
  if (OSErr err = PutInPlace(files.companionWorking, files.companionFinal)) {
    TbxFileDelete(files.final);
    return err;
  }
  if (files.customMade) PutInPlace(files.customWorking, files.customFinal);

  const TbxFileSpec old = gDatabaseFiles.structureSpec;
  CloseOpenStructure();
  const int16_t err = OpenAsStructure(files.final);
  if (err == 0) return 0;
  DeleteFinalFiles(files);
  if (OpenAsStructure(old) != 0) gDatabaseFiles.structureSpec = old;
  return err;
}

}  // namespace

bool KeepResourceType(const CompactionParams& params, TbxResType type) {
  if (int32_t(type) < 0) return false;
  if (params.dropCompiledCode && (type == TbxFourCC("MPPC") || type == TbxFourCC("MX86")))
    return false;
  return true;
}

bool ResourceCopyRule(const CompactionParams& params, TbxResType type, int16_t id) {
  if (!params.dropCompiledCode) return true;
  if (type == TbxFourCC("MPPC") || type == TbxFourCC("MX86")) return false;
  if (type == TbxFourCC("QzQz")) return id != 2 && id != 3;
  if (type == TbxFourCC("CPEL") || type == TbxFourCC("CRCM")) return id != 0;
  if (type == TbxFourCC("VART")) return id != 0 && id != 1;
  if (type == TbxFourCC("XXQz")) return id != 256;
  return true;
}

int16_t CopyStructureFile(CompactionParams& params, CompactProgressProc callback, uint8_t ask) {
  if (int16_t err = ChooseNewStructure(params, ask)) return err;
  if (!params.compactStructure) return 0;

  NewStructureFiles files;
  int16_t err = MakeNewFiles(params, &files);
  if (err == 0) err = CarryCustomSettings(&files);
  if (err == 0) {
    CopyProgress progress{callback, ListItem(8005, 2)};
    progress.total = CountResources(params, gDatabaseFiles.structureCompanionRef);
    callback(0, 0, progress.total, progress.title);
    err = CopyStructureResources(params, files.ref, progress);
    if (err == 0)
      err = CopyCompanionResources(params, gDatabaseFiles.structureCompanionRef, files.companion,
                                   progress);
    callback(2, 0, progress.done, progress.title);
  }
  PseudoSetCurResFile(gDatabaseFiles.structureRef);
  if (err != 0) {
    DeleteNewFiles(files);
    return err;
  }
  if ((err = SwitchToNewStructure(files)) != 0) {
    DeleteNewFiles(files);
    return err;
  }
  // The engine keeps its own copies of the tables' descriptors, and the new
  // structure holds the same ones, so its tables stay loaded as they are; a
  // fresh module manager reads the new file's modules.
  if ((err = LoadStructureModules()) != 0) return err;
  RememberDatabaseFiles();
  return 0;
}
