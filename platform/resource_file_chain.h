// The open resource files of the platform layer, as the Tbx resource calls
// (tbx_resources.h) see them: each file's map in memory and the chain of files.
//
// A file's map is read whole at open (and checked); resource data stays on
// disk until asked for.  Changes live here until the file is updated
// (resource_file_update.h).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/tbx_files.h"
#include "platform/tbx_memory.h"
#include "platform/tbx_types.h"

namespace tbx {

struct ResourceEntry {
  TbxResType type = 0;
  int16_t id = 0;
  uint8_t attributes = 0;  // kTbxRes* bits; kTbxResChanged only in memory
  bool hasName = false;
  std::string name;         // Mac Roman, at most 255 bytes
  int64_t diskOffset = -1;  // file offset of the length word; -1: not in the file yet
  TbxHandle handle;         // the handle handed out, if any
  bool loaded = false;      // handle holds the data (else it is an empty placeholder)
  // Data taken by TbxResourceWrite, in file order, to be stored at the update.
  bool hasWritten = false;
  std::vector<uint8_t> written;
};

struct ResourceFile {
  int16_t ref = -1;      // the resource file's reference (not the file layer's)
  int16_t fileRef = -1;  // the file layer's reference; -1 when lost after a failed update
  TbxFileSpec fileSpec;  // in the file's own spelling
  bool writable = false;
  bool dirty = false;  // the map or some data changed since the last update
  uint16_t fileAttributes = 0;
  std::vector<uint8_t> reserved;  // header bytes 16 .. data start (at most 240)
  uint64_t dataEnd = 0;           // file offset of the end of the data area
  // Grouped by type, types in order of first appearance, resources in file order.
  std::vector<ResourceEntry> entries;
};

class ResourceChain {
 public:
  // The open files, the one opened last first.
  std::vector<std::unique_ptr<ResourceFile>> files;
  int16_t current = -1;
  bool loading = true;

  ResourceFile* Find(int16_t ref);
  // The files a lookup searches: the current file and those opened before it
  // (chain), or the current file only.  Empty when no file is open.
  std::vector<ResourceFile*> Searched(bool chain);
  // The file and entry a resource handle belongs to; false for any other handle.
  bool FindHandle(TbxHandle h, ResourceFile** file, ResourceEntry** entry);
  // A positive reference no open file has; -1 when every one is taken.
  int16_t NewRef() const;
};

// The one chain of the program.
ResourceChain& Chain();

// Opens and checks a file and puts it on top of the chain, current.
OSErr OpenResourceFile(const TbxFileSpec& fileSpec, int8_t permission, int16_t* ref);
// Disposes the file's handles, closes it and takes it off the chain (no
// update); a current file is replaced by the one below it, else the top one.
void DropResourceFile(int16_t ref);

// The entry's stored data in file order: what TbxResourceWrite took, else the
// bytes on disk (checked against the data area), else nothing.
OSErr ReadStoredData(const ResourceFile& file, const ResourceEntry& entry,
                     std::vector<uint8_t>* bytes);
// The entry's handle: the one handed out before (loaded now when load is true),
// or a new one marked as a resource, loaded or an empty placeholder.
OSErr HandOutResource(ResourceFile& file, ResourceEntry& entry, bool load, TbxHandle* out);
// Fills the handle of an entry handed out unloaded.
OSErr LoadResource(ResourceFile& file, ResourceEntry& entry);

// Reads count bytes at offset of a file layer reference; kMapReadErr when the
// file ends first (it changed since it was checked).
OSErr ReadFileAt(int16_t fileRef, uint64_t offset, size_t count, void* buffer);

}  // namespace tbx
