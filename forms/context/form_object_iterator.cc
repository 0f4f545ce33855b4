#include "forms/context/form_object_iterator.h"

#include "forms/context/form_context.h"
#include "forms/records/form_records.h"

namespace {
// More records than any form holds: a chain walked this far loops.
constexpr int32_t kMaxChainSteps = 1 << 20;
}  // namespace

VFormObjectIterator::VFormObjectIterator(VFormContext* context)
    : VFormObjectIterator(context ? context->form_record() : TbxHandle{}) {}

VFormObjectIterator::VFormObjectIterator(TbxHandle form) : form_(form) { Next(); }

void VFormObjectIterator::Next() {
  if (current_) current_ = ++steps_ > kMaxChainSteps ? end_ : ObjectNext(current_);
  const int16_t pages = FormPageCount(form_);
  while (current_ == end_ && page_ < pages) {
    ++page_;
    steps_ = 0;
    current_ = FormPageFirst(form_, page_);
    const TbxHandle last = FormPageLast(form_, page_);
    end_ = last ? ObjectNext(last) : TbxHandle{};
    // A page whose last record is missing is walked to the chain's end.
  }
  if (current_ == end_) current_ = TbxHandle{};
}
