// The hierarchical list commands of the language.
#include "commands/lists/list_commands.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "commands/blob/blob_edit.h"
#include "commands/blob/blob_params.h"
#include "commands/builtin/command_frame_arrays.h"
#include "commands/builtin/command_neighbours.h"
#include "commands/lists/choice_lists.h"
#include "commands/lists/hlist.h"
#include "language/interpreter/error_reports.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/runtime/language_errors.h"
#include "language/values/array_elements.h"
#include "language/variables/language_task.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_memory.h"

namespace {

constexpr int16_t kErrInvalidList = 68;
constexpr int16_t kMessageLoadList = 62;
constexpr int16_t kMessageSaveList = 77;
constexpr uint8_t kMarkerStar = 3;
constexpr int32_t kLanguageTextLength = 255;
constexpr int32_t kNameLength = 80;

void SetOk(int16_t ok) {
  CurrentLanguageTask()->okWord = ok;
  PublishOKVariable();
}

// The list of parameter 1, or null with error 68.
HListRec* ListOrError(const CommandFrame* f) {
  HListRec* list = CmdListParam(f, 1);
  if (list == nullptr) CmdReportError(kErrInvalidList, f);
  return list;
}

bool IsStar(const CommandFrame* f, int16_t n) {
  const CommandRefParam* p = CmdRefParam(f, n);
  return p != nullptr && p->kind() == kRefMarker && MarkerParamCode(p) == kMarkerStar;
}

bool ParamBoolean(const CommandFrame* f, int16_t n) {
  const ValueCell* c = CmdValueParam(f, n);
  if (c->type == kValBoolean) return CellBoolean(*c) != 0;
  return CmdGetParamLong(f, n) != 0;
}

// The item of parameter n: `*` the selected one (the rows rebuilt first, so
// that no stale row is read), else the item of that reference.
TbxHandle ItemParam(const CommandFrame* f, HListRec* list, int16_t n) {
  if (IsStar(f, n)) {
    HListEnsureBuilt(list);
    return HListSelectedItem(list);
  }
  return HListFindItem(list, CmdGetParamLong(f, n), false);
}

// A text parameter cut to length characters.
void TextParam(const CommandFrame* f, int16_t n, int32_t length, unsigned char out[256]) {
  CmdGetParamPString(f, n, out);
  if (out[0] > length) out[0] = uint8_t(length);
}

// A new list record of the commands' kind; null when it cannot be had.
HListRec* NewCommandList(int16_t maxTextLength) {
  auto* list = static_cast<HListRec*>(TbxPtrNew(int32_t(sizeof(HListRec))));
  if (list == nullptr) return nullptr;
  HListInit(list, false, maxTextLength);
  list->sublistsIndependent = 1;
  list->dialogItemMode = 0;
  return list;
}

void DisposeCommandList(HListRec* list) {
  if (HListDispose(list) != nullptr) TbxPtrDispose(list);
}

void SetResultList(CommandFrame* f, const HListRec* list) {
  CmdSetResultLong(f, list != nullptr ? int32_t(list->id) : 0);
}

// Attaches sublist (live) as the item's sublist with the expanded state.  A
// plain child chain the item held is freed once the attach took place (it
// would otherwise be lost); a refused attach (a list under itself) changes
// nothing.
void Attach(HListRec* list, TbxHandle item, HListRec* sublist, bool expanded) {
  const TbxHandle oldChildren =
      HListItemOf(item)->sublistList == 0 ? HListItemOf(item)->firstChild : TbxHandle{};
  HListAttachSublist(list, item, sublist);
  if (HListItemOf(item)->sublistList != sublist->id) return;
  HListItemOf(item)->expanded = expanded ? 1 : 0;
  if (oldChildren) HListFreeChain(list, oldChildren);
}

// The item detached from its sublist: an attached list stays a list of its
// own, a plain child chain is freed.
void Detach(HListRec* list, TbxHandle item) {
  HListItem* it = HListItemOf(item);
  const TbxHandle plain = it->sublistList == 0 ? it->firstChild : TbxHandle{};
  it->firstChild = TbxHandle{};
  it->sublistList = 0;
  it->expanded = 0;
  if (plain) HListFreeChain(list, plain);
}

// The optional sublist and expanded parameters of 376, 625 and 385 (at
// sublistAt and sublistAt + 1): a live list is attached, collapsed when the
// expanded flag is not given.
void AttachFromParams(const CommandFrame* f, HListRec* list, TbxHandle item, int16_t sublistAt) {
  HListRec* sublist = CmdListParam(f, sublistAt);
  if (sublist == nullptr) return;
  Attach(list, item, sublist, f->count > sublistAt && ParamBoolean(f, sublistAt + 1));
}

// The rows the list shows; count bounded by the array's real length.
int32_t Rows(const HListRec* list) { return std::min<int32_t>(list->count, HListArrayRows(list)); }

// Multiple selection left and entered again (every mark but the current
// row's cleared).
void RestartMultiple(HListRec* list) {
  HListSetMultiSelection(list, false);
  HListSetMultiSelection(list, true);
}

// Reads the fetched variable of parameter n as a numeric array, element by
// element; the fetched cell given back.
bool ReadNumbers(const CommandFrame* f, int16_t n, bool anyNumeric, std::vector<int32_t>* out) {
  out->clear();
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return false;
  ValueCell* fetched = CmdFetchedCell();
  const uint8_t t = fetched->type;
  const bool ok = t == kValLongArray || t == kValIntegerArray || (anyNumeric && t == kValRealArray);
  if (ok) {
    const int32_t count = ArrayCount(fetched);
    for (int32_t i = 1; i <= count; ++i) out->push_back(ArrayGetNumber(fetched, i));
  }
  if (VariableParamElement(p) != -1) ValueClear(fetched);
  *fetched = ValueCell{};
  return ok;
}

// The texts of the text array of parameter n; false when it is none.
bool ReadTexts(const CommandFrame* f, int16_t n, std::vector<std::string>* out) {
  out->clear();
  const int32_t count = CmdGetTextArrayParam(f, n);
  if (count < 0) return false;
  for (int32_t i = 1; i <= count; ++i) {
    unsigned char s[256];
    CmdGetTextArrayElement(i, s);
    out->emplace_back(reinterpret_cast<const char*>(s + 1), s[0]);
  }
  *CmdStoreCell() = ValueCell{};  // the variable's own storage, only read
  return true;
}

std::vector<unsigned char> PString(const std::string& s) {
  std::vector<unsigned char> p(256);
  const size_t n = std::min<size_t>(s.size(), kLanguageTextLength);
  p[0] = uint8_t(n);
  std::memcpy(p.data() + 1, s.data(), n);
  return p;
}

// The name of a choice list of parameter n, cut to length, into out.
bool IsListValue(const CommandFrame* f, int16_t n) {
  const uint8_t t = CmdValueParam(f, n)->type;
  return t == kValLong || t == kValReal;
}

}  // namespace

HListRec* CmdListParam(const CommandFrame* f, int16_t n) {
  if (n > f->count) return nullptr;
  return HListFromId(uint32_t(CmdGetParamLong(f, n)));
}

bool CmdGetLongArrayParam(const CommandFrame* f, int16_t n, std::vector<int32_t>* values) {
  return ReadNumbers(f, n, false, values);
}

bool CmdSetLongArrayParam(const CommandFrame* f, int16_t n, const std::vector<int32_t>& values) {
  const CommandRefParam* p = CmdFetchVarParam(f, n);
  if (p == nullptr) return false;
  ValueCell* fetched = CmdFetchedCell();
  const uint8_t t = fetched->type;
  if (VariableParamElement(p) != -1) ValueClear(fetched);
  *fetched = ValueCell{};
  if (t == kValUndefined) {
    if (HostRuntimeHook != nullptr) return false;
    ValueCell empty;
    if (!InitLongArrayValue(&empty)) return false;
    const bool assigned = CmdAssignVarParam(f, n, &empty);
    ValueClear(&empty);
    if (!assigned) return false;
  } else if (t != kValLongArray && t != kValIntegerArray) {
    return false;
  }
  ValueCell cell;
  if (CmdPrepareNumericArrayParam(f, n, int32_t(values.size()), &cell)) return true;
  for (size_t i = 0; i < values.size(); ++i)
    SetNumericArrayElement(&cell, int32_t(i + 1), values[i]);
  CmdStoreArrayCell(f, n, &cell);
  return true;
}

void CmdIsList(CommandFrame* f, int16_t) { CmdSetResultBoolean(f, CmdListParam(f, 1) != nullptr); }

void CmdListNew(CommandFrame* f, int16_t) { SetResultList(f, NewCommandList(kLanguageTextLength)); }

void CmdListAppend(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  list->lastRootItem = HListLastRootItem(list);
  unsigned char text[256];
  TextParam(f, 2, kLanguageTextLength, text);
  const int32_t reference = CmdGetParamLong(f, 3);
  const TbxHandle item = HListAppendItem(list, text, int16_t(reference), 0, 0, 0, false, false, 0,
                                         &list->rootItem, &list->lastRootItem);
  if (!item) {
    SetOk(0);
    return;
  }
  HListItemOf(item)->reference = reference;
  HListItemOf(item)->editable = 1;
  if (f->count >= 4) AttachFromParams(f, list, item, 4);
}

void CmdListClear(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  if (f->count >= 2) list->sublistsIndependent = 0;
  DisposeCommandList(list);
}

void CmdListGetItem(CommandFrame* f, int16_t) {
  HListRec* list = CmdListParam(f, 1);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  const int32_t position = IsStar(f, 2) ? HListCurrentSelection(list) : CmdGetParamLong(f, 2);
  const TbxHandle item = HListGetItem(list, position);
  const HListItem* it = item ? HListItemOf(item) : nullptr;
  if (f->count >= 3) CmdSetVarParamLong(f, 3, it != nullptr ? it->reference : 0);
  if (f->count >= 4) {
    unsigned char text[256] = {0};
    if (it != nullptr) std::memcpy(text, it->text, size_t(it->text[0]) + 1);
    CmdSetVarParamPString(f, 4, text);
  }
  if (f->count >= 5) {
    uint32_t sublist = 0;
    if (item) {
      HListItem* own = HListItemOf(item);
      if (own->sublistList != 0 && HListFromId(own->sublistList) != nullptr) {
        sublist = own->sublistList;
      } else if (own->firstChild) {
        // Children without a list of their own (a loaded choice list's)
        // get one, which is found again next time.
        if (HListRec* made = NewCommandList(kLanguageTextLength)) {
          own = HListItemOf(item);
          made->rootItem = own->firstChild;
          made->lastRootItem = made->rootItem;
          while (HListItemOf(made->lastRootItem)->next)
            made->lastRootItem = HListItemOf(made->lastRootItem)->next;
          own->sublistList = made->id;
          HListMarkDirty(made);
          sublist = made->id;
        }
      }
    }
    CmdSetVarParamLong(f, 5, int32_t(sublist));
  }
  if (f->count >= 6) CmdSetVarParamBoolean(f, 6, it != nullptr && HListItemOf(item)->expanded);
}

void CmdListCount(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) {
    CmdSetResultLong(f, 0);
    return;
  }
  if (f->count >= 2 && IsStar(f, 2)) {
    CmdSetResultLong(f, HListCountAllItems(list));
    return;
  }
  HListEnsureBuilt(list);
  CmdSetResultLong(f, list->count);
}

void CmdListSelectPosition(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  int32_t position = CmdGetParamLong(f, 2);
  if (position < 0 || position > Rows(list)) position = 0;
  const int32_t before = list->selected;
  list->selected = int16_t(position);
  HListMoveSelectionMark(list, before, position);
  if (!HListAllowsMultiSelection(list)) return;
  std::vector<int32_t> positions;
  if (f->count >= 3 && CmdGetLongArrayParam(f, 3, &positions)) {
    RestartMultiple(list);
    for (const int32_t p : positions)
      if (const TbxHandle item = HListGetItem(list, p)) HListItemOf(item)->selected = 1;
  } else if (f->count < 3) {
    HListSetMultiSelection(list, false);
  }
}

void CmdListTouch(CommandFrame* f, int16_t) {
  int32_t value = 0;
  if (!CmdGetVarParamLong(f, 1, &value)) return;
  HListRec* list = HListFromId(uint32_t(value));
  if (list == nullptr) {
    CmdReportError(kErrInvalidList, f);
    return;
  }
  HListEnsureBuilt(list);
  HListMarkDirty(list);
  CmdSetVarParamLong(f, 1, value);
}

void CmdListLoad(CommandFrame* f, int16_t) {
  unsigned char name[256];
  TextParam(f, 1, kNameLength, name);
  HListRec* list = NewCommandList(kLanguageTextLength);
  if (list == nullptr) {
    CmdSetResultLong(f, 0);
    return;
  }
  const int16_t number = FindChoiceListId(name);
  if (number == -1 || number == 0) {
    DisposeCommandList(list);
    CmdSetResultLong(f, 0);
    return;
  }
  if (const int16_t err = LoadChoiceList(number, list, true); err != 0)
    lang::SignalError(kMessageLoadList, err);
  SetResultList(f, list);
}

namespace {

// Saves the list under the name: the choice list of that name, or a new one.
int16_t SaveUnderName(TbxConstPString name, HListRec* list) {
  unsigned char buffer[256];
  std::memcpy(buffer, name, size_t(name[0]) + 1);
  int16_t number = 0;
  int16_t err = 0;
  const bool created = FindChoiceListIndex(buffer) == 0;
  if (!created) {
    bool locked = false;
    ChoiceListResource(buffer, &number, &locked);
  } else {
    int16_t index = 0;
    err = ChoiceListCreate(buffer, &number, &index);
  }
  if (err == 0) err = ChoiceListSave(number, list);
  // A new name whose save failed leaves no empty list behind.
  if (err != 0 && created && number > 0) TakeBackChoiceList(number, TbxHandle{});
  return err;
}

}  // namespace

void CmdListSave(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  unsigned char name[256];
  TextParam(f, 2, kNameLength, name);
  if (const int16_t err = SaveUnderName(name, list); err != 0)
    lang::SignalError(kMessageSaveList, err);
}

void CmdListSetItem(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const TbxHandle item = ItemParam(f, list, 2);
  if (!item) return;
  unsigned char text[256];
  TextParam(f, 3, kLanguageTextLength, text);
  HListSetItemText(list, item, text);
  HListItemOf(item)->reference = CmdGetParamLong(f, 4);
  if (f->count >= 5) {
    HListMarkDirty(list);
    const int32_t sublist = CmdGetParamLong(f, 5);
    if (sublist == 0) {
      Detach(list, item);
    } else if (sublist != -1) {
      AttachFromParams(f, list, item, 5);
    }
  }
  HListMarkDirty(list);
}

void CmdListSetItemProperties(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const TbxHandle item = ItemParam(f, list, 2);
  if (!item) return;
  HListItem* it = HListItemOf(item);
  it->editable = ParamBoolean(f, 3) ? 1 : 0;
  it->style = uint8_t(CmdGetParamLong(f, 4));
  it->icon = CmdGetParamLong(f, 5);
  if (f->count >= 6) it->color = CmdGetParamLong(f, 6);
}

void CmdListSetProperties(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const int32_t appearance = CmdGetParamLong(f, 2);
  if (appearance == 1) list->boxStyle = 1;
  if (appearance == 2) list->boxStyle = 0;
  if (appearance != 0) list->styleSet = 1;
  if (f->count == 2) list->expandPicture = list->boxStyle ? 140 : 138;
  if (f->count >= 3) {
    if (const int32_t icon = CmdGetParamLong(f, 3); icon != 0) list->expandPicture = icon;
  }
  if (f->count >= 4) {
    const int16_t height = int16_t(CmdGetParamLong(f, 4));
    if (height != list->minRowHeight) list->minRowHeightChanged = 1;
    list->minRowHeight = height;
  }
  if (f->count >= 5) list->doubleClickExpands = CmdGetParamLong(f, 5) == 0 ? 1 : 0;
  if (f->count >= 6) {
    list->multipleAllowed = CmdGetParamLong(f, 6) != 0 ? 1 : 0;
    // The attached form object's list definition follows.
    NeighbourSetListMultipleSelection(list->formObject, list->multipleAllowed != 0);
  }
  if (f->count >= 7) list->editable = ParamBoolean(f, 7) ? 1 : 0;
}

void CmdListSort(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const CommandRefParam* order = CmdRefParam(f, 2);
  const bool descending = order != nullptr && order->kind() == kRefMarker &&
                          MarkerParamCode(order) == kMarkerDescending;
  HListSort(list, !descending);
}

void CmdListDeleteItem(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  if (const TbxHandle item = ItemParam(f, list, 2)) HListDeleteItem(list, item, f->count >= 3);
  HListMarkDirty(list);
}

void CmdListInsertItem(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const TbxHandle anchor = ItemParam(f, list, 2);
  if (!anchor) return;
  unsigned char text[256];
  TextParam(f, 3, kLanguageTextLength, text);
  const int32_t reference = CmdGetParamLong(f, 4);
  const TbxHandle item = HListNewItem(list, text, int16_t(reference), 0, 0, 0, false, false, 0);
  if (!item) {
    SetOk(0);
    return;
  }
  HListItemOf(item)->reference = reference;
  HListItemOf(item)->editable = 1;
  HListInsertBefore(list, anchor, item);
  if (f->count >= 5) AttachFromParams(f, list, item, 5);
  HListMarkDirty(list);
}

void CmdListCopy(CommandFrame* f, int16_t) {
  HListRec* source = ListOrError(f);
  if (source == nullptr) {
    CmdSetResultLong(f, 0);
    return;
  }
  HListRec* copy = NewCommandList(source->maxTextLength);
  if (copy != nullptr) HListCopy(source, copy);
  SetResultList(f, copy);
}

void CmdListRowOfItem(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) {
    CmdSetResultLong(f, 0);
    return;
  }
  HListEnsureBuilt(list);
  const TbxHandle item = HListFindItem(list, CmdGetParamLong(f, 2), true);
  if (!item) {
    CmdSetResultLong(f, 0);
    return;
  }
  int32_t row = HListIndexOfItem(item, list);
  if (row == 0) {
    // Inside a collapsed sublist: its ancestors are expanded to find its
    // row; the selection goes back to where it was.
    const TbxHandle before = HListSelectedItem(list);
    HListSelectItem(list, item, false, -1);
    row = HListIndexOfItem(item, list);
    if (before) {
      HListSelectItem(list, before, false, -1);
    } else {
      list->selected = 0;
    }
  }
  CmdSetResultLong(f, row);
}

void CmdListSelectReference(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  HListEnsureBuilt(list);
  if (const TbxHandle item = HListFindItem(list, CmdGetParamLong(f, 2), false))
    HListSelectItem(list, item, true, -1);
  if (!HListAllowsMultiSelection(list)) return;
  std::vector<int32_t> references;
  if (f->count >= 3 && CmdGetLongArrayParam(f, 3, &references)) {
    RestartMultiple(list);
    std::vector<TbxHandle> items;
    for (const int32_t r : references) {
      if (const TbxHandle item = HListFindItem(list, r, false)) {
        HListSelectItem(list, item, true, -1);
        items.push_back(item);
      }
    }
    HListSetMultiSelection(list, true);
    for (const TbxHandle item : items) HListItemOf(item)->selected = 1;
  } else if (f->count < 3) {
    HListSetMultiSelection(list, false);
  }
}

void CmdListItemProperties(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  const TbxHandle item = ItemParam(f, list, 2);
  if (!item) return;
  // The fields only: an item's handle is shorter than the record's text.
  const HListItem* it = HListItemOf(item);
  const bool editable = it->editable != 0;
  const int32_t style = it->style, icon = it->icon, color = it->color;
  CmdSetVarParamBoolean(f, 3, editable);
  if (f->count >= 4) CmdSetVarParamLong(f, 4, style);
  if (f->count >= 5) CmdSetVarParamLong(f, 5, icon);
  if (f->count >= 6) CmdSetVarParamLong(f, 6, color);
}

void CmdListProperties(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) return;
  CmdSetVarParamLong(f, 2, list->boxStyle ? 1 : 2);
  if (f->count >= 3) CmdSetVarParamLong(f, 3, list->expandPicture);
  if (f->count >= 4) CmdSetVarParamLong(f, 4, list->minRowHeight);
  if (f->count >= 5) CmdSetVarParamLong(f, 5, list->doubleClickExpands ? 0 : 1);
  if (f->count >= 6) CmdSetVarParamLong(f, 6, list->multipleAllowed);
  if (f->count >= 7) CmdSetVarParamLong(f, 7, list->editable);
}

void CmdListItemParent(CommandFrame* f, int16_t) {
  HListRec* list = ListOrError(f);
  if (list == nullptr) {
    CmdSetResultLong(f, 0);
    return;
  }
  HListEnsureBuilt(list);
  const TbxHandle item = ItemParam(f, list, 2);
  const TbxHandle parent = item ? HListItemOf(item)->parent : TbxHandle{};
  CmdSetResultLong(f, parent ? HListItemOf(parent)->reference : 0);
}

void CmdArrayToList(CommandFrame* f, int16_t) {
  SetOk(0);
  HListRec* target = nullptr;
  HListRec temporary;
  bool choiceList = false;
  unsigned char name[256] = {0};
  if (IsListValue(f, 2)) {
    target = CmdListParam(f, 2);
  } else {
    TextParam(f, 2, kChoiceListNameLength, name);
    HListInit(&temporary, false, kLanguageTextLength);
    choiceList = true;
    target = &temporary;
    const int16_t number = FindChoiceListId(name);
    if (number != -1 && LoadChoiceList(number, &temporary, true) != 0) HListClear(&temporary);
  }
  std::vector<std::string> texts;
  std::vector<int32_t> references;
  const bool haveTexts = ReadTexts(f, 1, &texts);
  const bool haveReferences = f->count >= 3 && ReadNumbers(f, 3, true, &references);
  if (target != nullptr && haveTexts) {
    HListClear(target);
    bool made = true;
    for (size_t i = 0; i < texts.size() && made; ++i) {
      const int32_t reference =
          haveReferences ? (i < references.size() ? references[i] : 0) : int32_t(i + 1);
      const std::vector<unsigned char> text = PString(texts[i]);
      const TbxHandle item = HListAppendItem(target, text.data(), int16_t(reference), 0, 0, 0, true,
                                             true, 0, &target->rootItem, &target->lastRootItem);
      if (!item) {
        made = false;
        break;
      }
      HListItemOf(item)->editable = 1;
      HListItemOf(item)->reference = reference;
    }
    if (made) {
      CurrentLanguageTask()->okWord = 1;
      if (choiceList) {
        if (const int16_t err = SaveUnderName(name, target); err != 0) {
          lang::SignalError(kMessageSaveList, err);
          CurrentLanguageTask()->okWord = 0;
        }
      }
    }
  }
  if (choiceList) HListDispose(&temporary);
  PublishOKVariable();
}

void CmdListToArray(CommandFrame* f, int16_t) {
  HListRec* source = nullptr;
  HListRec temporary;
  bool choiceList = false;
  int16_t loadError = 0;
  if (IsListValue(f, 1)) {
    source = CmdListParam(f, 1);
  } else {
    unsigned char name[256];
    TextParam(f, 1, kChoiceListNameLength, name);
    HListInit(&temporary, false, kLanguageTextLength);
    choiceList = true;
    source = &temporary;
    const int16_t number = FindChoiceListId(name);
    loadError = number == -1 ? int16_t(0) : LoadChoiceList(number, &temporary, false);
  }
  std::vector<TbxHandle> items;
  if (source != nullptr)
    for (TbxHandle h = source->rootItem; h; h = HListItemOf(h)->next) items.push_back(h);
  if (CmdPrepareTextArrayParam(f, 2, 0)) {
    for (const TbxHandle h : items) CmdAppendTextArrayElement(HListItemOf(h)->text);
    CmdStoreArrayParam(f, 2);
  }
  if (f->count >= 3) {
    ValueCell cell;
    if (!CmdPrepareNumericArrayParam(f, 3, int32_t(items.size()), &cell)) {
      for (size_t i = 0; i < items.size(); ++i)
        SetNumericArrayElement(&cell, int32_t(i + 1), HListItemOf(items[i])->reference);
      CmdStoreArrayCell(f, 3, &cell);
    }
  }
  if (choiceList) HListDispose(&temporary);
  if (loadError != 0) lang::SignalError(kMessageLoadList, loadError);
}

namespace {

constexpr int16_t kMessagePut = 105;
constexpr int32_t kListTag = int32_t(TbxFourCC("BLLS"));
constexpr int32_t kListTagReversed = int32_t(TbxFourCC("SLLB"));
constexpr int32_t kListOffsetSlack = 10;

}  // namespace

void CmdListToBlob(CommandFrame* f, int16_t) {
  CommandOk ok;
  const HListRec* list = CmdListParam(f, 1);
  if (list == nullptr) return;
  BlobWriter w;
  BlobWriterOpen(&w, 1, 1);
  BlobWriterAppendLong(&w, kListTag);
  ChoiceListWriteHeader(&w, list);
  ChoiceListWriteItems(&w, list->rootItem);
  int16_t err = w.error;
  BlobBytes bytes;
  if (err == 0) {
    const auto* data = static_cast<const uint8_t*>(BlobWriterLock(&w));
    bytes.assign(data, data + BlobWriterGetLength(&w));
  }
  BlobWriterDispose(&w);
  if (err != 0) {
    ReportCommandMessage(kMessagePut, err);
    return;
  }
  const bool append =
      (f->count > 2 && CmdIsNameMarker(f, 3)) || (f->count > 3 && CmdIsNameMarker(f, 4));
  int32_t offset = 0;
  const bool atOffset = !append && f->count >= 4 && CmdRefParam(f, 4) != nullptr &&
                        !CmdIsNameMarker(f, 4) && CmdGetVarParamLong(f, 4, &offset);
  const BlobPlace place = append     ? BlobPlace::kAppend
                          : atOffset ? BlobPlace::kAtOffset
                                     : BlobPlace::kReplace;
  TbxHandle h = HandleParamCopy(f, 2, kValBlob, &err);
  if (err == 0) err = BlobPut(&h, bytes, place, &offset);
  if (err != 0) {
    if (h) TbxHandleDispose(h);
    ReportCommandMessage(kMessagePut, err);
    return;
  }
  if (!StoreHandleParam(f, 2, h, kValBlob)) return;
  if (atOffset) CmdSetVarParamLong(f, 4, offset);
  ok.Done();
}

void CmdBlobToList(CommandFrame* f, int16_t) {
  CommandOk ok;
  CmdSetResultLong(f, 0);
  const ParamHandle h(f, 1, kValBlob);
  if (!h) return;
  int32_t offset = 0;
  const bool hasOffset = f->count >= 2 && CmdGetVarParamLong(f, 2, &offset);
  if (offset < 0 || int64_t(offset) > int64_t(TbxHandleGetSize(h)) + kListOffsetSlack) return;
  BlobReader r;
  BlobReaderOpenAt(&r, 1, h, offset);
  int16_t err = 0;
  const int32_t tag = BlobReaderReadLong(&r, &err);
  if (err != 0 || (tag != kListTag && tag != kListTagReversed)) return;
  HListRec* list = NewCommandList(kLanguageTextLength);
  if (list == nullptr) return;
  err = ChoiceListReadHeader(&r, list, true);
  if (err == 0) {
    TbxHandle last{};
    list->rootItem = ChoiceListReadItems(list, &r, &last, &err);
    list->lastRootItem = last;
    list->dirty = 1;
  }
  if (err != 0) {
    DisposeCommandList(list);
    return;
  }
  if (hasOffset) CmdSetVarParamLong(f, 2, BlobReaderGetPosition(&r));
  ok.Done();
  SetResultList(f, list);
}
