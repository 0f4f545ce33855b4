// Running dialogs: the modal step's events, alerts and the list dialog.
#include <algorithm>

#include "platform/handle_state_saver.h"
#include "platform/tbx_dialog_internal.h"
#include "platform/tbx_input.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_screen.h"
#include "platform/tbx_sound.h"
#include "platform/tbx_time.h"
#include "platform/tbx_window_internal.h"

namespace {

// How long the modal step sleeps when nothing comes: a filter is called at
// least every kFilterSleepTicks (it may watch the time); without one the
// dialog waits for its input (a display's input, a quit signal or the
// frame's close end the wait at once) and wakes only once a minute.  So
// the caret of its edit text stays steady: a blinking one would wake the
// program twice a second while it waits for a person.
constexpr uint32_t kFilterSleepTicks = 6;
constexpr uint32_t kIdleSleepTicks = 3600;
constexpr uint32_t kFlashTicks = 8;
constexpr uint8_t kEnterChar = 3, kTabChar = 9, kReturnChar = 13, kEscapeChar = 27;
constexpr uint8_t kUpArrow = 30, kDownArrow = 31;

bool IsEnabledButton(const tbx::DialogRecord& d, int16_t item) {
  if (item < 1 || size_t(item) > d.items.size()) return false;
  const tbx::DialogItem& it = d.items[size_t(item - 1)];
  return it.t.kind == kTbxButtonItem && it.t.enabled && it.control != 0 &&
         TbxControlGetHilite(it.control) != kTbxInactiveHilite;
}

// A button hit by a key shows pressed for a moment, as a click would.
void Flash(const tbx::DialogRecord& d, int16_t item) {
  const TbxControl c = d.items[size_t(item - 1)].control;
  TbxControlHilite(c, kTbxInButton);
  TbxControlDraw(c);
  uint32_t ticks = 0;
  TbxDelay(kFlashTicks, &ticks);
  TbxControlHilite(c, 0);
  TbxControlDraw(c);
}

TbxTextEdit CurrentEdit(const tbx::DialogRecord& d) {
  return d.editItem > 0 ? d.items[size_t(d.editItem - 1)].edit : 0;
}

// Makes edit text item (from 1) the one keys go to.
void SwitchEdit(tbx::DialogRecord& d, int32_t item) {
  if (item == d.editItem) return;
  if (const TbxTextEdit old = CurrentEdit(d)) TbxTextEditDeactivate(old);
  d.editItem = item;
  if (const TbxTextEdit now = CurrentEdit(d)) TbxTextEditActivate(now);
}

void NextEdit(tbx::DialogRecord& d) {
  const size_t n = d.items.size();
  for (size_t k = 1; k <= n; ++k) {
    const size_t i = (size_t(std::max(d.editItem, 0)) + k - 1) % n;
    if (d.items[i].t.kind == kTbxEditTextItem) {
      SwitchEdit(d, int32_t(i + 1));
      TbxTextEditSetSelection(d.items[i].edit, 0, INT16_MAX);
      return;
    }
  }
}

void ChooseLine(TbxNativeWindow dialog, tbx::DialogRecord& d, int32_t line) {
  if (d.lines.empty()) return;
  d.listChosen = std::clamp<int32_t>(line, 0, int32_t(d.lines.size()) - 1);
  const int32_t rows = tbx::DialogListRows(d);
  if (d.listChosen < d.listTop) d.listTop = d.listChosen;
  if (d.listChosen >= d.listTop + rows) d.listTop = d.listChosen - rows + 1;
  TbxDialogDraw(dialog);
}

// A press in the dialog's content: the item it hits, 0 for none.
int16_t Press(TbxNativeWindow dialog, tbx::DialogRecord& d, const TbxEvent& e) {
  TbxPoint local = e.where;
  TbxPointGlobalToLocal(&local);
  const int16_t number = tbx::DialogItemAt(d, local);
  if (number == 0) return 0;
  tbx::DialogItem& item = d.items[size_t(number - 1)];
  if (item.control != 0) {
    if (TbxControlTrack(item.control, local, nullptr) == 0) return 0;
  } else if (item.edit != 0) {
    SwitchEdit(d, number);
    TbxTextEditClick(local, (e.modifiers & kTbxShiftKey) != 0, item.edit);
  } else if (number == d.listItem) {
    if (tbx::DialogListPress(dialog, d, local)) return 0;
    const int32_t line = tbx::DialogListLineAt(d, local);
    if (line < 0) return 0;
    // A second click on the chosen line within the double-click time is
    // the default button's.
    const bool twice = line == d.listChosen && e.when - d.listClickTick <= TbxDoubleClickTicks();
    d.listClickTick = e.when;
    ChooseLine(dialog, d, line);
    if (twice && IsEnabledButton(d, d.defaultItem)) return d.defaultItem;
  }
  return item.t.enabled ? number : int16_t(0);
}

// A key: the item it hits, 0 for none.
int16_t Key(TbxNativeWindow dialog, tbx::DialogRecord& d, const TbxEvent& e) {
  const uint8_t ch = uint8_t(e.message & 0xFF);
  const bool command = (e.modifiers & kTbxCmdKey) != 0;
  if ((ch == kReturnChar || ch == kEnterChar) && IsEnabledButton(d, d.defaultItem)) {
    Flash(d, d.defaultItem);
    return d.defaultItem;
  }
  if ((ch == kEscapeChar || (command && ch == '.')) && IsEnabledButton(d, d.cancelItem)) {
    Flash(d, d.cancelItem);
    return d.cancelItem;
  }
  if (d.listItem != 0 && (ch == kUpArrow || ch == kDownArrow)) {
    ChooseLine(dialog, d, d.listChosen + (ch == kUpArrow ? -1 : 1));
    return d.items[size_t(d.listItem - 1)].t.enabled ? d.listItem : int16_t(0);
  }
  if (ch == kTabChar) {
    NextEdit(d);
    return 0;
  }
  const TbxTextEdit edit = CurrentEdit(d);
  if (edit == 0 || command) return 0;
  TbxTextEditKey(ch, edit);
  return d.items[size_t(d.editItem - 1)].t.enabled ? int16_t(d.editItem) : int16_t(0);
}

void Update(TbxNativeWindow window) {
  TbxWindowBeginUpdate(window);
  TbxDialogDraw(window);  // nothing for a window that is not a dialog
  TbxWindowEndUpdate(window);
}

}  // namespace

namespace tbx {

int16_t RunDialogUntilHit(TbxNativeWindow dialog, DialogRecord& d, TbxModalFilterProc filter) {
  const TbxPort saved = TbxPortGet();
  TbxPortSet(TbxWindowGetPort(dialog));
  int16_t hit = 0;
  while (hit == 0) {
    TbxEvent e{};
    // An input that has run out has nothing to wait for.
    const uint32_t sleep = filter || InputSourceDone() ? kFilterSleepTicks : kIdleSleepTicks;
    const bool got = TbxEventNext(0xFFFF, &e, sleep);
    TbxPortSet(TbxWindowGetPort(dialog));
    if (filter && filter(dialog, &e, &hit)) break;
    hit = 0;
    if (FrameClosed() || QuitRequested()) {
      hit = d.cancelItem > 0 ? d.cancelItem : d.defaultItem;
      break;
    }
    if (!got) {
      if (InputSourceDone()) hit = d.defaultItem;
      continue;
    }
    switch (e.what) {
      case kTbxUpdateEvt: Update(TbxWindow(e.message)); break;
      case kTbxActivateEvt:
        if (e.message == dialog) {
          if (const TbxTextEdit edit = CurrentEdit(d)) {
            (e.modifiers & kTbxActiveFlag) ? TbxTextEditActivate(edit)
                                           : TbxTextEditDeactivate(edit);
          }
        }
        break;
      case kTbxMouseDown: {
        TbxWindow w = 0;
        const int16_t part = TbxWindowFind(e.where, &w);
        if (w != dialog) break;  // the dialog is modal: other windows wait
        if (part == kTbxInDrag) TbxWindowDrag(dialog, e.where, TbxNativeScreenRect());
        if (part == kTbxInContent) hit = Press(dialog, d, e);
        break;
      }
      case kTbxKeyDown:
      case kTbxAutoKey: hit = Key(dialog, d, e); break;
      case kTbxWheelEvent: {
        TbxPoint local = e.where;
        TbxPointGlobalToLocal(&local);
        tbx::DialogListWheel(dialog, d, local, int16_t(e.message));
        break;
      }
      default: break;
    }
  }
  TbxPortSet(saved);
  return hit;
}

int32_t RunListDialog(int16_t templateId, const std::vector<std::string>& lines) {
  TbxNativeWindow dialog =
      TbxDialogTemplateExists(templateId) ? TbxDialogNew(templateId, nullptr, 0) : 0;
  DialogRecord* d = FindDialog(dialog);
  if (d) {
    for (size_t i = 0; i < d->items.size() && d->listItem == 0; ++i) {
      if (d->items[i].t.kind == kTbxUserItem) d->listItem = int16_t(i + 1);
    }
  }
  if (!d || d->listItem == 0) {
    if (dialog != 0) TbxDialogDispose(dialog);
    // The layer's own: the list above OK (item 1) and Cancel (item 2).
    std::vector<TbxDialogItemTemplate> items(3);
    items[0] = TbxDialogItemTemplate{kTbxButtonItem, true, TbxRect{222, 210, 242, 290}, "OK", 0};
    items[1] =
        TbxDialogItemTemplate{kTbxButtonItem, true, TbxRect{222, 120, 242, 200}, "Cancel", 0};
    items[2] = TbxDialogItemTemplate{kTbxUserItem, true, TbxRect{12, 12, 206, 290}, "", 0};
    const TbxRect screen = TbxNativeScreenRect();
    const int16_t left = int16_t((screen.left + screen.right - 302) / 2);
    const int16_t top = int16_t(screen.top + (screen.bottom - screen.top - 254) / 3);
    dialog = MakeDialog(TbxRect{top, left, int16_t(top + 254), int16_t(left + 302)}, 1, "", items,
                        templateId);
    d = FindDialog(dialog);
    if (!d) return -1;
    d->listItem = 3;
  }
  d->lines = lines;
  d->listChosen = -1;
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  TbxDialogDraw(dialog);
  int16_t item = 0;
  while (item != d->defaultItem && item != d->cancelItem) TbxModalDialog(nullptr, &item);
  const int32_t chosen = item == d->defaultItem ? d->listChosen : -1;
  TbxDialogDispose(dialog);
  return chosen;
}

}  // namespace tbx

namespace {

constexpr int16_t kAlertBeepTicks = 8;

struct AlertStages {
  int16_t lastId = 0;
  int16_t stage = 0;
};
AlertStages gStages;

int16_t RunAlert(int16_t id, void* filter, int16_t icon) {
  TbxAlertTemplate t;
  if (!tbx::ReadDialogResource(kAlertTemplateType, id, TbxAlertTemplateDecode, &t)) return -1;
  gStages.stage = gStages.lastId == id ? int16_t(std::min(gStages.stage + 1, 4)) : int16_t(1);
  gStages.lastId = id;
  const TbxAlertStage stage = TbxAlertStageOf(t.stages, gStages.stage);
  // A stage's beeps sound whether or not it shows the alert.
  for (int16_t i = 0; i < stage.beeps; ++i) TbxBeep(kAlertBeepTicks);
  if (!stage.shown) return -1;
  std::vector<TbxDialogItemTemplate> items;
  if (!tbx::ReadDialogResource(kItemListType, t.itemsId, TbxItemListDecode, &items)) items.clear();
  const TbxNativeWindow dialog = tbx::MakeDialog(t.bounds, 1, "", items, 0);
  tbx::DialogRecord* d = tbx::FindDialog(dialog);
  if (!d) return -1;
  d->alertIcon = icon;
  d->defaultItem = stage.defaultItem;
  d->cancelItem = stage.defaultItem == 1 ? 2 : 1;
  TbxWindowShow(dialog);
  TbxWindowSelect(dialog);
  TbxDialogDraw(dialog);
  int16_t item = 0;
  TbxModalDialog(filter, &item);
  TbxDialogDispose(dialog);
  return item;
}

}  // namespace

int16_t TbxAlert(int16_t id, void* filter) { return RunAlert(id, filter, -1); }
int16_t TbxAlertStop(int16_t id, void* filter) { return RunAlert(id, filter, kTbxStopIcon); }
int16_t TbxAlertNote(int16_t id, void* filter) { return RunAlert(id, filter, kTbxNoteIcon); }
int16_t TbxAlertCaution(int16_t id, void* filter) { return RunAlert(id, filter, kTbxCautionIcon); }
