// The chain of live lists, their ids, and a list's start and end.
#include <cstring>

#include "commands/lists/hlist.h"
#include "commands/lists/hlist_editor.h"
#include "commands/lists/hlist_walk.h"
#include "platform/tbx_memory.h"
#include "processes/app_font.h"

HListRec* HListChainHead = nullptr;

namespace {

// Ids are never given twice in a run, so a stale one finds no list.
uint32_t last_id = 0;

}  // namespace

HListRec* HListInit(HListRec* list, bool centreOnLayout, int16_t maxTextLength) {
  std::memset(static_cast<void*>(list), 0, sizeof *list);
  list->listBoxMode = 1;
  list->dialogItemMode = 1;
  list->enabled = 1;
  list->doubleClickExpands = 1;
  list->acceptButton = 1;
  list->thirdButton = 3;
  list->expandButton = 2;
  list->foreColor = 0;
  list->backColor = -4;
  list->fontNumber = AppFontNumber;
  list->fontSize = AppFontSize;
  list->maxTextLength = maxTextLength;
  list->centreOnLayout = centreOnLayout ? 1 : 0;
  list->dirty = 1;
  if (++last_id == 0) ++last_id;
  list->id = last_id;
  list->nextList = HListChainHead;
  if (HListChainHead != nullptr) HListChainHead->prevList = list;
  HListChainHead = list;
  return list;
}

bool HListIsValid(const HListRec* list) {
  if (list == nullptr) return false;
  for (const HListRec* l = HListChainHead; l != nullptr; l = l->nextList)
    if (l == list) return true;
  return false;
}

HListRec* HListFromId(uint32_t id) {
  if (id == 0) return nullptr;
  for (HListRec* l = HListChainHead; l != nullptr; l = l->nextList)
    if (l->id == id) return l;
  return nullptr;
}

HListRec* HListDispose(HListRec* list) {
  if (!HListIsValid(list)) return nullptr;
  if (list->prevList != nullptr) {
    list->prevList->nextList = list->nextList;
  } else {
    HListChainHead = list->nextList;
  }
  if (list->nextList != nullptr) list->nextList->prevList = list->prevList;
  list->nextList = list->prevList = nullptr;
  HListDisposeEditor(list);
  hlist::FreeRowsAndItems(list);
  list->laidOut = 0;
  return list;
}

bool HListAttachFormObject(HListRec* list, void* formObject) {
  if (!HListIsValid(list)) return false;
  if (formObject != nullptr && list->formObject != nullptr && list->formObject != formObject)
    return false;
  list->formObject = formObject;
  return true;
}

void* HListTakeFormObject(HListRec* list, void* owner) {
  if (!HListIsValid(list)) return nullptr;
  void* object = list->formObject;
  if (object != nullptr && (owner == object || owner == reinterpret_cast<void*>(intptr_t(-1))))
    list->formObject = nullptr;
  return object;
}

HListRec* HListMarkDirty(HListRec* list) {
  list->dirty = 1;
  return list;
}
