// The framework's start and stop, in the order framework_start.h lists.
#include "kernel/files/framework_start.h"

#include <new>

#include "kernel/containers/memory_mgr.h"
#include "kernel/containers/pool_allocator.h"
#include "kernel/files/framework_mark.h"
#include "kernel/intl/intl_root.h"
#include "kernel/system/framework_neighbours.h"
#include "kernel/system/vsystem.h"
#include "kernel/system/xml_prefs_library.h"

namespace {

template <typename T>
void DeleteGlobal(T*& global) {
  delete global;
  global = nullptr;
}

}  // namespace

void VFrameworkInit(HostServiceEntry entry, int32_t language) {
  if (FrameworkIsStarted()) return;
  CreateGlobalPoolAllocator();
  CreateGlobalMemoryMgr();
  SetHostServiceEntry(entry);
  VIntlManagerRoot* root = CreateIntlManagerRoot(language);
  MakeEngine(entry);
  gSystem = new (std::nothrow) VSystem;
  if (gSystem) gSystem->LoadFileTypeMap();
  if (root) root->ResetLanguage();
  if (gSystem) gSystem->InitFontsAndPrinter();
  gCursor = new (std::nothrow) VCursor;
  gTip = new (std::nothrow) VTip;
  MakeClipScrapObject();
  InitLookHandlers();
  MenusModuleInit();
  InstallMenuWindowHook();
  InitRichEdit();
  PicturesModuleInit();
  CreateSharedTextEdit();
  XmlLibraryStart();
  gFrameworkStartMark = kFrameworkStartMark;
}

void VFrameworkExit() {
  if (!gPoolAllocator) return;
  PicturesModuleExit();
  ReleaseTextEditOffscreen();
  FreeRichEdit();
  RemoveMenuWindowHook();
  MenusModuleExit();
  FreeColorObjects();
  DeleteSharedTextEdit();
  // In the documented order: the engine object goes before the system object.
  DeleteClipScrapObject();
  DeleteGlobal(gTip);
  DeleteGlobal(gCursor);
  DeleteEngine();
  SetHostServiceEntry(nullptr);  // the engine kept it
  DeleteGlobal(gSystem);
  DeleteIntlManagerRoot();
  DeleteGlobalMemoryMgr();
  DeleteGlobalPoolAllocator();
  // Every preferences document belongs to a framework object, gone by now.
  XmlLibraryStop();
  gFrameworkStartMark = 0;
}
