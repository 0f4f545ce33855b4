// VFormObject_Plugin: the live object of a plug-in area (a variable object
// of sub-kind 10 or 11).  The area draws and behaves as its plug-in says:
// the object turns the form's drawing, activation, entry, clicks, keys,
// mouse moves, edit commands, idle time, record changes, showing and hiding
// into area events, writes each into the program's one area event record
// and calls the area (CallPluginArea, through CallAreaFromEntry).  The area
// answers in the same record.
//
// The area information block the area receives at its start (font, colours,
// appearance, drop flags, port and window) travels in the event's message
// as the 32-bit id the host object registry gives it for the call, never as
// an address.
//
// Area event codes (what):
//   0 idle              6 draw             16 start (row or form)
//   17 end              18 mouse move      20 after the form's start
//   21 / 22 activate / deactivate          25 bounds changed
//   30-36 edit commands (undo, cut, copy, paste, clear, select all, spare)
//   40 entry begun      41 left for good   43 before the Edit menu
//   69 record changed   70 record state    71 show / hide   72 redraw?
//   602 / 607 before the form's start, when the plug-in asks for them
// Answers read: message 301 asks for the form event left in the area event
// code byte; 103 to a deactivation refuses leaving; 112 to a draw after a
// record change asks for one more draw; modifiers 1 acknowledges 69 and asks
// for the redraw of 72; 1536 after 602 or 607 skips the start event 16.
#pragma once

#include <cstdint>

#include "forms/objects/form_object.h"
#include "processes/process_events.h"

class saisierec;

// The area event codes.
enum : uint16_t {
  kAreaIdle = 0,
  kAreaDraw = 6,
  kAreaStart = 16,
  kAreaEndEvent = 17,
  kAreaMouseMove = 18,
  kAreaStarted = 20,
  kAreaActivate = 21,
  kAreaDeactivate = 22,
  kAreaBounds = 25,
  kAreaPrintHeight = 28,
  kAreaPrint = 29,
  kAreaUndo = 30,
  kAreaCut = 31,
  kAreaCopy = 32,
  kAreaPaste = 33,
  kAreaClear = 34,
  kAreaSelectAll = 35,
  kAreaSpareEdit = 36,
  kAreaEntryBegun = 40,
  kAreaLeft = 41,
  kAreaEditMenu = 43,
  kAreaRecordChanged = 69,
  kAreaRecordState = 70,
  kAreaShowHide = 71,
  kAreaAskRedraw = 72,
  kAreaBeforeStart = 602,
  kAreaBeforeStartAgain = 607,
};

// Answers.
enum : uint32_t {
  kAreaAnswerFormEvent = 301,
  kAreaAnswerTakesFocus = 101,
  kAreaAnswerRefuseLeave = 103,
  kAreaAnswerDrawAgain = 112,
};
constexpr uint16_t kAreaModifiersAgain = 2304;    // 602 answered: 607 follows
constexpr uint16_t kAreaModifiersNoStart = 1536;  // no start event 16

// The form event an area asks for with answer 301; reset to 19 after use.
uint8_t& PluginAreaEventCode();

// The 56-byte area information block (little-endian).
constexpr int32_t kAreaInfoSize = 56;
// Fills info from the area's record: tag 1542, font, the activation byte,
// size, style, colours, the choice list's size, the appearance and its
// index, the drop flags, the current port, its window; bytes 24 to 29 are
// the caller's.  The choice list's block travels by its handle id.
void GetPluginAreaInfo(TbxHandle record, uint8_t info[kAreaInfoSize]);

// Calls the area of record for the data entry entry (or none): the running
// process's current area is record and its in-area-call flag set for the
// call; when the area asked for a redraw after it, entry redraws.  Answers
// the area that was current before.
TbxHandle CallAreaFromEntry(saisierec* entry, TbxHandle record, int16_t callType);

class VFormObject_Plugin : public VFormObject {
 public:
  VFormObject_Plugin(VFormContext* context, TbxHandle record, int16_t page);
  ~VFormObject_Plugin() override;

  // Kind 1: the start / end of a list row, for an area within the detail
  // band; any other kind: the form or subform shown (0) or closed (2), for
  // an area that does not overlap the detail band.
  void BeginArea(int16_t kind);
  void EndArea(int16_t kind);
  // The current record changed: the area is told (69) when its stamp
  // differs from the one it last saw.
  void NotifyRecordChange();
  // Asks the area whether it must be redrawn (72).
  bool AskRedraw();
  void NotifyRecordState(bool flag);

  bool active() const { return active_ != 0; }

  void GetEditCommandInfo(int32_t* out) override;
  void GetPointerDesc(VPointerDesc* out) override;
  void Undo() override { SendEditCommand(kAreaUndo); }
  void SpareEditCommand() override { SendEditCommand(kAreaSpareEdit); }
  void Cut() override { SendEditCommand(kAreaCut); }
  void Copy() override { SendEditCommand(kAreaCopy); }
  void Paste() override { SendEditCommand(kAreaPaste); }
  void Clear() override { SendEditCommand(kAreaClear); }
  void SelectAll() override { SendEditCommand(kAreaSelectAll); }
  void Draw(bool flag) override;
  void SetActive(bool activate, bool force) override;
  bool CanLeave(int16_t final) override;
  void OnIdle() override;
  void Click(const FormClick& click) override;
  void MouseWheel(const ProcessEventRecord& event) override;
  void MouseMove(TbxPoint point) override;
  int16_t HandleKey(const ProcessEventRecord& event) override;
  void BeginEntry(bool flag) override;
  void SetRecordState(bool on) override { NotifyRecordState(on); }
  void Show() override;
  void Hide() override;
  void BoundsChanged(const TbxRect& old, const TbxRect& now) override;
  bool IsActiveKind() override { return active_ != 0; }
  bool AcceptsFocusNow(int16_t how) override;
  bool RefreshValue() override;
  void OffPageUpdate() override;

 private:
  // Writes what and calls the area through the data entry (call type 1).
  void Send(uint16_t what, uint32_t message = 0, uint32_t when = 0, TbxPoint where = {0, 0},
            uint16_t modifiers = 0);
  void SendEditCommand(uint16_t what) { Send(what); }
  // The form-level start: events 602 / 607 when the plug-in asks for them,
  // then 16.
  void InitArea(int16_t initKind, int16_t table);
  // Raises the form event the area asked for with answer 301.
  void RaiseRequestedEvent();
  // The stamp of the current record of the form's table (-1 none).
  int32_t RecordStamp();
  // Stores the form's visible rectangle as the process's area rectangle.
  void NoteAreaRect();
  int16_t TableNumberOrOne();

  uint8_t active_ = 0;
  uint8_t redrawPending_ = 0;
  int32_t nesting_ = 0;
};

// The factory's constructor of the class (registered at start-up).
VFormObject* MakePluginAreaObject(VFormContext* context, TbxHandle record, int16_t page);
