// The events of a dialog's form objects, as the dialog's caller hears of
// them while it turns the dialog (a step, a filter turn, one given event).
//
// The caller names a sink for the length of its turn; the forms layer
// reports every event it raises for an object of the dialog's form (its
// form event code and the object's name) and the sink passes it on, the
// event being turned included.  Outside a caller's turn nothing is reported.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"
#include "processes/process_events.h"

struct DialogContext;

// A caller's sink: the value it gave, the dialog's id, the event being
// turned (a zero record when the form raised the event on its own), the
// object's name and the form event code.
using DialogObjectEventSink = void (*)(uint32_t value, uint32_t dialog,
                                       const ProcessEventRecord& event, TbxConstPString objectName,
                                       int16_t code);

// Names the sink for the scope's length and puts back the one before; a
// dialog closed during the scope is left alone.
class DialogObjectEventScope {
 public:
  DialogObjectEventScope(DialogContext* context, DialogObjectEventSink sink, uint32_t value);
  ~DialogObjectEventScope();
  DialogObjectEventScope(const DialogObjectEventScope&) = delete;
  DialogObjectEventScope& operator=(const DialogObjectEventScope&) = delete;

 private:
  uint32_t dialog_;
  DialogObjectEventSink savedSink_;
  uint32_t savedValue_;
};

// What the forms layer calls for each event it raises for one of the
// objects of the dialog's form; nothing without a sink.
void DialogReportObjectEvent(DialogContext* context, int16_t code, TbxConstPString objectName);
