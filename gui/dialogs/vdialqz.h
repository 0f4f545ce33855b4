// VDialQz: the base of the framework's dialogs.  Its form, objects and
// variables live in the host (a dialog context of the language on a form of
// the forms layer): every access is a numbered request through the engine's
// host entry (VEngine::Call) with a zeroed PluginParamBlock on the stack,
// negative numbers but for the array sort.  A subclass names its form, fills
// its variables and overrides the hooks the host's events reach.
//
// A dialog runs modally (Open: its own loop of host steps, 203) or
// modelessly (OpenInHost: the host calls the event filter installed with
// 358 for each event of the dialog).  During a step or a filter turn the
// host reports the form's events to the event router, which calls the
// hooks.  The router and the filter find the dialog by its reference on
// every call (FindDialogByRef over the engine's open-dialog list), so a
// reference that outlived its dialog reaches nothing.
//
// Names go to the host zero-terminated and cut to the block's name field
// (81 characters), texts as length-prefixed strings cut to their limits.
//
// GUI thread only.  May yield: every host step and filter turn may switch
// processes; the hooks run inside them.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "gui/frames/command.h"
#include "kernel/system/plugin_param_block.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_toolbox_windows.h"
#include "platform/tbx_windows.h"

class VFrame;
class VKeySwitch;
class VShape;
class VResourceFile;

// The requests the dialog sends (the host takes their absolute values).
enum VDialQzService : int16_t {
  kDialNewOwnContext = -200,
  kDialOpenForm = -201,
  kDialRelease = -202,
  kDialStep = -203,
  kDialEnableObject = -204,
  kDialGetNumber = -207,
  kDialSetLong = -208,
  kDialSetReal = -210,
  kDialGetText = -211,
  kDialSetText = -212,
  kDialArrayText = -218,
  kDialArrayNumber = -219,
  kDialObjectRect = -222,
  kDialBeginUpdate = -226,
  kDialEndUpdate = -227,
  kDialNewStringArray = -228,
  kDialAppendText = -229,
  kDialSetDate = -230,
  kDialShowVariableObjects = -232,
  kDialSetPage = -233,
  kDialCurrentPage = -234,
  kDialListEvent = -237,
  kDialResetArray = -239,
  kDialSetArrayNumber = -240,
  kDialArraySize = -242,
  kDialDeleteElements = -243,
  kDialNewPictureArray = -245,
  kDialSetPicture = -246,
  kDialEnterableFlag = -251,
  kDialBind = -258,
  kDialBoundObject = -259,
  kDialWindow = -262,
  kDialSetLongText = -308,
  kDialGetLongText = -309,
  kDialNewTextArray = -331,
  kDialArrayLongText = -333,
  kDialCloseUnshown = -336,
  kDialShowNamedObjects = -337,
  kDialInstallFilter = -358,
  kDialCloseRemembering = -359,
  kDialCloseForm = -363,
  kDialFilterStep = -385,
  kDialRetag = -408,
  kDialFormHook = -409,
  kDialEnd = -425,
  kDialNewSharedContext = -449,
  kDialFindArrayText = -516,
  kDialSortArrays = 553,
};

// The event numbers the host reports to the router.
enum : int16_t {
  kHostEventClick = 4,
  kHostEventKey = 17,
  kHostEventMenu = 18,
  kHostEventTrack = 25,
  kHostEventListClick = 38,
};

// The standard command menu of the host's menu choices (event 18).
constexpr int16_t kStandardCommandMenu = 262;

class VDialQz : public VObject {
 public:
  // Asks the host for a dialog context (own variables: a fresh table; else
  // the running process's), binds this object to it and joins the engine's
  // open dialogs.  Without a host the reference stays 0 and every request
  // answers nothing.
  VDialQz(VFrame* owner, const VString& formName, bool ownVariables);
  ~VDialQz() override;
  VDialQz(const VDialQz&) = delete;
  VDialQz& operator=(const VDialQz&) = delete;

  // ----- Hooks (the subclasses override them) -----
  virtual void OnDisposing() {}
  virtual bool OnAccepted() { return true; }
  virtual bool CanCancel(const VString& name, int16_t page);
  virtual bool CanAccept(const VString& name, int16_t page);
  virtual VObject* CreateAreaObject(const VString& areaName, int32_t* value);
  virtual bool Init() { return true; }
  virtual bool OnOpened() { return true; }
  virtual void OnClosed() {}
  virtual bool Reserved2(int32_t, int32_t, int32_t) { return false; }
  virtual bool Reserved3(int32_t, int32_t, int32_t) { return false; }
  virtual void OnObjectEvent(const VString& name, int16_t page);
  virtual void OnHostEvent27(int16_t page);
  virtual void OnHostEvent29(int16_t page);
  // By default the same as an object's event.
  virtual void OnHostEvent20(const VString& name, int16_t page);
  virtual void OnHostEvent14(const VString& name, int16_t page);
  virtual void OnHostEvent15(const VString& name, int16_t page);
  virtual void OnStandardItem1() {}
  virtual void OnStandardItem3() {}
  virtual void OnStandardItem4() {}
  virtual void OnStandardItem5() {}
  virtual void OnStandardItem6() {}
  virtual void OnStandardItem7() {}
  virtual void OnMenuItem(int16_t menu, int16_t item);
  virtual void OnHostEvent17(const VString& name, int16_t page, const VKeySwitch& key);
  virtual void OnHostEvent28(const VString& name, int16_t page, const VKeySwitch& key);
  // h, v: the point in the object's rectangle; the three modifier flags of
  // the event (bits 0x1000, 0x100, 0x800).
  virtual void OnObjectClick(const VString& name, int16_t page, int16_t h, int16_t v, bool flag1000,
                             bool flag100, bool flag800);
  virtual void OnObjectTrack(const VString& name, int16_t page, int16_t h, int16_t v, bool flag1000,
                             bool flag100, bool flag800);
  virtual void OnHostEvent13(const VString& name, int16_t page, int16_t h, int16_t v);
  virtual void OnHostEvent10() {}
  virtual void OnHostEvent11() {}
  virtual void OnHostEvent12() {}
  // The list event's answers (-237): the high word of a, a, b, the second
  // dialog's reference and page, the text and the value.
  struct ListEvent {
    int16_t high = 0;
    int32_t a = 0;
    int32_t b = 0;
    int32_t otherDialog = 0;
    int16_t otherPage = 0;
    VText text;
    int32_t value = 0;
  };
  virtual void OnHostEvent21(const VString& name, int16_t page, const ListEvent& event);
  virtual void OnHostEvent16(const VString& name, int16_t page, const ListEvent& event);
  virtual void OnHostEvent31(const VString& name, int16_t page);
  virtual void ShowWindow(bool visible);
  virtual bool IsPersistent() { return false; }
  virtual uint32_t GetSignature() { return TbxFourCC("DLQz"); }

  // ----- Life cycle -----
  // Runs the dialog modally; true when it ended accepted.  value not 0:
  // what carries it is re-tagged with the dialog's signature for the run.
  // mode: 0, 1 (never remember the position) or 2; any other gives 1.
  bool Open(int32_t value, int16_t mode);
  // Shows the dialog modelessly and installs its event filter; true while
  // it runs.  palette: a floating window.
  bool OpenInHost(int32_t value, bool palette);
  // Takes a modeless dialog off the screen and deletes this object.
  void CloseAndDelete();
  // Ends the dialog accepted (the modal loop stops after this step).
  void Accept();
  void BeginUpdate();
  void EndUpdate();
  int16_t GetCurrentPage();
  void SetCurrentPage(int16_t page);
  void SetFormHook(int32_t value, int32_t routine);
  void ClearFormHook() { SetFormHook(0, 0); }
  // Chooses the window kind (see the .cc); nothing while shown.
  void SetWindowType(int16_t type, bool flagA, bool flagB, uint8_t showByte);
  void SetTitle(const VString& title) { title_.AssignString(title); }
  void SetPlacement(int32_t left, int32_t top, int32_t width, int32_t height);

  // ----- Variables and objects by name (zero-terminated names) -----
  void SetObjectVisible(const char* name, bool visible);
  void SetVariableObjectsFlag(const char* name, bool on);
  void EnableObject(const char* name, bool enable);
  void SetVariableLong(const char* name, int32_t value);
  int32_t GetVariableNumber(const char* name);
  void SetVariableReal(const char* name, double value);
  void SetVariableFromText(const char* name, const VString& text);
  void SetVariableFromPString(const char* name, TbxConstPString text);
  void GetVariableAsText(const char* name, VString* text);
  void SetVariableDate(const char* name, const DateRec& date);
  void NewStringArray(const char* name);
  void NewTextArray(const char* name);
  void ResetArrayVariable(const char* name);
  void NewPictureArray(const char* name);
  void AppendArrayText(const char* name, int32_t maxCount, const VString& text);
  void AppendArrayPString(const char* name, int32_t maxCount, TbxConstPString text);
  void GetArrayText(const char* name, int32_t index, VString* text);
  int32_t GetArrayNumber(const char* name, int32_t index);
  void GetArrayLongText(const char* name, int32_t index, VString* text);
  void SetArrayNumber(const char* name, int32_t position, int32_t value);
  void DeleteArrayElements(const char* name, int16_t position, int16_t count);
  int32_t GetArraySize(const char* name);
  int32_t FindArrayText(const char* name, const VString& text, int32_t start);
  void SetPictureFromResource(const char* name, int32_t index, VResourceFile* file, int16_t id);
  void SetVariableLongText(const char* name, const VString& text, int32_t language);
  void ClearVariableLongText(const char* name);
  void GetVariableLongText(const char* name, VString* text);
  void GetObjectRect(const char* name, VShape* shape);
  int32_t GetValue(const char* name) { return GetVariableNumber(name); }
  void SetValue(const char* name, int32_t value) { SetVariableLong(name, value); }

  // Menus attached to the dialog ask for commands through these; no dialog
  // of the system puts commands in, so both answer null.
  VCommand* GetCommand(int32_t index) const { return commandMgr_.GetCommand(index); }
  VCommand* FindCommand(int32_t key) const;

  int32_t GetDialogRef() const { return ref_; }
  TbxWindow GetWindow() const { return window_; }
  bool IsAccepted() const { return accepted_; }
  bool KeepsRunning() const { return keepRunning_; }
  uint8_t GetState() const { return state_; }
  int16_t GetWindowKind() const { return windowKind_; }
  uint8_t GetShowByte() const { return showByte_; }

  // The host's event router and the modeless dialogs' event filter (the
  // host calls them through their registered ids).
  static void RouteHostEvent(uint32_t dialog, const TbxEvent* event, TbxConstPString name,
                             int16_t number);
  static uint8_t FilterHostEvent(uint32_t dialog, int32_t value);

 private:
  PluginParamBlock Block() const;
  // The block with the name (zero-terminated, cut to the name field).
  PluginParamBlock NamedBlock(const char* name) const;
  void Call(int16_t service, PluginParamBlock* block) const;
  // A named request that changes the dialog: opens the update first.
  void Change(int16_t service, PluginParamBlock* block);
  // The show request (201) of both runs; true when the host showed it.
  bool Show(int16_t kind, int16_t mode, bool modeless);
  void AfterShown();
  void Retag(int32_t value, bool restore);
  // The end of a step or filter turn: flagB ended, flagA cancelled.
  void EvaluateEnd(const PluginParamBlock& answer, const VString& name, int16_t page);
  void Route(const TbxEvent* event, const VString& name, int16_t number);
  void RoutePointEvent(const TbxEvent* event, const VString& name, int16_t page, int16_t number);
  void RouteListEvent(const VString& name, int16_t page, int16_t number);
  void RouteMenu(const TbxEvent* event);

  VFrame* owner_;
  VText formName_;
  int32_t ref_ = 0;
  VText title_;
  int16_t windowKind_ = -1;
  TbxWindow window_ = 0;
  TbxNativeWindow native_ = 0;
  int32_t left_ = 0, top_ = 0, width_ = 0, height_ = 0;
  uint8_t showByte_ = 1;
  uint8_t state_ = 0;
  bool keepRunning_ = false;
  bool accepted_ = false;
  bool shown_ = false;
  VCommandMgr commandMgr_{nullptr, 0};
  std::vector<std::pair<int32_t, VCommand*>> commandList_;
  uint32_t objectId_ = 0;  // this object in the host object registry (258, 259)
};

// The live dialog bound to a host reference, or null.
VDialQz* FindDialogByRef(int32_t dialog);

// Sorts a dialog's arrays together by the first (553); names: the arrays,
// at most 20 used, each cut to 41 characters.
void SortDialogArrays(VDialQz* dialog, bool ascending, const std::vector<const char*>& names);
