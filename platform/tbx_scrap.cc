// The recorded clipboard and text-edit records.
#include "platform/tbx_scrap.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "platform/handle_state_saver.h"
#include "platform/tbx_clipboard.h"
#include "platform/tbx_memory.h"

namespace {

struct Edit {
  std::string text;
  int32_t start = 0;
  int32_t end = 0;
  bool auto_view = false;
};

struct ScrapState {
  std::map<TbxTextEdit, Edit> edits;
  TbxTextEdit next = 1;
  std::string edit_scrap;
};

ScrapState& State() {
  static ScrapState state;
  return state;
}

Edit* Find(TbxTextEdit edit) {
  auto it = State().edits.find(edit);
  return it == State().edits.end() ? nullptr : &it->second;
}

void CopySelection(Edit* e) {
  State().edit_scrap = e->text.substr(size_t(e->start), size_t(e->end - e->start));
}

}  // namespace

int32_t TbxScrapDataLength(OSType type) {
  const int32_t length = TbxClipboardGet(TbxHandle{}, type, nullptr);
  return length < 0 ? kNoTypeErr : length;
}

int32_t TbxScrapGetData(TbxHandle destination, OSType type) {
  if (TbxScrapDataLength(type) < 0) return kNoTypeErr;  // destination untouched
  if (!TbxHandleIsValid(destination)) return kNilHandleErr;
  return TbxClipboardGet(destination, type, nullptr);
}

OSErr TbxScrapClear() { return TbxClipboardClear(); }

OSErr TbxScrapPutData(int32_t length, OSType type, const void* data) {
  return TbxClipboardPut(length, type, data);
}

int32_t TbxScrapChangeCount() { return TbxClipboardGetInfo(); }

TbxTextEdit TbxTextEditNew(const std::string& text) {
  const TbxTextEdit id = State().next++;
  Edit e;
  e.text = text;
  e.start = e.end = int32_t(text.size());
  State().edits.emplace(id, std::move(e));
  return id;
}

void TbxTextEditDispose(TbxTextEdit edit) { State().edits.erase(edit); }

void TbxTextEditSetSelection(TbxTextEdit edit, int32_t start, int32_t end) {
  Edit* e = Find(edit);
  if (!e) return;
  const auto size = int32_t(e->text.size());
  e->start = std::clamp(start, 0, size);
  e->end = std::clamp(end, e->start, size);
}

std::string TbxTextEditText(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e ? e->text : std::string();
}

void TbxTextEditCut(TbxTextEdit edit) {
  Edit* e = Find(edit);
  if (!e) return;
  CopySelection(e);
  e->text.erase(size_t(e->start), size_t(e->end - e->start));
  e->end = e->start;
}

void TbxTextEditCopy(TbxTextEdit edit) {
  if (Edit* e = Find(edit)) CopySelection(e);
}

OSErr TbxTextEditToScrap() {
  TbxScrapClear();
  const std::string& text = State().edit_scrap;
  return TbxScrapPutData(int32_t(text.size()), TbxFourCC("TEXT"), text.data());
}

void TbxTextEditAutoView(bool on, TbxTextEdit edit) {
  if (Edit* e = Find(edit)) e->auto_view = on;
}

bool TbxTextEditAutoViewIsOn(TbxTextEdit edit) {
  const Edit* e = Find(edit);
  return e && e->auto_view;
}

namespace tbx {

std::string TextEditScrap() { return State().edit_scrap; }
void ResetScrap() {
  State() = ScrapState{};
  ResetClipboard();
}

}  // namespace tbx
