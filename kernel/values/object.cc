#include "kernel/values/object.h"

int32_t VObject::ReadFromStream(VStream*, uint32_t) { return kObjNoStreamForm; }

int32_t VObject::WriteToStream(VStream*, uint32_t) { return kObjNoStreamForm; }

bool VObject::GetStreamVersion(int32_t* version) {
  *version = 0;
  return true;
}

int32_t IRefCountable::Release() {
  if (ref_count_ > 1) return --ref_count_;
  delete this;
  return 0;
}

bool VMsgHandler::PreviewMessage(int32_t, int32_t, int32_t, int32_t) { return false; }

bool VMsgHandler::HandleMessage(int32_t a, int32_t b, int32_t c, int32_t d) {
  return DoMessage(a, b, c, d);
}

bool VMsgHandler::DoMessage(int32_t, int32_t, int32_t, int32_t) { return false; }

bool VMsgHandler::CheckMessage(int32_t, int32_t, int32_t) { return false; }
