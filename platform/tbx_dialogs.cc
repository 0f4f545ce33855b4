// The recorded dialogs.
#include "platform/tbx_dialogs.h"

#include <deque>
#include <map>

#include "platform/handle_state_saver.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_window_internal.h"

namespace {

constexpr int32_t kTemplateBoundsSize = 8;

struct DialogState {
  std::map<TbxNativeWindow, int16_t> templates;
  std::vector<std::string> texts{4};
  std::vector<tbx::DialogItemRecord> items;
  TbxNativeWindow selected = 0;
  std::deque<int16_t> answers;
  int32_t modal_steps = 0;
  std::vector<tbx::ListDialogRecord> list_dialogs;
  int32_t list_answer = -1;
};

DialogState& State() {
  static DialogState state;
  return state;
}

int16_t Be16(const uint8_t* p) { return int16_t((p[0] << 8) | p[1]); }

// The bounds of 'DLOG' id; false when it is missing or too short.
bool TemplateBounds(int16_t id, TbxRect* bounds) {
  const TbxHandle h = TbxResourceGet(kDialogTemplateType, id);
  if (!h || TbxHandleGetSize(h) < kTemplateBoundsSize) return false;
  HandleStateSaver saver(h);
  const auto* p = saver.as<const uint8_t>();
  *bounds = TbxRect{Be16(p), Be16(p + 2), Be16(p + 4), Be16(p + 6)};
  return true;
}

std::string Text(TbxConstPString p) {
  return p ? std::string(reinterpret_cast<const char*>(p + 1), p[0]) : std::string();
}

}  // namespace

bool TbxDialogTemplateExists(int16_t id) {
  TbxRect bounds{};
  return TemplateBounds(id, &bounds);
}

TbxNativeWindow TbxDialogNew(int16_t id, void* /*storage*/, TbxNativeWindow /*behind*/) {
  TbxNativeWindowDesc desc;
  if (!TemplateBounds(id, &desc.frame)) return 0;
  desc.toolboxKind = kDialogWindowKind;
  desc.visible = false;
  const TbxNativeWindow dialog = TbxNativeWindowCreate(desc);
  if (dialog != 0) State().templates[dialog] = id;
  return dialog;
}

int16_t TbxDialogTemplateId(TbxNativeWindow dialog) {
  auto it = State().templates.find(dialog);
  return it == State().templates.end() ? int16_t(0) : it->second;
}

void TbxDialogDispose(TbxNativeWindow dialog) {
  State().templates.erase(dialog);
  TbxNativeWindowDestroy(dialog);
}

void TbxDialogParamText(TbxConstPString t0, TbxConstPString t1, TbxConstPString t2,
                        TbxConstPString t3) {
  State().texts = {Text(t0), Text(t1), Text(t2), Text(t3)};
}

void TbxDialogSetItem(TbxNativeWindow dialog, int16_t item, int16_t kind, void* routine,
                      const TbxRect& box) {
  State().items.push_back(tbx::DialogItemRecord{dialog, item, kind, routine, box});
}

void tbx::own::ModalDialog(void* /*filter*/, int16_t* item) {
  DialogState& s = State();
  ++s.modal_steps;
  int16_t hit = 1;
  if (!s.answers.empty()) {
    hit = s.answers.front();
    s.answers.pop_front();
  }
  if (item) *item = hit;
}

int32_t TbxNativeListDialog(int16_t templateId, int16_t listBoxId,
                            const std::vector<std::string>& lines) {
  State().list_dialogs.push_back(tbx::ListDialogRecord{templateId, listBoxId, lines});
  const int32_t line = State().list_answer;
  return line >= 0 && size_t(line) < lines.size() ? line : -1;
}

namespace tbx {

void NoteWindowSelected(TbxNativeWindow window) { State().selected = window; }

std::vector<std::string> DialogParamTexts() { return State().texts; }
const std::vector<DialogItemRecord>& DialogItems() { return State().items; }
const std::vector<ListDialogRecord>& ListDialogs() { return State().list_dialogs; }
void SetListDialogAnswer(int32_t line) { State().list_answer = line; }
void QueueDialogItems(const std::vector<int16_t>& items) {
  State().answers.insert(State().answers.end(), items.begin(), items.end());
}
int32_t ModalDialogSteps() { return State().modal_steps; }
TbxNativeWindow SelectedWindow() { return State().selected; }
void ResetDialogs() { State() = DialogState{}; }

}  // namespace tbx
