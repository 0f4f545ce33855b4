#include "forms/context/printing_form_context.h"

#include <algorithm>

#include "language/interpreter/execution_context.h"

VPrintingFormContext::VPrintingFormContext(TbxHandle tableDescriptor, int16_t breaks,
                                           int16_t headers)
    : VFormContext(tableDescriptor, uint8_t(0)),
      breaks_(std::clamp<int16_t>(breaks, 0, kMaxBreaks)),
      headers_(std::clamp<int16_t>(headers, 0, INT16_MAX - kFirstHeaderIndex)),
      positions_(size_t(kFirstHeaderIndex + headers_), -1) {}

bool VPrintingFormContext::HasArea(int16_t index) const {
  if (index >= 0 && index <= 2) return true;
  if (index >= 3 && index < 3 + breaks_) return true;
  return index >= kFirstHeaderIndex && index < AreaCount();
}

int32_t VPrintingFormContext::AreaPosition(int16_t index) const {
  return HasArea(index) ? positions_[size_t(index)] : -1;
}

void VPrintingFormContext::SetAreaPosition(int16_t index, int32_t position) {
  if (HasArea(index)) positions_[size_t(index)] = position;
}

VPrintingFormContext* PrintingContextOf(const MethodExecContext* context) {
  if (context == nullptr || !IsLiveFormContext(context->owner)) return nullptr;
  return dynamic_cast<VPrintingFormContext*>(static_cast<VFormContext*>(context->owner));
}
