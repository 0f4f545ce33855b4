#include "platform/resource_file_chain.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "platform/resource_file_format.h"
#include "platform/resource_file_swap.h"
#include "platform/tbx_resources.h"
#include "platform/tbx_swap.h"

namespace tbx {

ResourceChain& Chain() {
  static ResourceChain chain;
  return chain;
}

ResourceFile* ResourceChain::Find(int16_t ref) {
  for (auto& file : files) {
    if (file->ref == ref) return file.get();
  }
  return nullptr;
}

std::vector<ResourceFile*> ResourceChain::Searched(bool chain) {
  std::vector<ResourceFile*> out;
  auto it = std::find_if(files.begin(), files.end(),
                         [&](const auto& file) { return file->ref == current; });
  for (; it != files.end(); ++it) {
    out.push_back(it->get());
    if (!chain) break;
  }
  return out;
}

bool ResourceChain::FindHandle(TbxHandle h, ResourceFile** file, ResourceEntry** entry) {
  if (!h) return false;
  for (auto& f : files) {
    for (ResourceEntry& e : f->entries) {
      if (e.handle == h) {
        *file = f.get();
        *entry = &e;
        return true;
      }
    }
  }
  return false;
}

int16_t ResourceChain::NewRef() const {
  for (int32_t ref = 1; ref <= INT16_MAX; ++ref) {
    bool taken =
        std::any_of(files.begin(), files.end(), [&](const auto& file) { return file->ref == ref; });
    if (!taken) return int16_t(ref);
  }
  return -1;
}

OSErr ReadFileAt(int16_t fileRef, uint64_t offset, size_t count, void* buffer) {
  if (offset > uint64_t(INT64_MAX)) return kMapReadErr;
  OSErr err = TbxFileSetPos(fileRef, kTbxFromStart, int64_t(offset));
  if (err == kEofErr) return kMapReadErr;
  if (err != kNoErr) return err;
  uint8_t* out = static_cast<uint8_t*>(buffer);
  while (count > 0) {
    int32_t chunk = int32_t(std::min<size_t>(count, 1u << 30));
    const int32_t wanted = chunk;
    err = TbxFileRead(fileRef, &chunk, out);
    if (err == kEofErr || (err == kNoErr && chunk != wanted)) return kMapReadErr;
    if (err != kNoErr) return err;
    out += chunk;
    count -= size_t(chunk);
  }
  return kNoErr;
}

namespace {

// Reads and checks the header and map of an open file into *file.
OSErr ReadFileMap(int16_t fileRef, ResourceFile* file) {
  int64_t length = 0;
  OSErr err = TbxFileGetLength(fileRef, &length);
  if (err != kNoErr) return err;
  uint8_t head[kResourceDataStart];
  const size_t headSize = size_t(std::min<int64_t>(length, kResourceDataStart));
  err = ReadFileAt(fileRef, 0, headSize, head);
  if (err != kNoErr) return err;
  ResourceFileHeader header;
  err = ReadResourceHeader(head, length, &header);
  if (err != kNoErr) return err;

  std::vector<uint8_t> map(header.mapLength);
  err = ReadFileAt(fileRef, header.mapOffset, map.size(), map.data());
  if (err != kNoErr) return err;
  ResourceMapContents contents;
  err = ParseResourceMap(map.data(), map.size(), header.dataLength, &contents);
  if (err != kNoErr) return err;

  // What lies between the header and the first data or map byte is kept, so
  // that an update writes it back as found.
  const uint64_t reservedEnd =
      std::min<uint64_t>({header.dataOffset, header.mapOffset, kResourceDataStart});
  if (reservedEnd > kResourceHeaderSize) {
    file->reserved.assign(head + kResourceHeaderSize, head + reservedEnd);
  }
  file->fileAttributes = contents.fileAttributes;
  file->dataEnd = uint64_t(header.dataOffset) + header.dataLength;
  for (ResourceMapEntry& m : contents.entries) {
    ResourceEntry e;
    e.type = m.type;
    e.id = m.id;
    e.attributes = uint8_t(m.attributes & ~kTbxResChanged);
    e.hasName = m.hasName;
    e.name = std::move(m.name);
    e.diskOffset = int64_t(header.dataOffset) + m.dataOffset;
    file->entries.push_back(std::move(e));
  }
  return kNoErr;
}

}  // namespace

OSErr OpenResourceFile(const TbxFileSpec& fileSpec, int8_t permission, int16_t* ref) {
  if (permission != kTbxReadPerm && permission != kTbxWritePerm &&
      permission != kTbxReadWritePerm) {
    return kParamErr;
  }
  auto file = std::make_unique<ResourceFile>();
  file->writable = permission != kTbxReadPerm;
  int16_t fileRef = -1;
  OSErr err =
      TbxFileOpenSpec(fileSpec, file->writable ? kTbxReadWritePerm : kTbxReadPerm, &fileRef);
  if (err != kNoErr) return err;
  ResourceChain& chain = Chain();
  try {
    err = TbxFileRefToSpec(fileRef, &file->fileSpec);
    if (err == kNoErr) err = ReadFileMap(fileRef, file.get());
    // Room in the chain before the file joins it, so that joining cannot fail.
    if (err == kNoErr) chain.files.reserve(chain.files.size() + 1);
  } catch (...) {
    // A memory failure leaves no file open: an open file cannot be deleted,
    // and the caller's clean-up deletes the ones it made.
    TbxFileClose(fileRef);
    throw;
  }
  if (err != kNoErr) {
    TbxFileClose(fileRef);
    return err;
  }
  file->fileRef = fileRef;
  file->ref = chain.NewRef();
  if (file->ref < 0) {
    TbxFileClose(fileRef);
    return kTmfoErr;
  }
  *ref = file->ref;
  chain.current = file->ref;
  chain.files.insert(chain.files.begin(), std::move(file));
  return kNoErr;
}

void DropResourceFile(int16_t ref) {
  ResourceChain& chain = Chain();
  auto it = std::find_if(chain.files.begin(), chain.files.end(),
                         [&](const auto& file) { return file->ref == ref; });
  if (it == chain.files.end()) return;
  ResourceFile& file = **it;
  for (ResourceEntry& e : file.entries) {
    if (TbxHandleIsValid(e.handle)) TbxHandleDispose(e.handle);
  }
  if (file.fileRef > 0) TbxFileClose(file.fileRef);
  it = chain.files.erase(it);
  if (chain.current == ref) {
    if (it != chain.files.end()) {
      chain.current = (*it)->ref;
    } else {
      chain.current = chain.files.empty() ? int16_t(-1) : chain.files.front()->ref;
    }
  }
}

OSErr ReadStoredData(const ResourceFile& file, const ResourceEntry& entry,
                     std::vector<uint8_t>* bytes) {
  if (entry.hasWritten) {
    *bytes = entry.written;
    return kNoErr;
  }
  if (entry.diskOffset < 0) {
    bytes->clear();
    return kNoErr;
  }
  uint8_t word[4];
  OSErr err = ReadFileAt(file.fileRef, uint64_t(entry.diskOffset), 4, word);
  if (err != kNoErr) return err;
  const uint32_t length = TbxLoadBE32(word);
  // The map check left room for the word; the length must end inside the area.
  const uint64_t start = uint64_t(entry.diskOffset) + 4;
  if (start > file.dataEnd || length > file.dataEnd - start) return kMapReadErr;
  if (length > uint32_t(INT32_MAX)) return kMemFullErr;  // no handle holds it
  std::vector<uint8_t> data(length);
  err = ReadFileAt(file.fileRef, start, data.size(), data.data());
  if (err != kNoErr) return err;
  *bytes = std::move(data);
  return kNoErr;
}

namespace {

// Puts the entry's stored data, in native order, into h.
OSErr FillHandle(const ResourceFile& file, const ResourceEntry& entry, TbxHandle h) {
  std::vector<uint8_t> data;
  OSErr err = ReadStoredData(file, entry, &data);
  if (err != kNoErr) return err;
  SwapResourceData(entry.type, kTbxSwapFromFile, data.data(), int32_t(data.size()));
  TbxHandleSetSize(h, int32_t(data.size()));
  if (TbxMemoryError() != kNoErr) return TbxMemoryError();
  if (!data.empty()) std::memcpy(TbxHandleDeref(h), data.data(), data.size());
  return kNoErr;
}

}  // namespace

OSErr HandOutResource(ResourceFile& file, ResourceEntry& entry, bool load, TbxHandle* out) {
  if (!TbxHandleIsValid(entry.handle)) {
    // Never handed out, or the caller disposed it against the rules: a new one.
    TbxHandle h = TbxHandleNew(0);
    if (!h) return TbxMemoryError();
    TbxHandleSetState(h, uint8_t(TbxHandleGetState(h) | kTbxHandleResource));
    entry.handle = h;
    entry.loaded = false;
    // Dropping the stale handle's changes is all that can be done: its data is gone.
    entry.attributes = uint8_t(entry.attributes & ~kTbxResChanged);
  }
  if (load && !entry.loaded) {
    OSErr err = LoadResource(file, entry);
    if (err != kNoErr) return err;
  }
  *out = entry.handle;
  return kNoErr;
}

OSErr LoadResource(ResourceFile& file, ResourceEntry& entry) {
  if (entry.loaded) return kNoErr;
  OSErr err = FillHandle(file, entry, entry.handle);
  if (err != kNoErr) return err;
  entry.loaded = true;
  return kNoErr;
}

}  // namespace tbx
