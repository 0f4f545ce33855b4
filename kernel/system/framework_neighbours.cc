#include "kernel/system/framework_neighbours.h"

#include <cstdint>

#include "platform/tbx_cursors.h"

namespace {

std::vector<std::string>& Log() {
  static std::vector<std::string> log;
  return log;
}

void Record(const char* name) { Log().emplace_back(name); }

bool gLooksStarted = false;
bool gMenusStarted = false;
bool gMenuHookInstalled = false;
bool gRichEditStarted = false;
bool gPicturesStarted = false;
bool gSharedTextEditMade = false;

DrawingModuleHooks gDrawingModules;
FrameworkObjectMakers gMakers;

// Runs a module's start when it is not started, or its stop when it is.
void Switch(bool* started, bool on, const char* name, void (*work)() = nullptr) {
  if (*started == on) return;
  *started = on;
  Record(name);
  if (work) work();
}

}  // namespace

VEngine* gEngine = nullptr;
VCursor* gCursor = nullptr;
VTip* gTip = nullptr;
VObject* gClipScrap = nullptr;

void SetFrameworkObjectMakers(const FrameworkObjectMakers& makers) { gMakers = makers; }

void MakeEngine(HostServiceEntry entry) {
  if (gEngine != nullptr || gMakers.make_engine == nullptr) return;
  gEngine = gMakers.make_engine(entry);
  if (gEngine != nullptr) Record("VEngine");
}

void DeleteEngine() {
  if (gEngine == nullptr) return;
  if (gMakers.delete_engine != nullptr) gMakers.delete_engine(gEngine);
  gEngine = nullptr;
  Record("~VEngine");
}

VCursor::VCursor() { Record("VCursor"); }
VCursor::~VCursor() { Record("~VCursor"); }

void VCursor::Set(int32_t id) {
  if (id == cursorId_) return;
  cursorId_ = id;
  if (id == -1) return;
  TbxCursorSetRecord(id > 0 && id <= INT16_MAX ? TbxCursorGet(int16_t(id)) : TbxHandle{});
}

VTip::VTip() { Record("VTip"); }
VTip::~VTip() { Record("~VTip"); }

void MakeClipScrapObject() {
  if (gClipScrap != nullptr || gMakers.make_clip_scrap == nullptr) return;
  gClipScrap = gMakers.make_clip_scrap();
  if (gClipScrap != nullptr) Record("VClipScrap");
}

void DeleteClipScrapObject() {
  if (gClipScrap == nullptr) return;
  delete gClipScrap;
  gClipScrap = nullptr;
  Record("~VClipScrap");
}

void SetDrawingModuleHooks(const DrawingModuleHooks& hooks) { gDrawingModules = hooks; }

void InitLookHandlers() {
  Switch(&gLooksStarted, true, "InitLookHandlers", gDrawingModules.init_look_handlers);
}
void FreeColorObjects() {
  Switch(&gLooksStarted, false, "FreeColorObjects", gDrawingModules.free_color_objects);
}
void MenusModuleInit() { Switch(&gMenusStarted, true, "MenusModuleInit", gMakers.menus_init); }
void MenusModuleExit() { Switch(&gMenusStarted, false, "MenusModuleExit", gMakers.menus_exit); }
void InstallMenuWindowHook() { Switch(&gMenuHookInstalled, true, "InstallMenuWindowHook"); }
void RemoveMenuWindowHook() { Switch(&gMenuHookInstalled, false, "RemoveMenuWindowHook"); }
void InitRichEdit() { Switch(&gRichEditStarted, true, "InitRichEdit"); }
void FreeRichEdit() { Switch(&gRichEditStarted, false, "FreeRichEdit"); }
void PicturesModuleInit() {
  Switch(&gPicturesStarted, true, "PicturesModuleInit", gDrawingModules.pictures_init);
}
void PicturesModuleExit() {
  Switch(&gPicturesStarted, false, "PicturesModuleExit", gDrawingModules.pictures_exit);
}
void CreateSharedTextEdit() {
  Switch(&gSharedTextEditMade, true, "CreateSharedTextEdit", gMakers.shared_text_edit_create);
}
void DeleteSharedTextEdit() {
  Switch(&gSharedTextEditMade, false, "DeleteSharedTextEdit", gMakers.shared_text_edit_delete);
}
void ReleaseTextEditOffscreen() {}

const std::vector<std::string>& FrameworkNeighbourLog() { return Log(); }

void ClearFrameworkNeighbourLog() { Log().clear(); }
