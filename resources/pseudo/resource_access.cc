// Reading and writing small settings kept as resources, in the pseudo
// resource files or in the program's own resource file.
#include "resources/pseudo/resource_access.h"

#include <cstring>

#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/pseudo_manager_calls.h"

int16_t AppResFileRef = -1;
int16_t AppResPreviousRef = -1;
int32_t AppResOpenCount = 0;

namespace {

enum : int16_t { kNoFile = -1, kMissing = -2, kTooShort = -3 };

TbxFileSpec gAppSpec;
bool gHaveAppSpec = false;

bool UseStructure(int16_t id) { return id < 0; }

// Copies count bytes of h's data (locked for the copy).
void CopyOut(TbxHandle h, void* buffer, int32_t count) {
  if (count <= 0) return;
  TbxHandleLock(h);
  std::memcpy(buffer, TbxHandleDeref(h), size_t(count));
  TbxHandleUnlock(h);
}
void CopyIn(TbxHandle h, const void* data, int32_t count) {
  if (count <= 0) return;
  TbxHandleLock(h);
  std::memcpy(TbxHandleDeref(h), data, size_t(count));
  TbxHandleUnlock(h);
}

int16_t ReadFound(TbxHandle h, void* buffer, int32_t length) {
  if (!h) return kMissing;
  if (TbxHandleGetSize(h) < length) return kTooShort;
  CopyOut(h, buffer, length);
  return kNoErr;
}

int16_t ReadPseudo(TbxResType type, int16_t id, void* buffer, int32_t length) {
  if (PseudoCurResFile() == 0) return kNoFile;
  TbxHandle h = PseudoGetResource(type, id, true);
  const int16_t result = ReadFound(h, buffer, length);
  if (h) PseudoResourcePurgeable(h);
  return result;
}

// Marks a platform resource purgeable (its data may be released).
void MakePurgeable(TbxHandle h) { TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) | 0x40)); }

int16_t ReadApp(TbxResType type, int16_t id, void* buffer, int32_t length) {
  if (!ResOpenAppFile(kTbxReadPerm)) return kNoFile;
  TbxHandle h = TbxResourceGet(type, id);
  if (h) TbxResourceLoad(h);
  const int16_t result = ReadFound(h, buffer, length);
  if (h) MakePurgeable(h);
  ResCloseAppFile();
  return result;
}

int16_t CopyPseudo(TbxResType type, int16_t id, TbxHandle* out) {
  if (PseudoCurResFile() == 0) return kNoFile;
  TbxHandle h = PseudoGetResource(type, id, true);
  if (!h) return kMissing;
  *out = TbxHandleDuplicate(h);
  PseudoResourcePurgeable(h);
  return *out ? OSErr(kNoErr) : TbxMemoryError();
}

int16_t CopyApp(TbxResType type, int16_t id, TbxHandle* out) {
  if (!ResOpenAppFile(kTbxReadPerm)) return kNoFile;
  TbxHandle h = TbxResourceGet(type, id);
  int16_t result = kMissing;
  if (h) {
    TbxResourceLoad(h);
    *out = TbxHandleDuplicate(h);
    result = *out ? OSErr(kNoErr) : TbxMemoryError();
    MakePurgeable(h);
  }
  ResCloseAppFile();
  return result;
}

TbxHandle NewFilled(const void* data, int32_t length) {
  TbxHandle h = TbxHandleNew(length);
  if (h) CopyIn(h, data, length);
  return h;
}

int16_t WritePseudo(TbxResType type, int16_t id, const void* data, int32_t length) {
  if (PseudoCurResFile() == 0) return kNoFile;
  TbxHandle h = PseudoGetResource(type, id, true);
  int16_t receiver = PseudoCurResFile();
  if (h) {
    if (CPseudoResFile* owner = PseudoFindFileOfHandle(h)) receiver = owner->refNum();
    TbxHandleSetSize(h, length);
    if (TbxMemoryError() != kNoErr) return TbxMemoryError();
    CopyIn(h, data, length);
    if (PseudoWriteResource(h) != kNoErr) return ResErrorCode;
  } else {
    h = NewFilled(data, length);
    if (!h) return TbxMemoryError();
    if (PseudoAddResource(h, type, id) != kNoErr) {
      const OSErr err = ResErrorCode;
      TbxHandleDispose(h);
      return err;
    }
  }
  // The file that received the data is the one brought up to date.
  const OSErr err = PseudoUpdateResFile(receiver);
  PseudoResourcePurgeable(h);
  return err;
}

int16_t WriteApp(TbxResType type, int16_t id, const void* data, int32_t length) {
  if (!ResOpenAppFile(kTbxReadWritePerm)) return kNoFile;
  int16_t result = kNoErr;
  // Only a resource of the program's file itself is rewritten in place.
  TbxHandle h = TbxResourceGetLocal(type, id);
  if (h) {
    TbxResourceLoad(h);
    TbxHandleSetSize(h, length);
    result = TbxMemoryError();
    if (result == kNoErr) {
      CopyIn(h, data, length);
      TbxResourceChanged(h);
      TbxResourceFileUpdate(AppResFileRef);
      result = TbxResourceError();
    }
  } else {
    h = NewFilled(data, length);
    if (!h) {
      result = TbxMemoryError();
    } else {
      const unsigned char emptyName[1] = {0};
      TbxResourceAdd(h, type, id, emptyName);
      result = TbxResourceError();
      if (result != kNoErr) {
        TbxHandleDispose(h);
        h = TbxHandle{};
      } else {
        TbxResourceFileUpdate(AppResFileRef);
        result = TbxResourceError();
      }
    }
  }
  if (h) MakePurgeable(h);
  ResCloseAppFile();
  return result;
}

}  // namespace

void SetAppResourceFileSpec(const TbxFileSpec& fileSpec) {
  gAppSpec = fileSpec;
  gHaveAppSpec = true;
}

bool ResOpenAppFile(int8_t permission) {
  if (AppResOpenCount == 0) {
    if (!gHaveAppSpec) return false;
    const int16_t previous = TbxResourceFileCurrent();
    const int16_t ref = TbxResourceFileOpenSpec(gAppSpec, permission);
    if (ref <= 0) {
      // The open leaves the chain as it was; make sure the earlier file is current.
      if (previous > 0) TbxResourceFileUse(previous);
      return false;
    }
    AppResPreviousRef = previous;
    AppResFileRef = ref;
    TbxResourceFileUse(ref);
  }
  ++AppResOpenCount;
  return true;
}

bool ResCloseAppFile() {
  if (AppResOpenCount > 0) --AppResOpenCount;
  if (AppResOpenCount == 0 && AppResFileRef != -1) {
    if (AppResPreviousRef > 0) TbxResourceFileUse(AppResPreviousRef);
    TbxResourceFileClose(AppResFileRef);
    if (AppResPreviousRef > 0) TbxResourceFileUse(AppResPreviousRef);
    AppResFileRef = -1;
    AppResPreviousRef = -1;
  }
  return true;
}

int16_t ResReadInto(TbxResType type, int16_t id, void* buffer, int32_t length, bool structure) {
  if (length < 0) return kTooShort;
  return structure ? ReadPseudo(type, id, buffer, length) : ReadApp(type, id, buffer, length);
}

int16_t ResGetCopy(TbxResType type, int16_t id, TbxHandle* out, bool structure) {
  if (!out) return kMissing;
  *out = TbxHandle{};
  return structure ? CopyPseudo(type, id, out) : CopyApp(type, id, out);
}

int16_t ResWrite(TbxResType type, int16_t id, const void* data, int32_t length, bool structure) {
  if (length < 0 || (length > 0 && !data)) return kMemFullErr;
  return structure ? WritePseudo(type, id, data, length) : WriteApp(type, id, data, length);
}

int32_t ResGetLong(TbxResType type, int16_t id, int32_t deflt) {
  int32_t v = 0;
  return ResReadInto(type, id, &v, 4, UseStructure(id)) == kNoErr ? v : deflt;
}
int16_t ResGetShort(TbxResType type, int16_t id, int16_t deflt) {
  int16_t v = 0;
  return ResReadInto(type, id, &v, 2, UseStructure(id)) == kNoErr ? v : deflt;
}
uint8_t ResGetByte(TbxResType type, int16_t id, uint8_t deflt) {
  uint8_t v = 0;
  return ResReadInto(type, id, &v, 1, UseStructure(id)) == kNoErr ? v : deflt;
}
int16_t ResPutLong(TbxResType type, int16_t id, int32_t value) {
  return ResWrite(type, id, &value, 4, UseStructure(id));
}
int16_t ResPutShort(TbxResType type, int16_t id, int16_t value) {
  return ResWrite(type, id, &value, 2, UseStructure(id));
}
int16_t ResPutByte(TbxResType type, int16_t id, uint8_t value) {
  return ResWrite(type, id, &value, 1, UseStructure(id));
}

int16_t ResGetPString(TbxResType type, int16_t id, TbxPString out) {
  out[0] = 0;
  uint8_t length = 0;
  int16_t result = ResReadInto(type, id, &length, 1, UseStructure(id));
  if (result == kNoErr) result = ResReadInto(type, id, out, int32_t(length) + 1, UseStructure(id));
  if (result != kNoErr) out[0] = 0;
  return result;
}

int16_t ResPutPString(TbxResType type, int16_t id, TbxConstPString value) {
  return ResWrite(type, id, value, int32_t(value[0]) + 1, UseStructure(id));
}
