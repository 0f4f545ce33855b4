// VFormContext: the runtime of one displayed form.  It loads the form record
// and makes one live object per object record (object_factory.h), knows the
// current page and its object list, the visible part of the form in its
// window and the scroll position, owns its window (VFormWindow), runs the
// form-wide events and the form and table methods.
//
// A root context owns a window; a subform context (one with a parent) draws
// in its parent's window.  VFormContext is the virtual base of the
// data-entry context (saisierec, forms/entry), of the list-form and subform
// contexts.  The context owns its live objects (deleted with the form
// record), its window and its share of the table context.
//
// Everything runs on the user-interface thread; methods run through the
// language's MethodExecuteGuarded and may yield.
#pragma once

#include <cstdint>

#include "forms/context/form_methods.h"
#include "forms/records/form_records.h"
#include "kernel/values/object.h"
#include "language/variables/variable_access.h"
#include "platform/tbx_regions.h"
#include "platform/tbx_types.h"
#include "processes/process_events.h"
#include "processes/process_switch.h"

class VDBTableContext;
class VFormObject;
class VFormWindow;
class VFormListContext;
class VQzVariables;
class saisierec;
class VFormObjectRef;
class VFormScroller;

// The 270-byte entry of a table's form list.
constexpr int32_t kFormEntryBytes = 270;
constexpr int32_t kFormEntryListValues = 218;  // two 16-bit list-form values
constexpr int32_t kFormEntrySettings = 222;    // the 46-byte list-form settings
constexpr int32_t kListSettingsBytes = 46;

// A form entry by list handle, id and name (the entry the context loads).
struct FormEntryRef {
  TbxHandle list;
  int16_t id = 0;
  unsigned char name[32] = {};
  int32_t changeCount = 0;
  bool loadMethods = false;
};
// The 1-based index of the entry whose form id is ref.id in its list
// (searched within the list's size), 0 when none.
int16_t EntryIndexOf(const FormEntryRef& ref);
// The form list of a table descriptor, from the open structure (null
// without one).
TbxHandle FormListOf(TbxHandle descriptor);

class VFormContext : public VObject, public IVariableOwner {
 public:
  VFormContext(TbxHandle tableDescriptor, uint8_t mode);
  VFormContext(TbxHandle tableDescriptor, VFormContext* parent);
  ~VFormContext() override;
  VFormContext(const VFormContext&) = delete;
  VFormContext& operator=(const VFormContext&) = delete;

  // ---- virtual operations, in slot order ----
  virtual saisierec* GetEntryContext();
  virtual void* GetEntryMember() { return nullptr; }
  virtual void GetVisibleRect(TbxRect* out, bool horizontal, bool vertical);
  virtual void GetScrollExtent(int32_t* width, int32_t* height);
  virtual void CheckLeaveEntry() {}
  virtual bool OnEntryPhase(int16_t /*phase*/) { return true; }
  virtual int16_t GetScrollStepH() { return 10; }
  virtual int16_t GetScrollStepV() { return 10; }
  virtual int32_t GetContentWidth();
  virtual int32_t GetContentHeight();
  virtual void ScrollIntoView(const TbxRect& rect);
  virtual bool UsesValueCache();
  virtual void Draw(const TbxRegion* update);
  virtual void ConvertRect(TbxRect* out, const TbxRect& formRect);
  virtual void NormalizeBandLimits(int16_t limits[4]);
  virtual void ScrollBy(int32_t dh, int32_t dv, bool redraw);
  // Answers the list-form context this is (list contexts override).
  virtual VFormListContext* AsListContext() { return nullptr; }

  // ---- loading ----
  // Loads the form of the entry (once: a later call only reselects the
  // page).  True when the current page list is not empty.
  bool LoadForm(FormEntryRef ref);
  // Loads form number with the method number's code; *result the loader's
  // code.  The style sheets of the form's group are current meanwhile.
  bool LoadFormByNumber(int16_t formNumber, int16_t methodNumber, int16_t* result);
  // The factory: one live object per record of pages 0 .. N; answers N.
  int16_t CreateFormObjects(TbxHandle form);
  // Takes a form record made elsewhere (tests, the layout reader): its
  // objects are made, page 1 becomes current.  False for a record that is
  // not a page set (it is disposed).
  bool AdoptFormRecord(TbxHandle form);
  // The form method's number (a form made elsewhere names none).
  void SetFormMethodNumber(int16_t number) {
    formMethod_.Dispose();
    formMethod_.number = number;
  }

  // ---- pages and objects ----
  void SetCurrentPage(int32_t page);
  int32_t current_page() const { return currentPage_; }
  TbxHandle page_list() const { return pageList_; }
  TbxHandle form_record() const { return form_; }
  bool GetFormEntry(uint8_t out[kFormEntryBytes]);
  TbxHandle NextRecord(TbxHandle record, bool wrap);
  TbxHandle PreviousRecord(TbxHandle record, bool wrap);
  TbxHandle NextFocusRecord(TbxHandle record);
  TbxHandle PreviousFocusRecord(TbxHandle record);
  VFormObject* FindShortcutObject(const ProcessEventRecord& event, bool acceptDefault);
  VFormObject* FindObjectAt(TbxPoint point, bool activeOnly);
  bool GetSubtableInfo(TbxHandle* relationStates, int16_t* field);
  bool IsMirrored();
  void SendEventToObjects(int16_t code, int32_t filter);
  void RunEventOnForm(int16_t code, bool skipFormMethods);
  void RunFormMethod(int16_t event, int32_t* result);
  void RunTableMethod(int16_t event);
  void UpdateMarkedObjects();
  void BroadcastRecordState();
  void CountLayoutChange() { ++layoutChanges_; }

  // ---- geometry, scrolling and drawing (form_geometry.cc) ----
  // The content extent again when forced or when the layout changed since.
  void UpdateScrollExtent(bool force);
  // Scroll limits: the content less the visible rectangle, at least 0.
  int32_t MaxScrollH();
  int32_t MaxScrollV();
  // Clamped to 0 .. the limit; an unchanged position does nothing; with
  // redrawFirst a pending update of the window is drawn before.  There is no
  // pixel copying: the visible rectangle is invalidated.
  void SetScrollH(int32_t position, bool updateScroller, bool redrawFirst);
  void SetScrollV(int32_t position, bool updateScroller, bool redrawFirst);
  void SetVisibleWidth(int16_t width) { visibleWidth_ = width; }
  void SetVisibleHeight(int16_t height) { visibleHeight_ = height; }
  uint8_t GetSizeOption();
  // The room the scroller's bars take beside the visible rectangle (0
  // without a bar; form_scroller.cc).
  int32_t VScrollBarWidth();
  int32_t HScrollBarHeight();
  // The scroll bars: the new one retained, the old one released; null
  // takes them away (form_scroller.cc).
  void SetScroller(VFormScroller* scroller);
  VFormScroller* scroller() const { return scroller_; }
  // The background of rect erased in the form's look, outside the objects'
  // region.
  void DrawBackground(const TbxRect& rect);
  // The areas of the shown objects that paint all of themselves.
  TbxRegion CollectObjectRegion();
  // Draws the objects of the current page list that meet the update region
  // and pass the filter mask.
  void DrawObjects(const TbxRegion* update, bool flag, int32_t filter);
  // How many full draws ran (the counts the tests and benchmarks read).
  int32_t draw_count() const { return drawCount_; }

  // ---- variables ----
  VQzVariables* GetVariableScope(int16_t scope) override;

  // ---- window ----
  VFormWindow* window() const { return window_; }
  void SetWindow(VFormWindow* window);
  void InvalRect(const TbxRect& rect);
  void InvalRegion(const TbxRegion& region);
  bool IsWindowShown();
  // The two handler words of the window's entry (its update handler and
  // its argument).
  struct WindowHandlers {
    DeliveredUpdateHandler handler = nullptr;
    void* argument = nullptr;
  };
  // Puts value into the handler words of this context's window; answers the
  // words it replaced, none without a window.  A caller that must keep the
  // window from being painted through them sets none and restores the old.
  WindowHandlers SetWindowHandlers(WindowHandlers value);
  bool RedrawRoot();
  // Every plug-in area of the form begins (NotifyPluginAreas) or ends
  // (NotifyPluginAreas2) with kind: 1 a list row (areas within the detail
  // band), 0 the form shown, 2 the form closed (the other areas).
  void NotifyPluginAreas(int16_t kind);
  void NotifyPluginAreas2(int16_t kind);
  VFormContext* parent() const { return parent_; }
  VFormContext* Root();

  // ---- what the objects and subclasses read ----
  VDBTableContext* table_context() const { return tableContext_; }
  TbxHandle table_descriptor() const { return tableDescriptor_; }
  TbxHandle CurrentRecord();
  uint8_t mode() const { return mode_; }
  int16_t form_id() const { return formId_; }
  int16_t table_number() const { return tableNumber_; }
  const unsigned char* form_name() const { return formName_; }
  int16_t method_number() const { return formMethod_.number; }
  const int16_t* band_limits() const { return bandLimits_; }
  int32_t scroll_h() const { return scrollH_; }
  int32_t scroll_v() const { return scrollV_; }
  int16_t visible_width() const { return visibleWidth_; }
  int16_t visible_height() const { return visibleHeight_; }
  int16_t origin_h() const { return originH_; }
  int16_t origin_v() const { return originV_; }
  bool fits_width() const { return fitsWidth_ != 0; }
  bool fits_height() const { return fitsHeight_ != 0; }
  void SetVisibleOrigin(int16_t h, int16_t v) {
    originH_ = h;
    originV_ = v;
  }
  void SetVisibleSize(int16_t width, int16_t height) {
    visibleWidth_ = width;
    visibleHeight_ = height;
  }
  int32_t active_when_hidden() const { return activeWhenHidden_; }
  void SetActiveWhenHidden(int32_t on) { activeWhenHidden_ = on; }

  // The live object of a record (null for none or one of another context).
  static VFormObject* LiveObjectOf(TbxHandle record);

 protected:
  void Init();
  // After a load: page 0 becomes 1, the page list is selected, the band
  // limits ordered.
  bool FinishLoad();
  // Frees the live objects and the form record.
  void DisposeForm();
  // The form-wide event inside a subform object: once per subrecord of the
  // current record, through a child context on the subform's form.
  void RunEventOnSubform(TbxHandle record, int16_t code, bool skipFormMethods);
  // True when descriptor is this context's table or an ancestor's.
  bool IsOwnOrAncestorTable(TbxHandle descriptor);

  VFormContext* parent_ = nullptr;
  VFormWindow* window_ = nullptr;
  TbxHandle tableDescriptor_;
  VDBTableContext* tableContext_ = nullptr;
  TbxHandle form_;
  int16_t formId_ = 0;
  FormMethodCode formMethod_;
  FormMethodCode tableMethod_;
  int16_t tableNumber_ = 0;
  int32_t currentPage_ = 0;
  TbxHandle pageList_;
  int16_t process_ = 0;
  uint8_t mode_ = 0;
  int16_t listValues_[2] = {0, 0};
  uint8_t listSettings_[kListSettingsBytes] = {};
  int16_t bandLimits_[4] = {0, 0, 0, 0};  // footer F, header H, detail D, break B
  int32_t scrollH_ = 0;
  int32_t scrollV_ = 0;
  VFormScroller* scroller_ = nullptr;
  int16_t visibleWidth_ = 32767;
  int16_t visibleHeight_ = 32767;
  int16_t originH_ = 0;
  int16_t originV_ = 0;
  int32_t contentWidth_ = 0;
  int32_t contentHeight_ = 0;
  int32_t layoutChanges_ = -1;
  int32_t layoutChangesSeen_ = 0;
  uint8_t fitsWidth_ = 0;
  uint8_t fitsHeight_ = 0;
  int32_t activeWhenHidden_ = 0;
  int32_t boundsReentry_ = 0;
  unsigned char formName_[32] = {};
  TbxRegion objectsRegion_;
  int32_t drawCount_ = 0;
};

// The first context from this one up through its parents with a window.
VFormWindow* FindFormWindow(VFormContext* context);
// The active test: the root without window is active; none while the
// runtime is suspended; else when its window is shown, or by the
// active-when-hidden flag.
bool FormContextIsActive(VFormContext* context);
// False for no record, else the live object's AcceptsFocus(mode, no row).
bool ObjectAcceptsFocus(TbxHandle record, int16_t mode);
// The context as a list-form context, or null.
inline VFormListContext* AsFormListContext(VFormContext* context) {
  return context ? context->AsListContext() : nullptr;
}
// The live form contexts (for callers that are handed an opaque owner).
bool IsLiveFormContext(const void* context);
