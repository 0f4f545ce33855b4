#include "maintenance/open/data_pairing.h"

#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_errors.h"
#include "maintenance/open/database_files.h"
#include "maintenance/open/prefs_xml_data.h"
#include "maintenance/registers/companion_files.h"
#include "maintenance/ui/questions.h"
#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/handle_wrappers.h"
#include "resources/runtime/string_lists.h"

namespace {

PairingHooks gHooks;

// Message lists.
constexpr int16_t kPairingList = 169;  // 1 not this structure's data file, 4 pair it?
constexpr int16_t kLoginList = 1012;   // 22 no login, 23 not the super user

std::string Message(int16_t list, int16_t item) {
  TbxStr255 text{};
  GetIndString(text, list, item);
  return std::string(reinterpret_cast<const char*>(text + 1), text[0]);
}

bool SameText(TbxConstPString a, TbxConstPString b) {
  return a[0] == b[0] && std::memcmp(a + 1, b + 1, a[0]) == 0;
}

bool Refuse() {
  Questions().Alert(Message(kPairingList, 1));
  LastOSError = kPairingRefused;
  return false;
}

// The data file's companion opened read/write and made current; the previous
// current file is given back by Close.
struct Companion {
  int16_t previous = TbxResourceFileCurrent();
  int16_t ref = OpenDataResourceFile(gDatabaseFiles.dataSpec, kTbxReadWritePerm);
  ~Companion() {
    if (ref > 0) {
      TbxResourceFileUpdate(ref);
      TbxResourceFileClose(ref);
    }
    if (previous > 0) TbxResourceFileUse(previous);
  }
  // 'WEDD' 0 into out; false when absent.
  bool Read(TbxPString out) const {
    out[0] = 0;
    if (ref <= 0) return false;
    TbxHandle h = TbxResourceGetLocal(kPairingType, kCompanionPairingId);
    if (!h.id) return false;
    const int32_t size = TbxHandleGetSize(h);
    const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
    if (size >= 1 && p[0] <= size - 1) std::memcpy(out, p, size_t(p[0]) + 1);
    return out[0] > 0;
  }
  bool Write(TbxConstPString text) const {
    if (ref <= 0) return false;
    const int32_t size = text[0] + 1;
    TbxHandle h = TbxResourceGetLocal(kPairingType, kCompanionPairingId);
    if (h.id) {
      TbxHandleSetSize(h, size);
      if (TbxMemoryError() != 0) return false;
      std::memcpy(TbxHandleDeref(h), text, size_t(size));
      TbxResourceChanged(h);
    } else {
      h = TbxHandleNew(size);
      if (!h.id) return false;
      std::memcpy(TbxHandleDeref(h), text, size_t(size));
      const unsigned char noName[1] = {0};
      TbxResourceAdd(h, kPairingType, kCompanionPairingId, noName);
      if (TbxResourceError() != 0) {
        TbxHandleDispose(h);
        return false;
      }
    }
    TbxResourceWrite(h);
    return TbxResourceError() == 0;
  }
};

}  // namespace

void SetPairingHooks(const PairingHooks& hooks) { gHooks = hooks; }

bool RunPairingDialog(TbxConstPString structureText, TbxConstPString dataText) {
  // The form "DataWEDD" shows the data file's text and takes the typed one;
  // the structure's text is never shown.  Only the structure's text, typed
  // exactly (same bytes, same case), pairs the data file.
  const std::string message =
      "DataWEDD: " + std::string(reinterpret_cast<const char*>(dataText + 1), dataText[0]);
  std::string typed;
  if (!Questions().EnterText(QuestionKind::kPairing, message, &typed)) return false;
  return typed.size() == structureText[0] &&
         std::memcmp(typed.data(), structureText + 1, typed.size()) == 0;
}

bool ComparePairing(bool structureHas, TbxConstPString structureText, bool dataHas,
                    TbxConstPString dataText, uint8_t* writeData) {
  if (writeData) *writeData = 0;
  if (structureHas && dataHas) return SameText(structureText, dataText) ? true : Refuse();
  if (!structureHas && !dataHas) return true;
  if (!structureHas) return Refuse();
  // Only the structure has a text: the super user may pair this data file.
  if (gHooks.run_login_once) gHooks.run_login_once();
  if (!gHooks.has_login_token || !gHooks.has_login_token()) {
    Questions().Alert(Message(kLoginList, 22));
    LastOSError = 3;
    return false;
  }
  if (!gHooks.current_user_is_super || !gHooks.current_user_is_super()) {
    Questions().Alert(Message(kLoginList, 23));
    LastOSError = 3;
    return false;
  }
  if (!Questions().Confirm(QuestionKind::kPairing, Message(kPairingList, 4))) return Refuse();
  if (!RunPairingDialog(structureText, dataText)) return Refuse();
  if (writeData) *writeData = 1;
  return true;
}

bool CheckDataStructurePairing(bool fromCompanion) {
  TbxStr255 structureText{}, dataText{};
  const bool structureHas =
      ResGetPString(kPairingType, kStructurePairingId, structureText) == 0 && structureText[0] > 0;
  bool dataHas = false;
  if (!fromCompanion) {
    dataHas = GetPrefWEDD(dataText) == 0;
    uint8_t write = 0;
    if (!ComparePairing(structureHas, structureText, dataHas, dataText, &write)) return false;
    if (write) SetPrefWEDD(structureText);
    return true;
  }
  Companion companion;
  dataHas = companion.Read(dataText);
  uint8_t write = 0;
  if (!ComparePairing(structureHas, structureText, dataHas, dataText, &write)) return false;
  if (write) companion.Write(structureText);
  return true;
}

int16_t MovePairingToPreferences() {
  int16_t result = 0;
  {
    Companion companion;
    TbxStr255 text{};
    if (companion.Read(text)) {
      if (SetPrefWEDD(text)) {
        if (TbxHandle h = TbxResourceGetLocal(kPairingType, kCompanionPairingId); h.id) {
          TbxResourceRemove(h);
          if (TbxResourceError() == 0) TbxHandleDispose(h);
        }
      } else {
        result = -1;
      }
    }
  }
  TbxFlushVolume(0);
  return result;
}

int16_t CarryPairingLink(const TbxFileSpec& oldSpec, const TbxFileSpec& newSpec) {
  const int16_t current = TbxResourceFileCurrent();
  std::vector<uint8_t> text;
  const int16_t oldRef = OpenDataResourceFile(oldSpec, kTbxReadPerm);
  if (oldRef > 0) {
    TbxResourceFileUse(oldRef);
    if (TbxHandle h = TbxResourceGetLocal(kPairingType, kCompanionPairingId); h) {
      const auto* p = static_cast<const uint8_t*>(TbxHandleDeref(h));
      text.assign(p, p + TbxHandleGetSize(h));
    }
    TbxResourceFileClose(oldRef);
  }
  int16_t err = 0;
  if (!text.empty()) {
    const int16_t newRef = OpenDataResourceFile(newSpec, kTbxReadWritePerm);
    if (newRef <= 0) {
      err = TbxResourceError() != 0 ? TbxResourceError() : int16_t(-1);
    } else {
      TbxResourceFileUse(newRef);
      if (TbxHandle old = TbxResourceGetLocal(kPairingType, kCompanionPairingId); old) {
        TbxResourceRemove(old);
        TbxHandleDispose(old);
      }
      TbxHandle h = TbxHandleNew(int32_t(text.size()));
      if (!h) {
        err = kEngineErrMemory;
      } else {
        std::memcpy(TbxHandleDeref(h), text.data(), text.size());
        const unsigned char noName[1] = {0};
        TbxResourceAdd(h, kPairingType, kCompanionPairingId, noName);
        err = TbxResourceError();
        TbxResourceFileUpdate(newRef);
        if (err == 0) err = TbxResourceError();
      }
      TbxResourceFileClose(newRef);
    }
  }
  TbxResourceFileUse(current);
  return err;
}
