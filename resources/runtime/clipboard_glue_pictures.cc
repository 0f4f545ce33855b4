// The absent picture library.
#include "resources/runtime/clipboard_glue_pictures.h"

namespace {
constexpr int16_t kImportFailed = 600;  // the callers' code for a failed import
}  // namespace

int32_t QTStartup(const char*) { return 0; }
void QTShutdown() {}
void* QTNewHandle(int32_t) { return nullptr; }
void QTDisposeHandle(void*) {}
int32_t QTGetHandleSize(void*) { return 0; }
void* QTHandleLock(void*) { return nullptr; }
void QTHandleUnlock(void*) {}
bool QTCompressionSettingsDialog(void*) { return false; }

int16_t QTImportPicture(const TbxFileSpec*, TbxHandle* picture) {
  if (picture) *picture = TbxHandle{};
  return kImportFailed;
}
