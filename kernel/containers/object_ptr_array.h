// VObjectPtrArray: an array of pointers to streamable objects that may own
// them, and that streams itself as a versioned list of its objects.
//
// Stream form (every value 32-bit, through VBlockStream::PutLongSwapped):
//   -version            the negated CheckStreamVersion version (-1)
//   count               the number of elements
//   per element, in index order:
//     class id          only when class ids are stored (GetItemClassID)
//     the object's form its own WriteTo
// A first value of 0 or more is an unversioned form and is refused.
#pragma once

#include <cstdint>

#include "kernel/containers/varray.h"

// Codes of ReadFrom besides the stream's own.
enum : int32_t {
  kObjArrayBadForm = -1,     // no version mark, a refused version, a negative count
  kObjArrayNoMemory = -108,  // an item could not be created or added
  kObjArrayNullItem = -50,   // WriteTo met an element without an object
};

class VObjectPtrArray : public VArray {
 public:
  // An empty array; ownsItems: the objects are deleted when they leave the
  // array (DeleteAt, DeleteRange, RemoveAll, destruction); storesClassIds: the
  // stream form carries each object's class id in front of it.
  explicit VObjectPtrArray(int16_t growStep = 1, bool ownsItems = true, bool storesClassIds = false,
                           uint16_t flags = 0);
  // Deletes the owned objects, last first.
  ~VObjectPtrArray() override;

  // Writes the stream form above.  Stops at the first error and returns it.
  int32_t WriteTo(VBlockStream* stream) override;
  // Replaces the contents by the objects of the stream form, made through
  // CreateItem and read through their own ReadFrom (given the same context).
  // Returns 0, the stream's error, kObjArrayBadForm or kObjArrayNoMemory; after
  // an error the array is empty and every object read so far is deleted.
  int32_t ReadFrom(VBlockStream* stream, void* context) override;

  // With ownsItems these delete the objects that leave the array first.
  void DeleteAt(int32_t index) override;
  void DeleteRange(int32_t first, int32_t n) override;
  void RemoveAll() override;

  // The operations this class adds, in slot order.

  // A new object of the class id, owned by the caller, or null (the base).
  virtual VStreamableObject* CreateItem(int32_t classId);
  // The class id written in front of the object (the base: 0).
  virtual int32_t GetItemClassID(VStreamableObject* object);
  // Deletes the object at index (when not null); the slot is not changed.
  virtual void DeleteItem(int32_t index, VStreamableObject* object);
  // Decides the stream version: the base sets *version to 1 and accepts any.
  virtual bool CheckStreamVersion(int32_t* version);

  // Deletes every object, last first, and sets each slot to null; the count
  // stays.  Deletes whether or not the array owns its items.
  void DeleteAllItems();

  // The object at index, or null outside 0..count-1.
  VStreamableObject* GetItem(int32_t index);
  // Appends (or, sorted, adds) the pointer; the index or -1 (not added).
  int32_t AddItem(VStreamableObject* object) { return Add(&object); }

  bool OwnsItems() const { return ownsItems_ != 0; }
  bool StoresClassIds() const { return storesClassIds_ != 0; }

 private:
  // Deletes the objects of [first, first + n), last first.  Requires: the
  // range lies inside the elements.
  void DeleteItemsInRange(int32_t first, int32_t n);

  uint8_t ownsItems_;
  uint8_t storesClassIds_;
};
