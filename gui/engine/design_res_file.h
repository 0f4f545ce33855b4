// The design resource file: the structure file the host has open, seen as a
// resource file whose every operation the host's resource services carry out.
//
// Each request fills a block with +0 the host's file reference, +272 the
// type, +276 the id (sign-extended), +10 a name, +266 a handle, +8 a flag;
// the host answers in the same fields and +270 the error (0 success).  The
// resource operations (get, get by index, information, name, removal,
// count, id list, query) go through the entry under their service numbers.
// Without a host file (reference -1) every operation does nothing and
// answers 0, null or -1.
//
// The handles a get operation hands out are tracked, once each, so that
// releasing them tells the host (-439).
#pragma once

#include <cstdint>
#include <vector>

#include "kernel/containers/vstack.h"
#include "kernel/files/resource_file.h"
#include "kernel/system/plugin_param_block.h"

class VEngine;

// Host services of the design resource file.
enum DesignResService : int16_t {
  kDesignAdd = -310,
  kDesignRemove = -311,
  kDesignGet = -312,
  kDesignGetIndexed = -313,
  kDesignPurgeable = -314,
  kDesignDetach = -315,
  kDesignWrite = -316,
  kDesignCount = -317,
  kDesignInfo = -318,
  kDesignSetInfo = -319,
  kDesignLock = -322,
  kDesignLoading = -323,
  kDesignIdList = -324,
  kDesignQuery = -325,
  kDesignTypeList = -326,
  kDesignClose = -343,
  kDesignReferences = -347,
  kDesignUpdate = -348,
  kDesignUseFile = -384,
  kDesignUniqueId = -392,
  kDesignReleaseTracked = -439,
};

class VDesignResFile : public VResourceFile {
 public:
  // Asks the host for its two references (-347: +0 and +2); -1 each when it
  // does not answer.  The engine is kept (not owned) for its entry.
  explicit VDesignResFile(const VEngine* engine);
  // When owned: closes the host file (-343) and the second file.
  ~VDesignResFile() override;

  int16_t GetHostRef() const { return hostRef_; }
  int16_t GetSecondRef() const { return secondRef_; }
  bool IsTracked(TbxHandle handle) const;

  int16_t AddResourceData(TbxResType type, int16_t id, const VValue* name, const void* data,
                          int32_t size) override;
  bool RemoveResourceHandle(TbxHandle handle) override;
  bool RemoveResource(TbxResType type, int16_t id) override;
  bool RemoveNamedResource(TbxResType type, const VValue* name) override;
  TbxHandle GetResourceByCName(TbxResType type, const char* name, bool* loaded) override;
  TbxHandle GetResourceByPName(TbxResType type, TbxConstPString name, bool* loaded) override;
  TbxHandle GetResourceByValue(TbxResType type, const VValue& name, bool* loaded) override;
  TbxHandle GetResource(TbxResType type, int16_t id, bool* loaded) override;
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
  TbxHandle GetIndexedResource(TbxResType type, int16_t index, bool* loaded) override;
  void GetResourceName(VString* out, TbxResType type, int16_t id) override;
  void GetHandleName(VString* out, TbxHandle handle) override;
  bool IsOpen() override { return hostRef_ != -1 && secondRef_ != -1; }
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
  // UseFile: the host makes the file current (-384) and answers the former
  // current file, which is pushed; RestoreFile pops it and makes it current
  // again (nothing is sent for an empty stack).
  void BeginUse() override;
  void EndUse() override;

 private:
  // A block for the host file: +0 the reference, +272 the type, +276 the id.
  PluginParamBlock Block(TbxResType type = 0, int16_t id = 0) const;
  // Sends the request; true when the host answered with +270 0.
  bool Send(int16_t service, PluginParamBlock* block) const;
  // The handle a get answered (+266), tracked unless the host said it was
  // loaded already; *loaded from +8.
  TbxHandle TakeGot(const PluginParamBlock& block, bool wantLoaded, bool* loaded);
  TbxHandle GetNamed(TbxResType type, TbxConstPString name, bool* loaded);
  int16_t IdByName(TbxResType type, TbxConstPString name);
  void Track(TbxHandle handle);
  bool Untrack(TbxHandle handle);
  // A host handle answered at +266 read and freed.
  static TbxHandle AnsweredHandle(const PluginParamBlock& block);

  const VEngine* engine_;
  int16_t hostRef_ = -1;
  int16_t secondRef_ = -1;
  bool owned_ = false;
  VWordStack savedFiles_;
  std::vector<TbxHandle> tracked_;
};
