// The framework's interface to one resource file.
//
// Resources are addressed by a four-character type (TbxResType) and a 16-bit
// id or a name, and come back as the platform's resource handles (the
// platform keeps them: callers never dispose a handle they got from a
// lookup).  VResourceFile is the interface; VMacResFile implements it over
// one open resource file of the platform (platform/tbx_resources.h) given by
// its reference number.
//
// Every VMacResFile operation (except RemoveResourceHandle, IsOpen,
// LockResource, UnlockResource, GetResourceSize and ReleaseHandle) makes its
// file the platform's current resource file for its duration and makes the
// previous current file current again afterwards; on a wrapper without a file
// (reference number -1) it does nothing and answers failure (0, false, null,
// -1, an empty text, or 401 for Update).  Lookups that only need to know
// whether a resource exists, its id, name or size, or that remove it, switch
// the platform's loading of resource data off for the lookup.
//
// All-files flag: set, lookups search the whole chain of open resource files
// from this one down; clear (the default), this file only.
//
// The out Boolean of the lookups, when given, is always set to false.
//
// Texts of resources (names, 'STR ' and 'STR#' strings) are Mac Roman.
// 'STR#' (a 16-bit big-endian count, then that many length-prefixed strings)
// and 'STR ' (one length-prefixed string) are read with every count and
// length checked against the resource's size.
//
// Not thread-safe.
#pragma once

#include <cstdint>

#include "kernel/containers/vstack.h"
#include "kernel/values/object.h"
#include "kernel/values/vstring.h"
#include "platform/tbx_types.h"

class VArrayLong;
class VArrayString;
class VArrayValue;
class VArrayWord;
class VValue;

// Update's answer for a wrapper without a file.
constexpr int16_t kResourceFileNotOpen = 401;

class VResourceFile : public VObject {
 public:
  VResourceFile() = default;
  ~VResourceFile() override;
  VResourceFile(const VResourceFile&) = delete;
  VResourceFile& operator=(const VResourceFile&) = delete;

  // ----- The virtual operations, in their slot order. -----

  // Adds size bytes at data (null: zeros) as the resource of type and id
  // (-1: an id no resource of the type has), named by the name value (null:
  // no name; at most 255 characters); an existing resource of that type and
  // id is removed first.  The id, or -1 on failure.
  virtual int16_t AddResourceData(TbxResType type, int16_t id, const VValue* name, const void* data,
                                  int32_t size) = 0;
  // Adds the data of *handle (the caller's plain handle) as AddResourceData
  // does, then disposes the handle and sets *handle to null.
  virtual int16_t AddResourceHandle(TbxHandle* handle, TbxResType type, int16_t id,
                                    const VValue* name);
  // Removes the resource of a loaded handle; true when the platform reports
  // no error.  The handle is disposed.
  virtual bool RemoveResourceHandle(TbxHandle handle) = 0;
  virtual bool RemoveResource(TbxResType type, int16_t id) = 0;
  virtual bool RemoveNamedResource(TbxResType type, const VValue* name) = 0;
  // Lookups by name (zero-terminated or length-prefixed Mac Roman, or the
  // text of a value), by value (its number when its text is exactly that
  // number's decimal text, else its text as a name) and by id.  Null when
  // absent.  'PICT' by id is looked up through the whole chain.
  virtual TbxHandle GetResourceByCName(TbxResType type, const char* name, bool* found) = 0;
  virtual TbxHandle GetResourceByPName(TbxResType type, TbxConstPString name, bool* found) = 0;
  virtual TbxHandle GetResourceByValue(TbxResType type, const VValue& value, bool* found) = 0;
  virtual TbxHandle GetResource(TbxResType type, int16_t id, bool* found) = 0;
  // The id of a resource handle; -1 when it is none.
  virtual int16_t GetResourceID(TbxHandle handle) = 0;
  // Ids: of the index-th resource of the type (from 1), of a name; -1 when
  // absent.
  virtual int16_t GetIndexedResourceID(TbxResType type, int16_t index) = 0;
  virtual int16_t GetIDByPName(TbxResType type, TbxConstPString name) = 0;
  virtual int16_t GetIDByCName(TbxResType type, const char* name) = 0;
  virtual int16_t GetIDByName(TbxResType type, const VValue& name) = 0;
  // A new array (the caller's) of the resource types; null without a file.
  virtual VArrayLong* GetTypes() = 0;
  // An id no resource of the type has (at least 128); -1 when none is left.
  virtual int16_t GetUniqueID(TbxResType type) = 0;
  // New arrays (the caller's) of the names (Mac Roman strings, empty for an
  // unnamed resource) and of the ids of the resources of a type, in index
  // order; null without a file.
  virtual VArrayString* GetNames(TbxResType type) = 0;
  virtual VArrayWord* GetIDs(TbxResType type) = 0;
  // Lets the platform drop the data of a resource: its handle is disposed and
  // the next lookup reads the data again.  ReleaseHandle keeps a changed
  // resource (attribute 0x02), so that its changes survive until written.
  virtual void ReleaseResource(TbxResType type, int16_t id) = 0;
  virtual void ReleaseHandle(TbxHandle handle) = 0;
  // Writes the file's changes; the platform's resource error (0 when done).
  virtual int16_t Update() = 0;
  virtual TbxHandle GetIndexedResource(TbxResType type, int16_t index, bool* found) = 0;
  // The name of a resource into *out (Mac Roman; empty when it has none or is
  // absent).
  virtual void GetResourceName(VString* out, TbxResType type, int16_t id) = 0;
  virtual void GetHandleName(VString* out, TbxHandle handle) = 0;
  virtual bool IsOpen() = 0;
  virtual int16_t CountResources(TbxResType type) = 0;
  // Loads the data when it was not loaded, locks the handle and answers the
  // data address (valid until UnlockResource); null for no data.
  virtual void* LockResource(TbxHandle handle) = 0;
  virtual void UnlockResource(TbxHandle handle) = 0;
  virtual int32_t GetResourceSize(TbxHandle handle) = 0;
  // Resizes a resource's data and marks it changed; true when the handle now
  // holds at least size bytes.
  virtual bool SetResourceSize(TbxHandle handle, int32_t size) = 0;
  // Detaches the resource's handle: it becomes the caller's to dispose and is
  // no longer the resource's (the next lookup reads the data into a new
  // handle).  Null on failure (not a resource, or a changed one).
  virtual TbxHandle DetachResource(TbxHandle handle) = 0;
  // Marks a resource changed and takes its data as it is now as the data to
  // write at the next Update.
  virtual void WriteResource(TbxHandle handle) = 0;
  // The size of the data of the resource of type and id in its file (not of
  // its handle in memory); 0 when absent.
  virtual int32_t GetResourceSizeOnDisk(TbxResType type, int16_t id) = 0;
  // Removes every resource of the type; false on the first error.
  virtual bool RemoveAllOfType(TbxResType type) = 0;
  // Names the resource of type and id (found in any open file; at most 255
  // characters; null: no name).
  virtual void SetResourceName(TbxResType type, int16_t id, const VValue* name) = 0;
  virtual bool HasResource(TbxResType type, int16_t id) = 0;
  // Brackets a series of calls with this file current (VMacResFile); here
  // they do nothing.
  virtual void BeginUse();
  virtual void EndUse();
  // The encoding of resource texts: Mac Roman.
  virtual VCharEncoding GetTextEncoding();
  // Stores a 32-bit value kept for the caller; answers the previous one.
  virtual int32_t SetTag(int32_t tag);

  // ----- String readers. -----

  // Item `item` (from 1) of 'STR#' list listId into value (Mac Roman); item
  // below 1 reads the 'STR ' resource listId.  The value is emptied first and
  // stays empty when the resource or the item is absent.  The list handle is
  // cached for the next call with the same list id.
  void GetIndexedString(VString* value, int16_t listId, int16_t item);
  // text is a length-prefixed Mac Roman string.  ":id,item" reads item of
  // 'STR#' id, ":id" the 'STR ' resource id; any text not beginning with ':'
  // is taken as it is.
  void GetStringOrReference(VString* value, TbxConstPString text);
  // Empties array, then AppendStringList.
  void LoadStringList(int16_t listId, VArrayValue* array);
  // Appends each string of 'STR#' listId to array as a new Mac Roman string
  // of at most 255 characters; nothing when the list is absent.  Drops the
  // cached list.
  void AppendStringList(int16_t listId, VArrayValue* array);

 protected:
  // Drops the cached 'STR#' list (the platform keeps its handle).
  void DropCachedStringList();

 private:
  int32_t tag_ = 0;
  TbxHandle cachedList_;
  int16_t cachedListId_ = -1;
};

class VMacResFile : public VResourceFile {
 public:
  // A wrapper of the open resource file ref (-1: none); it does not own the
  // file: the all-files flag and the owns-file flag are clear.
  explicit VMacResFile(int16_t ref);
  // Updates the file and closes it when the wrapper owns it.
  ~VMacResFile() override;

  // Points the wrapper at another file: nothing when it is the same;
  // otherwise the cached list is dropped, the current file is updated (and
  // closed when owned), and ref is taken, not owned.
  void UseResourceFile(int16_t ref);
  int16_t GetRefNum() const { return ref_; }
  // Whether the wrapper closes its file when it lets it go.
  void SetOwnsFile(bool owns) { ownsFile_ = owns; }
  bool OwnsFile() const { return ownsFile_; }
  void SetAllFiles(bool all) { allFiles_ = all; }
  bool GetAllFiles() const { return allFiles_; }

  int16_t AddResourceData(TbxResType type, int16_t id, const VValue* name, const void* data,
                          int32_t size) override;
  bool RemoveResourceHandle(TbxHandle handle) override;
  bool RemoveResource(TbxResType type, int16_t id) override;
  bool RemoveNamedResource(TbxResType type, const VValue* name) override;
  TbxHandle GetResourceByCName(TbxResType type, const char* name, bool* found) override;
  TbxHandle GetResourceByPName(TbxResType type, TbxConstPString name, bool* found) override;
  TbxHandle GetResourceByValue(TbxResType type, const VValue& value, bool* found) override;
  TbxHandle GetResource(TbxResType type, int16_t id, bool* found) override;
  int16_t GetResourceID(TbxHandle handle) override;
  int16_t GetIndexedResourceID(TbxResType type, int16_t index) override;
  int16_t GetIDByPName(TbxResType type, TbxConstPString name) override;
  int16_t GetIDByCName(TbxResType type, const char* name) override;
  int16_t GetIDByName(TbxResType type, const VValue& name) override;
  VArrayLong* GetTypes() override;
  int16_t GetUniqueID(TbxResType type) override;
  VArrayString* GetNames(TbxResType type) override;
  VArrayWord* GetIDs(TbxResType type) override;
  void ReleaseResource(TbxResType type, int16_t id) override;
  void ReleaseHandle(TbxHandle handle) override;
  int16_t Update() override;
  TbxHandle GetIndexedResource(TbxResType type, int16_t index, bool* found) override;
  void GetResourceName(VString* out, TbxResType type, int16_t id) override;
  void GetHandleName(VString* out, TbxHandle handle) override;
  bool IsOpen() override { return ref_ != -1; }
  int16_t CountResources(TbxResType type) override;
  void* LockResource(TbxHandle handle) override;
  void UnlockResource(TbxHandle handle) override;
  int32_t GetResourceSize(TbxHandle handle) override;
  bool SetResourceSize(TbxHandle handle, int32_t size) override;
  TbxHandle DetachResource(TbxHandle handle) override;
  void WriteResource(TbxHandle handle) override;
  int32_t GetResourceSizeOnDisk(TbxResType type, int16_t id) override;
  bool RemoveAllOfType(TbxResType type) override;
  void SetResourceName(TbxResType type, int16_t id, const VValue* name) override;
  bool HasResource(TbxResType type, int16_t id) override;
  // Pushes the platform's current file and makes this one current; EndUse
  // pops a saved file and makes it current again (nothing for an empty
  // stack or a saved -1).
  void BeginUse() override;
  void EndUse() override;

 private:
  class CurrentFileScope;

  // Lookups by the all-files flag, with the platform's loading as given.
  TbxHandle Lookup(TbxResType type, int16_t id, bool load);
  TbxHandle LookupNamed(TbxResType type, TbxConstPString name, bool load);
  TbxHandle LookupIndexed(TbxResType type, int16_t index, bool load);
  // Updates and, when owned, closes the file; the wrapper keeps its number.
  void LetFileGo();

  bool allFiles_ = false;
  int16_t ref_;
  VWordStack savedFiles_;
  bool ownsFile_ = false;
};
