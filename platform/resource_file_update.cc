#include "platform/resource_file_update.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/file_beside.h"
#include "platform/resource_file_format.h"
#include "platform/resource_file_swap.h"
#include "platform/resource_file_writer.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace tbx {
namespace {

// Bytes per write call: small enough that a failure can hit the middle of a file.
constexpr size_t kWriteChunk = 64 * 1024;
OSErr WriteAll(int16_t ref, const std::vector<uint8_t>& image) {
  size_t done = 0;
  while (done < image.size()) {
    int32_t count = int32_t(std::min(kWriteChunk, image.size() - done));
    const int32_t wanted = count;
    OSErr err = TbxFileWrite(ref, &count, image.data() + done);
    if (err != kNoErr) return err;
    if (count != wanted) return kIOErr;
    done += size_t(count);
  }
  return kNoErr;
}

// Creates a file beside `final` and writes image into it (still open, not
// yet synced: the commit syncs it).  On failure nothing of it is left.
OSErr WriteBeside(FileBeside& beside, const TbxFileSpec& final, OSType creator, OSType type,
                  const std::vector<uint8_t>& image) {
  OSErr err = beside.Create(final, creator, type);
  if (err == kNoErr) err = WriteAll(beside.ref(), image);
  if (err != kNoErr) beside.Abandon();
  return err;
}

// The resources of `file` as they are to be stored, in entry order.
OSErr CollectItems(const ResourceFile& file, std::vector<ResourceFileItem>* items) {
  items->clear();
  items->reserve(file.entries.size());
  for (const ResourceEntry& e : file.entries) {
    ResourceFileItem item;
    item.type = e.type;
    item.id = e.id;
    item.attributes = uint8_t(e.attributes & ~kTbxResChanged);
    item.hasName = e.hasName;
    item.name = e.name;
    const bool fromHandle =
        (e.attributes & kTbxResChanged) && e.loaded && TbxHandleIsValid(e.handle);
    if (fromHandle) {
      const int32_t size = TbxHandleGetSize(e.handle);
      const uint8_t* data = static_cast<const uint8_t*>(TbxHandleDeref(e.handle));
      if (size > 0) item.data.assign(data, data + size);
      SwapResourceData(e.type, kTbxSwapToFile, item.data.data(), int32_t(item.data.size()));
    } else {
      OSErr err = ReadStoredData(file, e, &item.data);
      if (err != kNoErr) return err;
    }
    items->push_back(std::move(item));
  }
  return kNoErr;
}

}  // namespace

OSErr UpdateResourceFile(ResourceFile& file) {
  if (!file.dirty) return kNoErr;
  if (!file.writable) return kResAttrErr;
  if (file.fileRef <= 0) return kRfNumErr;
  std::vector<ResourceFileItem> items;
  OSErr err = CollectItems(file, &items);
  if (err != kNoErr) return err;
  std::vector<uint8_t> image;
  std::vector<uint32_t> offsets;
  err = BuildResourceFile(items, file.fileAttributes, file.reserved, &image, &offsets);
  if (err != kNoErr) return err;

  OSType type = 0, creator = 0;
  if (TbxFileGetInfo(file.fileSpec, &type, &creator) != kNoErr) {
    type = creator = TbxFourCC("????");
  }
  FileBeside beside;
  err = WriteBeside(beside, file.fileSpec, creator, type, image);
  if (err != kNoErr) return err;

  // The old file must be closed to be replaced; it is opened again when the
  // rename fails, so that its unloaded resources can still be read.
  TbxFileClose(file.fileRef);
  int16_t committed = -1;
  err = beside.Commit(true, &committed);
  if (err != kNoErr) {
    int16_t reopened = -1;
    file.fileRef = TbxFileOpenSpec(file.fileSpec, kTbxReadWritePerm, &reopened) == kNoErr
                       ? reopened
                       : int16_t(-1);
    return err;
  }

  file.fileRef = committed;  // now under the final name
  file.dataEnd = uint64_t(TbxLoadBE32(image.data())) + TbxLoadBE32(image.data() + 8);
  for (size_t i = 0; i < file.entries.size(); ++i) {
    ResourceEntry& e = file.entries[i];
    e.diskOffset = int64_t(kResourceDataStart) + offsets[i];
    e.attributes = uint8_t(e.attributes & ~kTbxResChanged);
    e.hasWritten = false;
    e.written.clear();
  }
  file.dirty = false;
  return kNoErr;
}

OSErr CreateFileWithImage(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                          const std::vector<uint8_t>& image) {
  // Creating the final name first claims it exclusively (kDupFNErr when taken);
  // the complete file then replaces the empty one.
  OSErr err = TbxFileCreateSpec(fileSpec, creator, type, -1);
  if (err != kNoErr) return err;
  FileBeside beside;
  err = WriteBeside(beside, fileSpec, creator, type, image);
  if (err == kNoErr) err = beside.Commit();
  if (err != kNoErr) TbxFileDelete(fileSpec);
  return err;
}

OSErr ReplaceFileWithImage(const TbxFileSpec& fileSpec, OSType creator, OSType type,
                           const std::vector<uint8_t>& image) {
  FileBeside beside;
  OSErr err = WriteBeside(beside, fileSpec, creator, type, image);
  if (err == kNoErr) err = beside.Commit();
  return err;
}

}  // namespace tbx
