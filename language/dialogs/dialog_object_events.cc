#include "language/dialogs/dialog_object_events.h"

#include <algorithm>
#include <cstring>

#include "language/dialogs/dialog_context.h"

DialogObjectEventScope::DialogObjectEventScope(DialogContext* context, DialogObjectEventSink sink,
                                               uint32_t value)
    : dialog_(DialogIdOf(context)),
      savedSink_(context != nullptr ? context->objectEventSink : nullptr),
      savedValue_(context != nullptr ? context->objectEventValue : 0) {
  if (context == nullptr) return;
  context->objectEventSink = sink;
  context->objectEventValue = value;
}

DialogObjectEventScope::~DialogObjectEventScope() {
  // The sink's own routine may have closed the dialog: its id tells.
  DialogContext* context = DialogFromId(dialog_);
  if (context == nullptr) return;
  context->objectEventSink = savedSink_;
  context->objectEventValue = savedValue_;
}

void DialogReportObjectEvent(DialogContext* context, int16_t code, TbxConstPString objectName) {
  if (context == nullptr) return;
  if (objectName != nullptr && objectName[0] != 0) {
    const size_t n = std::min<size_t>(objectName[0], 31);
    context->lastEventName[0] = uint8_t(n);
    std::memcpy(context->lastEventName + 1, objectName + 1, n);
  }
  if (context->objectEventSink == nullptr) return;
  const DialogEntryFields* fields = DialogFields(context);
  ProcessEventRecord event;
  if (fields != nullptr && fields->currentEvent != nullptr) event = *fields->currentEvent;
  static const unsigned char kNoName[1] = {0};
  context->objectEventSink(context->objectEventValue, DialogIdOf(context), event,
                           objectName != nullptr ? objectName : kNoName, code);
}
