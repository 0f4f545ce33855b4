// A scripted form engine for the dialog tests: each data-entry context
// records the events it gets (with the variables table and flags current at
// the time) and answers them from a script; objects are named, bound to
// variables and "clicked" by name.
#pragma once

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_form_engine.h"
#include "language/dialogs/dialog_object_events.h"
#include "language/dialogs/runtime_mode.h"
#include "language/variables/language_task.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_resources.h"

struct DialogForm {
  DialogEntryFields fields;
  DialogContext* owner = nullptr;
  bool loaded = false;
  TbxNativeWindow windowObject = 0;  // the window given to SetWindow
  struct Seen {
    uint16_t code;
    uint32_t message;
    VQzVariables* variables;  // the process's current table then
    RuntimeModeFlags flags;
    int16_t resFile;
  };
  std::vector<Seen> events;
  // Called for each event after it is recorded (may be empty).
  std::function<void(DialogForm*, ProcessEventRecord*)> onEvent;
  // The form record: its size and title, and its objects on one page.
  DialogFormInfo info;
  std::vector<DialogFormObject> objects;
  // Clicks by object name: each mouse-down takes the next one and hits it;
  // "bOK" accepts (closes), "bCancel" cancels (closes, cancelled).
  std::vector<std::string> clicks;
  // What the object operations did, and the entered object's state.
  std::vector<std::string> log;
  int16_t currentPage = 1;
  std::string entered;
  std::string enteredText;
  DialogFormPair pair;
};

namespace dialog_test {

inline void SetName(unsigned char out[32], const std::string& name) {
  out[0] = uint8_t(name.size() > 31 ? 31 : name.size());
  std::memcpy(out + 1, name.data(), out[0]);
}
inline std::string Name(const unsigned char* p) { return std::string(p + 1, p + 1 + p[0]); }

class FakeFormEngine : public DialogFormEngine {
 public:
  DialogForm* NewForm(DialogContext* owner) override {
    if (refuseNew) return nullptr;
    auto* form = new DialogForm;
    form->owner = owner;
    form->fields.startPage = 0;  // the dialog sets it
    form->fields.clearedFields[0] = form->fields.clearedFields[1] = 7;
    ++live;
    return form;
  }
  void DeleteForm(DialogForm* form) override {
    --live;
    delete form;
  }
  DialogEntryFields* Fields(DialogForm* form) override { return &form->fields; }
  void HandleEvent(DialogForm* form, ProcessEventRecord* event) override {
    form->events.push_back({event->kind, event->message, CurrentLanguageTask()->currentVariables,
                            CurrentRuntimeModeFlags(), TbxResourceFileCurrent()});
    if (event->kind == kEventMouseDown && !form->clicks.empty()) {
      const std::string name = form->clicks.front();
      form->clicks.erase(form->clicks.begin());
      SetName(form->fields.hitName, name);
      if (name == "bOK" || name == "bCancel") form->fields.closed = 1;
      if (name == "bCancel") form->fields.cancelled = 1;
      // As the forms do: the click is the object's event 4.
      DialogReportObjectEvent(form->owner, 4, form->fields.hitName);
    }
    if (form->onEvent) form->onEvent(form, event);
  }
  bool FormInfo(DialogForm* form, DialogFormInfo* out) override {
    if (!form->loaded) return false;
    *out = form->info;
    out->pageCount = 1;
    return true;
  }
  int32_t ObjectCount(DialogForm* form, int16_t page) override {
    return page == 1 ? int32_t(form->objects.size()) : 0;
  }
  bool GetObject(DialogForm* form, int16_t page, int32_t index, DialogFormObject* out) override {
    if (page != 1 || index < 0 || index >= int32_t(form->objects.size())) return false;
    *out = form->objects[size_t(index)];
    return true;
  }
  void SetObjectFont(DialogForm* form, int16_t page, int32_t index, int16_t fontNumber,
                     int16_t fontSize, uint8_t style) override {
    if (page != 1 || index < 0 || index >= int32_t(form->objects.size())) return;
    DialogFormObject& o = form->objects[size_t(index)];
    o.fontNumber = fontNumber;
    o.fontSize = fontSize;
    o.style = style;
  }
  bool LoadFormByNumber(DialogForm* form, int16_t formNumber, int16_t codeNumber,
                        int16_t* resFile) override {
    (void)codeNumber;
    form->loaded = formNumber != refuseForm;
    if (form->loaded) *resFile = formFile;
    if (form->loaded && prepare) prepare(form);
    return form->loaded;
  }
  void SetWindow(DialogForm* form, TbxNativeWindow window) override { form->windowObject = window; }
  // Object operations are logged on the form ("what page:index value").
  static void Log(DialogForm* form, const std::string& what, int16_t page, int32_t index,
                  const std::string& value) {
    form->log.push_back(what + " " + std::to_string(page) + ":" + std::to_string(index) + " " +
                        value);
  }
  void* LiveObject(DialogForm* form, int16_t page, int32_t index) override {
    return page == 1 && index >= 0 && index < int32_t(form->objects.size())
               ? &form->objects[size_t(index)]
               : nullptr;
  }
  void SetObjectEnterable(DialogForm* form, int16_t page, int32_t index, bool on) override {
    Log(form, "enterable", page, index, std::to_string(on));
  }
  void SetObjectHidden(DialogForm* form, int16_t page, int32_t index, bool on) override {
    Log(form, "hidden", page, index, std::to_string(on));
  }
  void SetObjectText(DialogForm* form, int16_t page, int32_t index, DialogObjectText kind,
                     TbxConstPString text) override {
    Log(form, "text" + std::to_string(int(kind)), page, index, Name(text));
  }
  void SetObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) override {
    Log(form, "value", page, index, std::to_string(value));
  }
  void SetObjectShorts(DialogForm* form, int16_t page, int32_t index, int16_t a,
                       int16_t b) override {
    Log(form, "shorts", page, index, std::to_string(a) + "," + std::to_string(b));
  }
  void SetObjectColors(DialogForm* form, int16_t page, int32_t index, const uint8_t block[12],
                       bool first) override {
    Log(form, first ? "colors1" : "colors2", page, index, std::to_string(block[0]));
  }
  void SetObjectInfoText(DialogForm* form, int16_t page, int32_t index,
                         TbxConstPString text) override {
    Log(form, "info", page, index, Name(text));
  }
  void SetListObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) override {
    Log(form, "list", page, index, std::to_string(value));
  }
  void ApplyToMatchingFormObjects(DialogForm* form, TbxConstPString objectName,
                                  int32_t value) override {
    Log(form, "apply", 0, 0, Name(objectName) + "=" + std::to_string(value));
  }
  int16_t CurrentPage(DialogForm* form) override { return form->currentPage; }
  void CurrentObjectName(DialogForm* form, unsigned char out[32]) override {
    SetName(out, form->entered);
  }
  void SetSelection(DialogForm* form, int32_t start, int32_t end) override {
    Log(form, "select", 0, 0, std::to_string(start) + "-" + std::to_string(end));
  }
  TbxHandle CurrentText(DialogForm* form) override {
    if (form->enteredText.empty()) return TbxHandle{};
    const TbxHandle h = TbxHandleNew(int32_t(form->enteredText.size()));
    std::memcpy(TbxHandleDeref(h), form->enteredText.data(), form->enteredText.size());
    return h;
  }
  void FormPairInfo(DialogForm* form, DialogFormPair* out) override { *out = form->pair; }
  bool ObjectBounds(const void* object, TbxRect* out) override {
    if (object != &boundsObject) return false;
    *out = boundsObject;
    return true;
  }
  int32_t DocumentValue(const void* document) override {
    return document == &boundsObject ? 31 : 0;
  }
  VQzVariables* GetVariableScope(DialogForm* form, int16_t kind) override {
    (void)kind;
    return form->owner != nullptr ? form->owner->variables : nullptr;
  }

  // Event codes a form got, in order.
  static std::vector<uint16_t> Codes(const DialogForm* form) {
    std::vector<uint16_t> codes;
    for (const auto& e : form->events) codes.push_back(e.code);
    return codes;
  }

  // Fills a form as it loads (its record, objects, clicks).
  std::function<void(DialogForm*)> prepare;
  TbxRect boundsObject{1, 2, 3, 4};  // the one live object ObjectBounds knows
  bool refuseNew = false;
  int16_t refuseForm = -1;
  int16_t formFile = -1;
  int live = 0;
};

}  // namespace dialog_test
