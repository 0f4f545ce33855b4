#include "kernel/values/object.h"

#include "kernel/files/handle_stream.h"
#include "kernel/files/ptr_stream.h"

int32_t VObject::ReadFromStream(VStream*, uint32_t) { return kObjNoStreamForm; }

int32_t VObject::WriteToStream(VStream*, uint32_t) { return kObjNoStreamForm; }

// The open, the stream operation and the close each report; the first that
// fails is the result (the close runs whenever the open succeeded).
int32_t VObject::ReadFromHandle(TbxHandle handle, uint32_t tag) {
  // A null handle gets the stream's own empty one, which it frees again.
  VHandleStream stream(handle ? &handle : nullptr);
  int32_t result = stream.OpenReading();
  if (result != 0) return result;
  int32_t read = ReadFromStream(&stream, tag);
  int32_t closed = stream.CloseReading();
  return read != 0 ? read : closed;
}

int32_t VObject::WriteToHandle(TbxHandle* handleVariable, uint32_t tag) {
  VHandleStream stream(handleVariable);
  int32_t result = stream.OpenWriting();
  if (result != 0) return result;
  int32_t written = WriteToStream(&stream, tag);
  int32_t closed = stream.CloseWriting(true);
  return written != 0 ? written : closed;
}

int32_t VObject::ReadFromPtr(const void* block, int32_t size, uint32_t tag) {
  VPtrStream stream(block, size);
  int32_t result = stream.OpenReading();
  if (result != 0) return result;
  int32_t read = ReadFromStream(&stream, tag);
  int32_t closed = stream.CloseReading();
  return read != 0 ? read : closed;
}

bool VObject::GetStreamVersion(int32_t* version) {
  *version = 0;
  return true;
}

int32_t IRefCountable::Release() {
  if (refCount_ > 1) return --refCount_;
  delete this;
  return 0;
}

bool VMsgHandler::PreviewMessage(int32_t, int32_t, int32_t, int32_t) { return false; }

bool VMsgHandler::HandleMessage(int32_t a, int32_t b, int32_t c, int32_t d) {
  return DoMessage(a, b, c, d);
}

bool VMsgHandler::DoMessage(int32_t, int32_t, int32_t, int32_t) { return false; }

bool VMsgHandler::CheckMessage(int32_t, int32_t, int32_t) { return false; }
