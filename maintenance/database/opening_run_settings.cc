#include "maintenance/database/opening_run_settings.h"

#include <cstring>

#include "engine/records/table_states.h"
#include "engine/select/selection_temp_folder.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "resources/pseudo/resource_access.h"
#include "resources/runtime/shell_glue.h"

namespace {

constexpr int32_t kDescriptionOptions = 2;
constexpr uint16_t kTableStateOption = 0x0100;
constexpr int16_t kTableStateOn = 50;
// The application process, whose states the opening makes beside its own.
constexpr int16_t kApplicationProcess = 1;
constexpr TbxResType kLookType = TbxFourCC("Look");
constexpr int16_t kLookId = 128;
constexpr uint8_t kNewCompanionLook = 255;
constexpr TbxResType kOffscreenType = TbxFourCC("offs");
constexpr TbxResType kTemporaryModeType = TbxFourCC("tmpm");
constexpr TbxResType kTemporaryFolderType = TbxFourCC("tmpf");

// The companion's 'Look' 128, made with 255 when it has none.  255 also when
// the structure has no companion of its own or the new resource cannot be
// stored.
uint8_t CompanionLook() {
  const int16_t companion = gDatabaseFiles.structureCompanionRef;
  if (companion <= 0) return kNewCompanionLook;
  const int16_t previous = TbxResourceFileCurrent();
  TbxResourceFileUse(companion);
  uint8_t look = kNewCompanionLook;
  if (const TbxHandle h = TbxResourceGetLocal(kLookType, kLookId); h) {
    if (TbxHandleGetSize(h) >= 1) look = *static_cast<const uint8_t*>(TbxHandleDeref(h));
  } else if (const TbxHandle made = TbxHandleNew(1); made) {
    *static_cast<uint8_t*>(TbxHandleDeref(made)) = kNewCompanionLook;
    const unsigned char noName[1] = {0};
    TbxResourceAdd(made, kLookType, kLookId, noName);
    if (TbxResourceError() == 0) {
      TbxResourceFileUpdate(companion);
    } else {
      TbxHandleDispose(made);
    }
  }
  if (previous > 0) TbxResourceFileUse(previous);
  return look;
}

}  // namespace

void ApplyOpeningRunSettings(const std::vector<uint8_t>& description) {
  uint16_t options = 0;
  if (description.size() >= size_t(kDescriptionOptions) + 2)
    std::memcpy(&options, description.data() + kDescriptionOptions, 2);
  EngineTableStateWord = (options & kTableStateOption) ? kTableStateOn : 0;
  EnsureTableStates(kApplicationProcess);
  SetCurrentAppearance(CompanionLook());
  SetOffscreenMode(ResGetLong(kOffscreenType, -1, 0));
}

void ApplyTemporaryFolderSetting() {
  unsigned char folder[256] = {};
  ResGetPString(kTemporaryFolderType, -1, folder);
  const TbxFileSpec& structure = gDatabaseFiles.structureSpec;
  EngineChooseTemporaryParent(ResGetLong(kTemporaryModeType, -1, 0), folder, structure.volume,
                              int32_t(structure.folder));
}
