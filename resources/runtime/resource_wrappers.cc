#include "resources/runtime/resource_wrappers.h"

#include <cstring>

#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/runtime/handle_wrappers.h"

namespace {

// The structure's table list ('PRQz' 0) and the one-byte 'PRQz' 1 that a
// saved structure carries beside it.
constexpr TbxResType kTableListType = TbxFourCC("PRQz");
constexpr int16_t kTableListMarkId = 1;

// The name with its short extension replaced by "RSR" (or ".RSR" appended);
// false when the name is too long to take it.
bool WithResourceExtension(const unsigned char* name, unsigned char* out) {
  int length = name[0];
  if (length > 251) return false;
  std::memcpy(out, name, size_t(length) + 1);
  for (int i = length; i >= 1 && i > length - 4; --i) {
    if (out[i] == '.') {
      length = i - 1;
      break;
    }
  }
  std::memcpy(out + 1 + length, ".RSR", 4);
  out[0] = uint8_t(length + 4);
  return true;
}

}  // namespace

TbxHandle ResGetChecked(TbxResType type, int16_t id) {
  TbxHandle h = TbxResourceGet(type, id);
  LastOSError = TbxResourceError();
  return h;
}

TbxHandle ResGetQzPX(bool lower, int16_t id) {
  return ResGetChecked(lower ? TbxFourCC("Qzpx") : TbxFourCC("QzPX"), id);
}

OSErr PseudoWriteResourceChecked(TbxHandle h, bool update) {
  LastOSError = PseudoWriteResource(h);
  if (LastOSError != 0 || !update) return LastOSError;
  CPseudoResManager* manager = CPseudoResManager::Get();
  CPseudoResFile* structure = manager ? manager->structureFile() : nullptr;
  if (structure) LastOSError = PseudoUpdateResFile(structure->refNum());
  return LastOSError;
}

OSErr StructureSaveChanges() {
  CPseudoResManager* manager = CPseudoResManager::Get();
  CPseudoResFile* structure = manager ? manager->structureFile() : nullptr;
  if (!structure) return kPseudoErrNoFile;
  const int16_t previous = PseudoCurResFile();
  PseudoUseResFile(structure->refNum());
  OSErr err = kNoErr;
  if (!PseudoGet1Resource(kTableListType, kTableListMarkId)) {
    TbxHandle mark = HandleNew(1);
    err = mark ? PseudoAddResource(mark, kTableListType, kTableListMarkId) : LastOSError;
    if (err != kNoErr && mark) HandleDispose(mark);
  }
  if (err == kNoErr) {
    const TbxHandle tables = PseudoGet1Resource(kTableListType, 0);
    err = tables ? PseudoWriteResource(tables) : ResErrorCode;
  }
  if (err == kNoErr) err = PseudoUpdateResFile(structure->refNum());
  if (previous != 0) PseudoUseResFile(previous);
  LastOSError = err;
  return err;
}

int16_t PseudoUniqueIDForward(TbxResType type) { return PseudoUniqueID(type); }

int16_t OpenResFileTryExtension(const TbxFileSpec& fileSpec, int8_t permission) {
  int16_t ref = TbxResourceFileOpenSpec(fileSpec, permission);
  if (ref != -1) return ref;
  TbxFileSpec retry = fileSpec;
  if (!WithResourceExtension(fileSpec.name, retry.name)) retry = fileSpec;
  return TbxResourceFileOpenSpec(retry, permission);
}

OSErr FileCreate(const TbxFileSpec& fileSpec, OSType creator, OSType type, int16_t script) {
  LastOSError = TbxFileCreateSpec(fileSpec, creator, type, script);
  return LastOSError;
}

OSErr ResFileCreate(const TbxFileSpec& fileSpec, OSType creator, OSType type, int16_t script) {
  TbxResourceFileCreateSpec(fileSpec, creator, type, script);
  LastOSError = TbxResourceError();
  return LastOSError;
}

OSErr FlushVolume(TbxConstPString, int16_t volume) {
  LastOSError = TbxFlushVolume(volume);
  return LastOSError;
}
