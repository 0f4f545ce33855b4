// The forms as the language's dialog contexts see them (DialogFormEngine):
// each dialog's data-entry context is a DialogForm, a saisierec made for
// the dialog, loaded by form number and given the dialog's window.
//
// The dialogs walk objects by list (1-based) and index (0-based, chain
// order): list p is the chain of the form's page p - 1, so list 1 holds the
// objects shown on every page and a form of N pages has N + 1 lists.
#pragma once

#include "forms/entry/saisierec.h"
#include "language/dialogs/dialog_form_engine.h"

struct DialogForm : public saisierec {
  explicit DialogForm(DialogContext* owner) : saisierec(owner) {}
};

class FormDialogEngine : public DialogFormEngine {
 public:
  DialogForm* NewForm(DialogContext* owner) override;
  void DeleteForm(DialogForm* form) override;
  DialogEntryFields* Fields(DialogForm* form) override { return &form->fields; }
  void HandleEvent(DialogForm* form, ProcessEventRecord* event) override;
  bool LoadFormByNumber(DialogForm* form, int16_t formNumber, int16_t codeNumber,
                        int16_t* resFile) override;
  void SetWindow(DialogForm* form, TbxNativeWindow window) override;
  bool FormInfo(DialogForm* form, DialogFormInfo* out) override;
  int32_t ObjectCount(DialogForm* form, int16_t page) override;
  bool GetObject(DialogForm* form, int16_t page, int32_t index, DialogFormObject* out) override;
  void SetObjectFont(DialogForm* form, int16_t page, int32_t index, int16_t fontNumber,
                     int16_t fontSize, uint8_t style) override;
  void* LiveObject(DialogForm* form, int16_t page, int32_t index) override;
  void SetObjectEnterable(DialogForm* form, int16_t page, int32_t index, bool enterable) override;
  void SetObjectHidden(DialogForm* form, int16_t page, int32_t index, bool hidden) override;
  void SetObjectText(DialogForm* form, int16_t page, int32_t index, DialogObjectText kind,
                     TbxConstPString text) override;
  void SetObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) override;
  void SetObjectShorts(DialogForm* form, int16_t page, int32_t index, int16_t first,
                       int16_t second) override;
  void SetObjectColors(DialogForm* form, int16_t page, int32_t index, const uint8_t block[12],
                       bool firstSlot) override;
  void SetObjectInfoText(DialogForm* form, int16_t page, int32_t index,
                         TbxConstPString text) override;
  void SetListObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) override;
  void ApplyToMatchingFormObjects(DialogForm* form, TbxConstPString objectName,
                                  int32_t value) override;
  int16_t CurrentPage(DialogForm* form) override;
  void CurrentObjectName(DialogForm* form, unsigned char out[32]) override;
  void SetSelection(DialogForm* form, int32_t start, int32_t end) override;
  TbxHandle CurrentText(DialogForm* form) override;
  void FormPairInfo(DialogForm* form, DialogFormPair* out) override;
  bool ObjectBounds(const void* object, TbxRect* out) override;
  int32_t DocumentValue(const void* document) override;
  VQzVariables* GetVariableScope(DialogForm* form, int16_t kind) override;
  void SetObjectFormat(DialogForm* form, int16_t page, int32_t index,
                       TbxConstPString format) override;
  void SetObjectBound(DialogForm* form, int16_t page, int32_t index, bool first,
                      const uint8_t cell[12]) override;
  void SetSizeFixed(DialogForm* form, bool width, bool fixed) override;
  void SizeLimits(DialogForm* form, int16_t width[2], int16_t height[2]) override;
  void FitToWindow(DialogForm* form) override;
};

// A form's objects have their variables from the start: each variable
// object whose variable does not exist yet gets one, undefined, in the
// form's table (the dialog's, else the process's; the value check of the
// page's showing then gives the buttons and boxes their number).
void DeclareObjectVariables(saisierec* form);

// The program's one engine (installed at start-up, forms/start).
FormDialogEngine* ProgramDialogEngine();
// The record at list page (1-based) and index (0-based); null outside.
TbxHandle DialogObjectRecord(DialogForm* form, int16_t page, int32_t index);
