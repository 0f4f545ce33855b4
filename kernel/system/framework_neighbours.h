// The objects and modules of the windowing and drawing layers that the
// framework start creates and the framework stop takes down: the engine
// object, the cursor, the tip object, the clipboard scrap, and the look,
// menu, rich-edit, picture and shared text-edit modules.
//
// Those layers sit above the kernel and fill these in; what is here is what
// the kernel's start and stop rely on: each object and module can be made
// and undone, once, and says so.  Every construction, destruction and module
// call appends its name to the neighbour log, so that the order of the start
// and the stop can be checked.
//
// Not thread-safe.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "kernel/system/host_services.h"
#include "kernel/values/object.h"

// The framework's link to the host, made by the windowing layer
// (gui/engine/vengine.h) through the makers below.
class VEngine;

// The global cursor object: cursor id -2 until it is first set.
class VCursor : public VObject {
 public:
  VCursor();
  ~VCursor() override;
  int32_t GetCursorId() const { return cursorId_; }
  // Takes the cursor id and shows that cursor (its 'CURS' record or the
  // built-in one, the arrow for ids that have neither) unless it is -1;
  // nothing when unchanged.
  void Set(int32_t id);

 private:
  int32_t cursorId_ = -2;
};

// The tooltip object.
class VTip : public VObject {
 public:
  VTip();
  ~VTip() override;
};

// The objects the framework start makes (null while it is not started).
extern VEngine* gEngine;
extern VCursor* gCursor;
extern VTip* gTip;
// The system clipboard as a scrap of typed data (the windowing layer's
// VClipScrap, gui/clipboard/scrap.h), made by the installed maker; null
// without one.
extern VObject* gClipScrap;

// The modules.  Each start is done once (a second call does nothing until
// the matching stop); each stop does nothing when its module is not started.
void InitLookHandlers();
void FreeColorObjects();
void MenusModuleInit();
void MenusModuleExit();
void InstallMenuWindowHook();
void RemoveMenuWindowHook();
void InitRichEdit();
void FreeRichEdit();
void PicturesModuleInit();
void PicturesModuleExit();
void CreateSharedTextEdit();
void DeleteSharedTextEdit();
// Releases the offscreen world of the native text edit; nothing when there
// is none (this layer never makes one).
void ReleaseTextEditOffscreen();

// The drawing layer's modules behind InitLookHandlers, FreeColorObjects,
// PicturesModuleInit and PicturesModuleExit: the program installs them
// before the framework starts.  Each runs when its module call does something
// (the start of a module not started, the stop of one started); a module
// without one is only marked started or stopped.
struct DrawingModuleHooks {
  void (*init_look_handlers)() = nullptr;
  void (*free_color_objects)() = nullptr;
  void (*pictures_init)() = nullptr;
  void (*pictures_exit)() = nullptr;
};
void SetDrawingModuleHooks(const DrawingModuleHooks& hooks);

// The windowing layer's engine object and menus module, installed by the
// program before the framework starts.  Without a maker no engine is made
// (gEngine stays null: the host is not reachable through it); the menus
// module without its routines is only marked started or stopped.
struct FrameworkObjectMakers {
  VEngine* (*make_engine)(HostServiceEntry entry) = nullptr;
  void (*delete_engine)(VEngine* engine) = nullptr;
  void (*menus_init)() = nullptr;
  void (*menus_exit)() = nullptr;
  // The shared text edit of the styled-text drawing, behind
  // CreateSharedTextEdit and DeleteSharedTextEdit.
  void (*shared_text_edit_create)() = nullptr;
  void (*shared_text_edit_delete)() = nullptr;
  // The clipboard scrap (deleted as a VObject).
  VObject* (*make_clip_scrap)() = nullptr;
};
void SetFrameworkObjectMakers(const FrameworkObjectMakers& makers);
// gEngine made by the installed maker ("VEngine" in the log when one was
// made), and deleted again ("~VEngine"); each does nothing when there is
// nothing to do.
void MakeEngine(HostServiceEntry entry);
void DeleteEngine();
// gClipScrap made by the installed maker ("VClipScrap" in the log when one
// was made), and deleted again ("~VClipScrap").
void MakeClipScrapObject();
void DeleteClipScrapObject();

// The neighbour log: names of the constructions ("VEngine"), destructions
// ("~VEngine") and module calls that did something ("MenusModuleInit"), in
// order.
const std::vector<std::string>& FrameworkNeighbourLog();
void ClearFrameworkNeighbourLog();
