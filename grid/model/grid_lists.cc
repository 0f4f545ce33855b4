#include "grid/model/grid_lists.h"

#include <functional>

#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "platform/tbx_memory.h"

namespace {

// Walks the top-level items of list listId until visit answers true; false
// for id -1 or a list that cannot be loaded.
bool WalkList(int16_t listId, const std::function<bool(const HListItem&)>& visit) {
  if (listId == -1) return false;
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  if (list == nullptr) return false;
  HListInit(list, false, 255);
  bool found = false;
  if (LoadChoiceList(listId, list, false) == 0) {
    for (TbxHandle item = list->rootItem; item && !found;) {
      const HListItem* record = HListItemOf(item);
      found = visit(*record);
      item = record->next;
    }
  }
  if (HListDispose(list) != nullptr) TbxPtrDispose(list);
  return found;
}

std::string ItemText(const HListItem& item) {
  return std::string(reinterpret_cast<const char*>(item.text + 1), item.text[0]);
}

}  // namespace

bool FindListItemKey(int16_t listId, const std::string& text, int32_t* key) {
  const std::string wanted = text.substr(0, 255);
  return WalkList(listId, [&](const HListItem& item) {
    if (ItemText(item) != wanted) return false;
    *key = item.key;
    return true;
  });
}

bool FindListItemText(int16_t listId, int32_t key, std::string* text) {
  text->clear();
  return WalkList(listId, [&](const HListItem& item) {
    if (item.key != key) return false;
    *text = ItemText(item);
    return true;
  });
}

void AppendListItemTexts(int16_t listId, std::vector<std::string>* texts) {
  texts->clear();
  WalkList(listId, [&](const HListItem& item) {
    texts->push_back(ItemText(item));
    return false;
  });
}
