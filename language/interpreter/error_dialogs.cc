#include "language/interpreter/error_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/context/engine_reporting.h"
#include "engine/datafile/allocation.h"
#include "engine/datafile/data_file.h"
#include "engine/datafile/data_file_flush.h"
#include "engine/datafile/data_format.h"
#include "engine/records/table_states.h"
#include "language/dialogs/dialog_accessors.h"
#include "language/dialogs/dialog_context.h"
#include "language/dialogs/dialog_objects.h"
#include "language/dialogs/dialog_open.h"
#include "language/dialogs/dialog_step.h"
#include "language/variables/language_task.h"
#include "maintenance/segments/data_segments.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_ports.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

// Released before the error dialog opens, so that it can be built when
// memory is exhausted; made again afterwards when missing.
constexpr int32_t kReserveBytes = 10000;
// The language's message of allocation errors.
constexpr int16_t kAllocationMessage = 59;
TbxHandle reserve;

// The dialogs open as a modal window of kind 5, the window table's entry of
// kind 6.
constexpr int16_t kDialogWindowKind = 5;
constexpr int32_t kNextWindowKind = 6;

ErrorDialogRequest last;

void ReleaseReserve() {
  if (reserve) TbxHandleDispose(reserve);
  reserve = TbxHandle{};
}

void RenewReserve() {
  if (!reserve) reserve = TbxHandleNew(kReserveBytes);
}

// The form could not run, or nobody would answer it: the request is refused
// and said.
void Refuse(const ErrorDialogRequest& r, const char* why) {
  std::string text;
  for (const std::string& m : r.mess) {
    if (m.empty()) continue;
    if (!text.empty()) text += " ";
    text += m;
  }
  std::fprintf(stderr, "qztools: %s (%s: not shown, %s)\n", text.c_str(), r.form.c_str(), why);
}

void SetText(DialogContext* d, const char* name, const std::string& text) {
  unsigned char p[256];
  const size_t n = text.size() < 255 ? text.size() : 255;
  p[0] = uint8_t(n);
  std::memcpy(p + 1, text.data(), n);
  DialogSetStringVariable(d, name, p);
}

bool HitIs(const unsigned char hit[32], const char* name) { return PNameEqualsCString(hit, name); }

// Opens the request's form in a fresh context with its variables set; null
// when no dialog can be made (the request is then refused and said).
DialogContext* OpenRequest(ErrorDialogRequest* r, const char* const names[4]) {
  // Nobody would answer the dialog: it is refused without a window.
  const bool nobody = NobodyAnswersDialogs();
  DialogContext* d = nobody ? nullptr : NewDialogContext(true);
  if (d) {
    for (int i = 0; i < 4; ++i)
      if (names[i]) SetText(d, names[i], r->mess[i]);
    SetNextWindowKind(kNextWindowKind);
    OpenDialogByName(r->form.c_str(), TbxRect{0, 0, 0, kDialogUnplacedRight}, kDialogWindowKind, 0,
                     false, d, false);
  }
  r->shown = d != nullptr && d->closed == 0;
  last = *r;
  if (r->shown) return d;
  Refuse(*r, nobody ? "nobody is there to answer it" : "its form cannot be opened");
  CloseDialogContext(d, false);
  return nullptr;
}

}  // namespace

bool RunErrorDialog(ErrorDialogRequest* request) {
  ProcessSetEventDemand(0, true);
  ReleaseReserve();
  const TbxPort port = TbxPortGet();
  static const char* const kNames[4] = {"Mess0", "Mess1", "Mess2", "Mess3"};
  bool closed = false;
  bool addSegment = false;
  ProcessAdjustHoldCount(GetCurrentProcessNum(), false);
  // The dialog's code works on no table of the process: its current records
  // and selections are the process's again afterwards, as they were.
  std::vector<TableState> tableStates;
  TakeTableStates(&tableStates);
  if (DialogContext* d = OpenRequest(request, kNames)) {
    unsigned char hit[32] = {0};
    bool cancelled = true;
    // "bAdd" (a data segment for a full data file) ends the dialog as well.
    while (!DialogStep(d, hit, &cancelled, nullptr) && !HitIs(hit, "bAdd")) {
    }
    addSegment = HitIs(hit, "bAdd");
    closed = !cancelled && !addSegment;
    CloseDialogContext(d, false);
  }
  GiveBackTableStates(&tableStates);
  ProcessAdjustHoldCount(GetCurrentProcessNum(), true);
  TbxPortSet(port);
  if (addSegment) AddSegmentAfterFullDataFile();
  RenewReserve();
  ProcessSetEventDemand(0, false);
  return closed;
}

void ReleaseErrorDialogReserve() { ReleaseReserve(); }

bool AddSegmentAfterFullDataFile() {
  const int32_t oldCount = int32_t(gDataFile.segments.size());
  const DataAddress oldTable = gDataFile.header.segmentTable;
  const uint8_t oldChanged = gDataFile.segmentTableChanged;
  if (!SelectSegmentsDialog(true, true)) return false;
  gDataFile.segmentTableChanged = 1;
  // The grown segment table is placed anew; the old one's blocks (as many as
  // the old table took) are freed only once the new one is written, so a
  // failed write leaves the old table in force.
  gDataFile.header.segmentTable = -1;
  if (const int16_t err = SaveSegmentTable(); err != 0) {
    // The old table's blocks hold only the old count of segments: the
    // segments the dialog added go again (their files, made just now, are
    // deleted), or a later flush would write the grown table over the blocks
    // after the old one.
    UpdateSegmentFiles(oldCount, true, true);
    gDataFile.header.segmentTable = oldTable;
    gDataFile.header.segmentCount = oldCount;
    gDataFile.segmentTableChanged = oldChanged;
    SignalError(kAllocationMessage, err);
    return false;
  }
  if (oldTable != -1) FreeDataBlocks(oldTable, oldCount * kSavedSegmentBytes);
  // The cache is flushed at once, so the new segment is on disk.
  DataFileMakeFlushDue();
  return true;
}

bool RunRuntimeErrorWindow(ErrorDialogRequest* request) {
  ProcessSetEventDemand(0, true);
  const TbxPort port = TbxPortGet();
  static const char* const kNames[4] = {"mess0", "mess1", nullptr, nullptr};
  bool goOn = false;
  if (DialogContext* d = OpenRequest(request, kNames)) {
    // Tracing and editing a method have no place in this program.
    SetObjectsEnabledByName(d, "bTrace", false);
    SetObjectsEnabledByName(d, "bEdit", false);
    unsigned char hit[32] = {0};
    bool cancelled = false;
    // "bContinue" counts also when it is the object that closes the form.
    for (;;) {
      const bool closed = DialogStep(d, hit, &cancelled, nullptr);
      if (HitIs(hit, "bContinue")) {
        goOn = true;
        break;
      }
      if (closed || CurrentLanguageTask()->abortRequested) break;
    }
    CloseDialogContext(d, false);
  }
  TbxPortSet(port);
  ProcessSetEventDemand(0, false);
  return goOn;
}

ErrorDialogRequest LastErrorDialogRequest() { return last; }
void ClearLastErrorDialogRequest() { last = ErrorDialogRequest{}; }
