#include "platform/resource_file_update.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "platform/resource_file_format.h"
#include "platform/resource_file_swap.h"
#include "platform/resource_file_writer.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace tbx {
namespace {

// Bytes per write call: small enough that a failure can hit the middle of a file.
constexpr size_t kWriteChunk = 64 * 1024;
// Attempts at a free name beside the final one.
constexpr int kTempNameTries = 100;

// "name~N.tmp" in the folder of fileSpec, the name cut so that the whole fits in 255.
TbxFileSpec TempSpecBeside(const TbxFileSpec& fileSpec, int n) {
  const std::string suffix = "~" + std::to_string(n) + ".tmp";
  const size_t keep = std::min<size_t>(fileSpec.name[0], 255 - suffix.size());
  TbxFileSpec temp = fileSpec;
  std::memcpy(temp.name + 1 + keep, suffix.data(), suffix.size());
  temp.name[0] = uint8_t(keep + suffix.size());
  return temp;
}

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

// Creates a file of a free name beside `final`, writes image into it and forces
// it to the disk.  On success it is left open for writing in *tempRef; on
// failure nothing of it is left.
OSErr WriteBeside(const TbxFileSpec& final, OSType creator, OSType type,
                  const std::vector<uint8_t>& image, TbxFileSpec* tempSpec, int16_t* tempRef) {
  OSErr err = kDupFNErr;
  TbxFileSpec temp;
  for (int n = 1; n <= kTempNameTries && err == kDupFNErr; ++n) {
    temp = TempSpecBeside(final, n);
    err = TbxFileCreateSpec(temp, creator, type, -1);
  }
  if (err != kNoErr) return err;
  // The rewritten file keeps the permission bits of the one it replaces (a
  // file that is new keeps the default ones).
  err = TbxFileCopyPermissions(final, temp);
  if (err == kFnfErr) err = kNoErr;
  int16_t ref = -1;
  if (err == kNoErr) err = TbxFileOpenSpec(temp, kTbxReadWritePerm, &ref);
  if (err == kNoErr) err = WriteAll(ref, image);
  if (err == kNoErr) err = TbxFileFlush(ref);
  if (err != kNoErr) {
    if (ref > 0) TbxFileClose(ref);
    TbxFileDelete(temp);
    return err;
  }
  *tempSpec = temp;
  *tempRef = ref;
  return kNoErr;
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
  TbxFileSpec tempSpec;
  int16_t tempRef = -1;
  err = WriteBeside(file.fileSpec, creator, type, image, &tempSpec, &tempRef);
  if (err != kNoErr) return err;

  // The old file must be closed to be replaced; it is opened again when the
  // rename fails, so that its unloaded resources can still be read.
  TbxFileClose(file.fileRef);
  err = TbxFileRenameReplace(tempSpec, file.fileSpec);
  if (err != kNoErr) {
    int16_t reopened = -1;
    file.fileRef = TbxFileOpenSpec(file.fileSpec, kTbxReadWritePerm, &reopened) == kNoErr
                       ? reopened
                       : int16_t(-1);
    TbxFileClose(tempRef);
    TbxFileDelete(tempSpec);
    return err;
  }

  file.fileRef = tempRef;  // now under the final name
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
  TbxFileSpec tempSpec;
  int16_t tempRef = -1;
  err = WriteBeside(fileSpec, creator, type, image, &tempSpec, &tempRef);
  if (err == kNoErr) {
    TbxFileClose(tempRef);
    err = TbxFileRenameReplace(tempSpec, fileSpec);
    if (err != kNoErr) TbxFileDelete(tempSpec);
  }
  if (err != kNoErr) TbxFileDelete(fileSpec);
  return err;
}

}  // namespace tbx
