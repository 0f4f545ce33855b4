// The forms layer as the dialog contexts see it.
//
// The forms lie above the language: a dialog's data-entry context (the form
// engine's record of one running form, with its form context base) is made,
// driven and read only through this interface, which the forms layer
// installs at start-up.  While none is installed a dialog context still
// exists (its variables can be preset and read) but no form loads, so no
// dialog opens.
//
// A data-entry context keeps the fields the dialog reads and writes in a
// DialogEntryFields record of its own (Fields); the engine reads them as the
// dialog left them, and sets the closed, cancelled and hit-name fields as its
// objects act.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "platform/tbx_windows.h"
#include "processes/process_events.h"

class VQzVariables;
struct DialogContext;
struct DialogForm;  // the forms layer's data-entry context

// A routine that receives the events of a dialog: a registered dialog's event
// callback (true when it took the event), and the callback a modal step hands
// to the form's event dispatch for the length of one event.
using DialogEventCallback = bool (*)(DialogContext* context, ProcessEventRecord* event);

// Form events: a 16-byte record whose first word is the code (kind); event 36
// carries a 32-bit value after the code (message), event 34 a word the form
// sets to 1 when the entered object accepts leaving (message's first bytes).
enum : uint16_t {
  kFormEventLoad = 16,
  kFormEventClose = 17,
  kFormEventIdle = 18,
  kFormEventRefresh = 32,
  kFormEventValidate = 34,
  kFormEventFitWindow = 35,
  kFormEventValue = 36,
  kFormEventGoto = 37,
};

struct DialogEntryFields {
  TbxNativeWindow window = 0;  // the dialog's window, 0 none
  uint32_t dialogLink = 0;     // id of the owning dialog context (dialog_context.h), 0 none
  int16_t startPage = 1;
  int32_t currentObject = -1;                   // index of the entered object, -1 at opening
  uint8_t modeBytes[4] = {};                    // set to 1, 0, 0, 1 at opening
  int32_t clearedFields[2] = {};                // cleared when the dialog makes the context
  uint8_t closed = 0;                           // an accepting or cancelling object acted
  uint8_t cancelled = 0;                        // it was a cancelling one
  unsigned char hitName[32] = {};               // the object whose action ended the last event
  DialogEventCallback eventCallback = nullptr;  // during one event
  ProcessEventRecord* currentEvent = nullptr;   // during one event
  int32_t idleRate = 0;                         // -1 none, 0 default, 1 to 5 ticks
  uint32_t idleTick = 0;                        // tick at which the rate was set
  int16_t gotoPage = 0;                         // page to go to, 0 none
  unsigned char gotoObject[32] = {};            // pending go-to object by name, empty none
  uint8_t eventInProgress = 0;                  // non-zero while the form handles an event
  int16_t windowSetting = 0;                    // the language window setting at opening
};

// What the dialog reads of a loaded form record.
struct DialogFormInfo {
  int16_t width = 0;  // the form's size; below 1: not given
  int16_t height = 0;
  uint8_t designedWidth = 0;   // the form asks for its designed width
  uint8_t designedHeight = 0;  // ... and height
  int16_t objectsRight = 1;    // largest right / bottom of its objects (at least 1)
  int16_t objectsBottom = 1;
  unsigned char windowTitle[256] = {};  // empty: none
  uint8_t pageSet = 0;                  // the record is a page set (pages of objects)
  int16_t pageCount = 0;                // object lists: the pages, or 1 for a single list
};

// One object record of a form, as the dialog reads it.
struct DialogFormObject {
  uint8_t type = 0;         // 5 text, 9 variable object, 20 group box, ...
  int16_t displayType = 0;  // a variable object's display (11 a list)
  TbxRect rect{0, 0, 0, 0};
  unsigned char objectName[32] = {};
  unsigned char variableName[32] = {};
  int16_t fontNumber = 0;
  int16_t fontSize = 0;
  uint8_t style = 0;
  uint8_t fontExtra = 0;  // the fourth font byte
};

// What an object's text is set as (DialogSetObjectTitle and the titles).
enum class DialogObjectText : uint8_t {
  kTitle = 0,        // a variable object's stored title
  kText = 1,         // the text a text object or a group box shows
  kButtonTitle = 2,  // a bevel button's own title
};

// The form's record of two related objects.
struct DialogFormPair {
  unsigned char name1[32] = {};  // variable names, empty when absent
  unsigned char name2[32] = {};
  int32_t values[4] = {};
};

class DialogFormEngine {
 public:
  virtual ~DialogFormEngine() = default;
  // A new data-entry context owned by the dialog (its form context base
  // built); null when memory is short.
  virtual DialogForm* NewForm(DialogContext* owner) = 0;
  // Deletes a context made by NewForm (its window is detached already).
  virtual void DeleteForm(DialogForm* form) = 0;
  virtual DialogEntryFields* Fields(DialogForm* form) = 0;
  // The form's event handling (platform events unchanged, form events).
  virtual void HandleEvent(DialogForm* form, ProcessEventRecord* event) = 0;
  // Loads form formNumber with its compiled code (0 none) and makes its
  // objects; true when the context holds a form record afterwards, *resFile
  // then the form's own resource file.
  virtual bool LoadFormByNumber(DialogForm* form, int16_t formNumber, int16_t codeNumber,
                                int16_t* resFile) = 0;
  // Replaces (and deletes) the form's window object: one for window, none for 0.
  virtual void SetWindow(DialogForm* form, TbxNativeWindow window) = 0;
  // The loaded form record; false when the context holds none.
  virtual bool FormInfo(DialogForm* form, DialogFormInfo* out) = 0;
  // Objects of list page (1-based; 1 for a single list), and one of them
  // (0-based index in the chain's order); false outside.
  virtual int32_t ObjectCount(DialogForm* form, int16_t page) = 0;
  virtual bool GetObject(DialogForm* form, int16_t page, int32_t index, DialogFormObject* out) = 0;
  // Changes an object's font number, size and style.
  virtual void SetObjectFont(DialogForm* form, int16_t page, int32_t index, int16_t fontNumber,
                             int16_t fontSize, uint8_t style) = 0;
  // ---- What the object accessors do to one object (page and index as GetObject) ----
  // The live object of a record (a list's, for DialogSetListVariable), null none.
  virtual void* LiveObject(DialogForm* form, int16_t page, int32_t index) = 0;
  virtual void SetObjectEnterable(DialogForm* form, int16_t page, int32_t index,
                                  bool enterable) = 0;
  virtual void SetObjectHidden(DialogForm* form, int16_t page, int32_t index, bool hidden) = 0;
  // The object's text: its stored title, the text a text object or group box
  // shows, or a bevel button's title (the record grows to hold it).
  virtual void SetObjectText(DialogForm* form, int16_t page, int32_t index, DialogObjectText kind,
                             TbxConstPString text) = 0;
  // The 32-bit property, the two 16-bit properties, a colour block (first or
  // second slot of the object's information record, made when missing) and
  // the information record's text.
  virtual void SetObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) = 0;
  virtual void SetObjectShorts(DialogForm* form, int16_t page, int32_t index, int16_t first,
                               int16_t second) = 0;
  virtual void SetObjectColors(DialogForm* form, int16_t page, int32_t index,
                               const uint8_t block[12], bool firstSlot) = 0;
  virtual void SetObjectInfoText(DialogForm* form, int16_t page, int32_t index,
                                 TbxConstPString text) = 0;
  // The value a list's live object keeps (DialogSetListVariable's extra).
  virtual void SetListObjectValue(DialogForm* form, int16_t page, int32_t index, int32_t value) = 0;
  // The form engine's object setter on every object of that object name.
  virtual void ApplyToMatchingFormObjects(DialogForm* form, TbxConstPString objectName,
                                          int32_t value) = 0;
  // The current page, the entered object's name (empty none), a selection in
  // the entered object's text, a copy of that text in Mac characters (null
  // for none or an empty one), and the form's record of two related objects.
  virtual int16_t CurrentPage(DialogForm* form) = 0;
  virtual void CurrentObjectName(DialogForm* form, unsigned char out[32]) = 0;
  virtual void SetSelection(DialogForm* form, int32_t start, int32_t end) = 0;
  virtual TbxHandle CurrentText(DialogForm* form) = 0;
  virtual void FormPairInfo(DialogForm* form, DialogFormPair* out) = 0;
  // The bounds of a live form object (the engine's object bounds); false
  // for an object that is not one of the forms'.
  virtual bool ObjectBounds(const void* object, TbxRect* out) = 0;
  // A 32-bit value of a document (a data-entry context a window shows, as
  // the window table keeps it); 0 when the forms have none for it.
  virtual int32_t DocumentValue(const void* document) {
    (void)document;
    return 0;
  }
  // The display format of one object (its format text), the object drawn
  // again; nothing without a forms layer.
  virtual void SetObjectFormat(DialogForm* form, int16_t page, int32_t index,
                               TbxConstPString format) {
    (void)form, (void)page, (void)index, (void)format;
  }
  // One bound of the value range an entry into the object is checked
  // against: the first (the entry information's upper limit) or the second
  // (its lower limit), as a 12-byte cell: its type byte, a pad byte, then a
  // real (types 1 and 11) or a date (type 4); type 5 is no bound.  The
  // object's information record is made when it has none.  Nothing without
  // a forms layer.
  virtual void SetObjectBound(DialogForm* form, int16_t page, int32_t index, bool first,
                              const uint8_t cell[12]) {
    (void)form, (void)page, (void)index, (void)first, (void)cell;
  }
  // The data-entry record's size rules: its width (or height) fixed or
  // resizable, its width and height limits (least, greatest), and the form
  // fitted to its window after the window was resized (its resize event
  // sent).  Without a forms layer nothing is fixed, the limits are 0 and
  // nothing is fitted.
  virtual void SetSizeFixed(DialogForm* form, bool width, bool fixed) {
    (void)form, (void)width, (void)fixed;
  }
  virtual void SizeLimits(DialogForm* form, int16_t width[2], int16_t height[2]) {
    (void)form, (void)width, (void)height;
  }
  virtual void FitToWindow(DialogForm* form) { (void)form; }
  // The form's variable table of a kind (0 locals, 1 its dialog's or
  // process's, 2 interprocess); null for other kinds.
  virtual VQzVariables* GetVariableScope(DialogForm* form, int16_t kind) = 0;
};

// Installs the forms layer's engine (null takes it out); not owned.
void SetDialogFormEngine(DialogFormEngine* engine);
DialogFormEngine* GetDialogFormEngine();
