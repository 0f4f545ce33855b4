#include "kernel/containers/object_ptr_array.h"

#include <cstring>

VObjectPtrArray::VObjectPtrArray(int16_t growStep, bool ownsItems, bool storesClassIds,
                                 uint16_t flags)
    : VArray(static_cast<int16_t>(sizeof(VStreamableObject*)), growStep, flags),
      ownsItems_(ownsItems ? 1 : 0),
      storesClassIds_(storesClassIds ? 1 : 0) {}

VObjectPtrArray::~VObjectPtrArray() {
  if (ownsItems_) DeleteItemsInRange(0, count_);
}

VStreamableObject* VObjectPtrArray::GetItem(int32_t index) {
  VStreamableObject* object = nullptr;
  GetAt(index, &object);
  return object;
}

void VObjectPtrArray::DeleteItemsInRange(int32_t first, int32_t n) {
  for (int32_t i = first + n - 1; i >= first; --i) DeleteItem(i, GetItem(i));
}

void VObjectPtrArray::DeleteAt(int32_t index) {
  if (ownsItems_ && index >= 0 && index < count_) DeleteItem(index, GetItem(index));
  VArray::DeleteAt(index);
}

void VObjectPtrArray::DeleteRange(int32_t first, int32_t n) {
  if (ownsItems_ && first >= 0 && first < count_) {
    int32_t m = n > count_ - first ? count_ - first : n;
    if (m > 0) DeleteItemsInRange(first, m);
  }
  VArray::DeleteRange(first, n);
}

void VObjectPtrArray::RemoveAll() {
  if (ownsItems_) DeleteAllItems();
  VArray::RemoveAll();
}

void VObjectPtrArray::DeleteAllItems() {
  VStreamableObject* none = nullptr;
  for (int32_t i = count_ - 1; i >= 0; --i) {
    DeleteItem(i, GetItem(i));
    Lock();
    std::memcpy(ElementAt(GetData(), i), &none, sizeof none);
    Unlock();
  }
}

VStreamableObject* VObjectPtrArray::CreateItem(int32_t) { return nullptr; }

int32_t VObjectPtrArray::GetItemClassID(VStreamableObject*) { return 0; }

void VObjectPtrArray::DeleteItem(int32_t, VStreamableObject* object) { delete object; }

bool VObjectPtrArray::CheckStreamVersion(int32_t* version) {
  *version = 1;
  return true;
}

int32_t VObjectPtrArray::WriteTo(VBlockStream* stream) {
  int32_t version = 0;
  CheckStreamVersion(&version);
  int32_t mark = -version;
  int32_t err = stream->PutLongSwapped(&mark);
  int32_t count = count_;
  if (err == 0) err = stream->PutLongSwapped(&count);
  for (int32_t i = 0; i < count && err == 0; ++i) {
    VStreamableObject* object = GetItem(i);
    if (object == nullptr) return kObjArrayNullItem;
    if (storesClassIds_) {
      int32_t id = GetItemClassID(object);
      err = stream->PutLongSwapped(&id);
      if (err != 0) break;
    }
    err = object->WriteTo(stream);
  }
  return err;
}

int32_t VObjectPtrArray::ReadFrom(VBlockStream* stream, void* context) {
  RemoveAll();
  int32_t mark = 0;
  int32_t err = stream->GetLongSwapped(&mark);
  if (err != 0) return err;
  // An unversioned form has no negative mark; INT32_MIN has no negation.
  if (mark >= 0 || mark == INT32_MIN) return kObjArrayBadForm;
  int32_t version = -mark;
  if (!CheckStreamVersion(&version)) return kObjArrayBadForm;
  int32_t count = 0;
  err = stream->GetLongSwapped(&count);
  if (err != 0) return err;
  if (count < 0) return kObjArrayBadForm;
  // Only a hint: a count larger than memory allows fails at the item that
  // cannot be added, not here.
  Reserve(count, false);
  for (int32_t i = 0; i < count && err == 0; ++i) {
    int32_t id = 0;
    if (storesClassIds_) {
      err = stream->GetLongSwapped(&id);
      if (err != 0) break;
    }
    VStreamableObject* item = CreateItem(id);
    if (item == nullptr) {
      err = kObjArrayNoMemory;
      break;
    }
    err = item->ReadFrom(stream, context);
    if (err == 0 && Add(&item) < 0) err = kObjArrayNoMemory;
    if (err != 0) DeleteItem(count_, item);
  }
  if (err != 0) {
    DeleteAllItems();
    VArray::RemoveAll();
  }
  return err;
}
