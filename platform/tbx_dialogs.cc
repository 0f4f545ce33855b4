// Dialog records: made from 'DLOG' and 'DITL', their items, the dialog
// texts, and what the recorded layer keeps for tests.
#include "platform/tbx_dialogs.h"

#include <deque>
#include <map>

#include "platform/handle_state_saver.h"
#include "platform/tbx_dialog_internal.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_window_internal.h"

namespace {

struct DialogState {
  std::map<TbxNativeWindow, tbx::DialogRecord> dialogs;
  std::vector<std::string> texts{4};
  std::vector<tbx::DialogItemRecord> items;
  TbxNativeWindow selected = 0;
  std::deque<int16_t> answers;
  int32_t modalSteps = 0;
  std::vector<tbx::ListDialogRecord> listDialogs;
  int32_t listAnswer = -1;
  bool listAnswerSet = false;
};

DialogState& State() {
  static DialogState state;
  return state;
}

std::string Text(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

tbx::DialogItem* ItemOf(TbxNativeWindow dialog, int16_t item) {
  tbx::DialogRecord* d = tbx::FindDialog(dialog);
  if (!d || item < 1 || size_t(item) > d->items.size()) return nullptr;
  return &d->items[size_t(item - 1)];
}

int16_t ControlProcOf(uint8_t kind) {
  return kind == kTbxCheckBoxItem      ? kTbxCheckBoxProc
         : kind == kTbxRadioButtonItem ? kTbxRadioButtonProc
                                       : kTbxPushButtonProc;
}

void ToPString(const std::string& text, unsigned char (&out)[256]) {
  out[0] = uint8_t(text.size() > 255 ? 255 : text.size());
  std::copy_n(text.begin(), out[0], out + 1);
}

// A resource control item: the control its 'CNTL' describes, in the item's
// box; none when the 'CNTL' is missing or short.
TbxControl MakeResourceControl(TbxNativeWindow dialog, const TbxDialogItemTemplate& t) {
  TbxControlTemplate c;
  if (!tbx::ReadDialogResource(kControlTemplateType, t.resourceId, TbxControlTemplateDecode, &c)) {
    return 0;
  }
  unsigned char title[256];
  ToPString(c.title, title);
  return TbxControlNew(dialog, t.box, title, c.visible, c.value, c.minimum, c.maximum, c.procId,
                       c.refCon);
}

// Makes what item needs in the current port (the dialog's).
void MakeItem(TbxNativeWindow dialog, tbx::DialogItem& item) {
  const TbxDialogItemTemplate& t = item.t;
  if (t.kind == kTbxButtonItem || t.kind == kTbxCheckBoxItem || t.kind == kTbxRadioButtonItem) {
    unsigned char title[256];
    ToPString(t.text, title);
    item.control = TbxControlNew(dialog, t.box, title, true, 0, 0, 1, ControlProcOf(t.kind), 0);
  } else if (t.kind == kTbxResourceControlItem) {
    item.control = MakeResourceControl(dialog, t);
  } else if (t.kind == kTbxEditTextItem) {
    item.edit = TbxTextEditNewPlain(t.box, t.box);
    TbxTextEditSetText(item.edit, t.text.data(), int32_t(t.text.size()));
  }
}

}  // namespace

namespace tbx {

DialogRecord* FindDialog(TbxNativeWindow window) {
  auto it = State().dialogs.find(window);
  return it == State().dialogs.end() ? nullptr : &it->second;
}

TbxNativeWindow MakeDialog(const TbxRect& bounds, int16_t procId, const std::string& title,
                           const std::vector<TbxDialogItemTemplate>& items, int16_t templateId) {
  unsigned char pTitle[256];
  pTitle[0] = uint8_t(title.size() > 255 ? 255 : title.size());
  std::copy_n(title.begin(), pTitle[0], pTitle + 1);
  const TbxNativeWindow dialog =
      TbxWindowNew(bounds, pTitle, false, procId, kTbxWindowInFront, false, 0);
  if (dialog == 0) return 0;
  TbxWindowSetKind(dialog, kDialogWindowKind);
  DialogRecord& d = State().dialogs[dialog];
  d.templateId = templateId;
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(dialog));
  for (const TbxDialogItemTemplate& t : items) {
    d.items.push_back(DialogItem{t});
    MakeItem(dialog, d.items.back());
    if (d.editItem == 0 && t.kind == kTbxEditTextItem) d.editItem = int32_t(d.items.size());
  }
  if (d.editItem != 0) {
    const TbxTextEdit first = d.items[size_t(d.editItem - 1)].edit;
    TbxTextEditSetSelection(first, 0, INT16_MAX);
    TbxTextEditActivate(first);
  }
  TbxPortSet(saved);
  return dialog;
}

std::string WithParamTexts(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '3') {
      out += State().texts[size_t(text[++i] - '0')];
    } else {
      out += text[i];
    }
  }
  return out;
}

}  // namespace tbx

bool TbxDialogTemplateExists(int16_t id) {
  TbxDialogTemplate t;
  return tbx::ReadDialogResource(kDialogTemplateType, id, TbxDialogTemplateDecode, &t);
}

TbxNativeWindow TbxDialogNew(int16_t id, void* /*storage*/, TbxNativeWindow /*behind*/) {
  TbxDialogTemplate t;
  if (!tbx::ReadDialogResource(kDialogTemplateType, id, TbxDialogTemplateDecode, &t)) return 0;
  std::vector<TbxDialogItemTemplate> items;
  if (t.itemsId != 0 &&
      !tbx::ReadDialogResource(kItemListType, t.itemsId, TbxItemListDecode, &items)) {
    items.clear();
  }
  const TbxNativeWindow dialog = tbx::MakeDialog(t.bounds, t.procId, t.title, items, id);
  if (dialog != 0) TbxDialogDraw(dialog);
  return dialog;
}

int16_t TbxDialogTemplateId(TbxNativeWindow dialog) {
  const tbx::DialogRecord* d = tbx::FindDialog(dialog);
  return d ? d->templateId : int16_t(0);
}

void TbxDialogDispose(TbxNativeWindow dialog) {
  if (tbx::DialogRecord* d = tbx::FindDialog(dialog)) {
    for (tbx::DialogItem& item : d->items) {
      if (item.control) TbxControlDispose(item.control);
      if (item.edit) TbxTextEditDispose(item.edit);
    }
    State().dialogs.erase(dialog);
    TbxWindowDispose(dialog);
    return;
  }
  TbxNativeWindowDestroy(dialog);
}

void TbxDialogParamText(TbxConstPString t0, TbxConstPString t1, TbxConstPString t2,
                        TbxConstPString t3) {
  State().texts = {Text(t0), Text(t1), Text(t2), Text(t3)};
}

void TbxDialogSetItem(TbxNativeWindow dialog, int16_t item, int16_t kind, void* routine,
                      const TbxRect& box) {
  State().items.push_back(tbx::DialogItemRecord{dialog, item, kind, routine, box});
  if (tbx::DialogItem* it = ItemOf(dialog, item)) {
    it->t.kind = uint8_t(kind & ~kTbxItemDisabled);
    it->t.enabled = (kind & kTbxItemDisabled) == 0;
    it->t.box = box;
    it->routine = reinterpret_cast<TbxDialogItemProc>(routine);
  }
}

int16_t TbxDialogItemCount(TbxNativeWindow dialog) {
  const tbx::DialogRecord* d = tbx::FindDialog(dialog);
  return d ? int16_t(d->items.size()) : int16_t(0);
}

bool TbxDialogGetItem(TbxNativeWindow dialog, int16_t item, int16_t* kind, TbxRect* box) {
  const tbx::DialogItem* it = ItemOf(dialog, item);
  if (!it) return false;
  if (kind) *kind = int16_t(it->t.kind | (it->t.enabled ? 0 : kTbxItemDisabled));
  if (box) *box = it->t.box;
  return true;
}

std::string TbxDialogGetItemText(TbxNativeWindow dialog, int16_t item) {
  const tbx::DialogItem* it = ItemOf(dialog, item);
  if (!it) return std::string();
  return it->edit ? TbxTextEditText(it->edit) : it->t.text;
}

void TbxDialogSetItemText(TbxNativeWindow dialog, int16_t item, TbxConstPString text) {
  tbx::DialogItem* it = ItemOf(dialog, item);
  if (!it) return;
  it->t.text = Text(text);
  if (it->edit) {
    TbxTextEditSetText(it->edit, it->t.text.data(), int32_t(it->t.text.size()));
    TbxTextEditSetSelection(it->edit, 0, INT16_MAX);
  }
  if (it->control) TbxControlSetTitle(it->control, text);
  TbxDialogDraw(dialog);
}

TbxControl TbxDialogItemControl(TbxNativeWindow dialog, int16_t item) {
  const tbx::DialogItem* it = ItemOf(dialog, item);
  return it ? it->control : 0;
}

void TbxDialogDraw(TbxNativeWindow dialog) {
  if (tbx::DialogRecord* d = tbx::FindDialog(dialog)) tbx::DrawDialogItems(dialog, *d);
}

void tbx::own::ModalDialog(void* filter, int16_t* item) {
  DialogState& s = State();
  ++s.modalSteps;
  int16_t hit = 1;
  if (!s.answers.empty()) {
    hit = s.answers.front();
    s.answers.pop_front();
  } else {
    // The front visible dialog runs; without one the default item answers.
    // A window that never takes the activation (the program's main window,
    // kept in front of all others) is passed over: the dialog behind it is
    // the front one for the person.
    for (TbxWindow w = TbxWindowListFirst(); w != 0; w = TbxWindowListNext(w)) {
      if (!TbxWindowIsVisible(w) || !TbxWindowTakesActivation(w)) continue;
      if (DialogRecord* d = FindDialog(w)) {
        hit = RunDialogUntilHit(w, *d, reinterpret_cast<TbxModalFilterProc>(filter));
      }
      break;
    }
  }
  if (item) *item = hit;
}

int32_t TbxNativeListDialog(int16_t templateId, int16_t listBoxId,
                            const std::vector<std::string>& lines) {
  State().listDialogs.push_back(tbx::ListDialogRecord{templateId, listBoxId, lines});
  const int32_t line =
      State().listAnswerSet ? State().listAnswer : tbx::RunListDialog(templateId, lines);
  return line >= 0 && size_t(line) < lines.size() ? line : -1;
}

namespace tbx {

void NoteWindowSelected(TbxNativeWindow window) { State().selected = window; }

std::vector<std::string> DialogParamTexts() { return State().texts; }
const std::vector<DialogItemRecord>& DialogItems() { return State().items; }
const std::vector<ListDialogRecord>& ListDialogs() { return State().listDialogs; }
void SetListDialogAnswer(int32_t line) {
  State().listAnswer = line;
  State().listAnswerSet = true;
}
void QueueDialogItems(const std::vector<int16_t>& items) {
  State().answers.insert(State().answers.end(), items.begin(), items.end());
}
int32_t ModalDialogSteps() { return State().modalSteps; }
TbxNativeWindow SelectedWindow() { return State().selected; }
void ResetDialogs() {
  for (auto& [window, d] : State().dialogs) {
    for (DialogItem& item : d.items) {
      if (item.control) TbxControlDispose(item.control);
      if (item.edit) TbxTextEditDispose(item.edit);
    }
  }
  State() = DialogState{};
}

}  // namespace tbx
