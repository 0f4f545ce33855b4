#include "gui/start/gui_start.h"

#include <new>

#include "commands/builtin/document_choice.h"
#include "gui/clipboard/scrap.h"
#include "gui/dialogs/document_filters.h"
#include "gui/engine/vengine.h"
#include "gui/menus/menus_module.h"
#include "gui/text/list_editor.h"
#include "gui/text/shared_text_edit.h"
#include "kernel/system/framework_neighbours.h"
#include "shell/toolbar/tooltips.h"

namespace {

VEngine* MakeGuiEngine(HostServiceEntry entry) { return new (std::nothrow) VEngine(entry); }

void DeleteGuiEngine(VEngine* engine) { delete engine; }

}  // namespace

void InstallGuiServices() {
  FrameworkObjectMakers makers;
  makers.make_engine = MakeGuiEngine;
  makers.delete_engine = DeleteGuiEngine;
  makers.menus_init = MenusModuleStart;
  makers.menus_exit = MenusModuleStop;
  makers.shared_text_edit_create = MakeSharedTextEdit;
  makers.shared_text_edit_delete = FreeSharedTextEdit;
  makers.make_clip_scrap = MakeClipScrap;
  SetFrameworkObjectMakers(makers);
  // The tooltips measure their text through the shared text edit.
  SetToolTipHooks(ToolTipHooks{&MeasureToolTipText});
  // The document selection command shows the open-document dialog.
  SetDocumentDialogServices(
      DocumentDialogServices{&BuildOpenDialogFilters, &BuildDialogFiltersWithFolder});
  // The lists' in-place editor (a text-edit frame over the row) and
  // their styled row texts.
  InstallListServices();
}

void RemoveGuiServices() {
  SetFrameworkObjectMakers(FrameworkObjectMakers{});
  SetToolTipHooks(ToolTipHooks{});
  SetDocumentDialogServices(DocumentDialogServices{});
  RemoveListServices();
}
