// VFormObjectIterator: walks every object record of a form, page 0 first,
// then pages 1 .. N, each in chain order.  The walk stops at a page's last
// record even when that record's next link goes on (page lists are chained
// behind page 0 while a page is current).
#pragma once

#include <cstdint>

#include "kernel/values/object.h"
#include "platform/tbx_types.h"

class VFormContext;

class VFormObjectIterator : public VObject {
 public:
  explicit VFormObjectIterator(VFormContext* context);
  explicit VFormObjectIterator(TbxHandle form);

  // Advances; the current record is null at the end.
  void Next();
  TbxHandle current() const { return current_; }
  int32_t page() const { return page_; }

 private:
  TbxHandle form_;
  TbxHandle current_;
  TbxHandle end_;
  int32_t page_ = -1;
  // Guards against a damaged chain that loops: no page is walked for more
  // records than exist.
  int32_t steps_ = 0;
};
