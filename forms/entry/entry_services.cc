#include "forms/entry/entry_services.h"

#include <new>

#include "forms/entry/filtered_text_edit.h"
#include "gui/text/list_editor.h"

namespace {

// A list item's editor: the filtered edit without an owner or a filter of
// its own (the list's character set is the list's to apply).
VFrameTextEdit* MakeListEdit(VView* parent, uint32_t flags, const VRect* rect) {
  return new (std::nothrow) VFilteredTextEdit(parent, flags, rect, nullptr, nullptr);
}

}  // namespace

void InstallEntryServices() { SetListEditFactory(&MakeListEdit); }

void RemoveEntryServices() { SetListEditFactory(nullptr); }
