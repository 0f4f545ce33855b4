#include "commands/host/resource_services.h"

#include "commands/host/host_service_table.h"
#include "maintenance/open/database_files.h"
#include "platform/tbx_memory.h"
#include "resources/pseudo/pseudo_manager_calls.h"
#include "resources/pseudo/resource_access.h"

namespace {

TbxResType TypeOf(const PluginParamBlock& block) { return TbxResType(block.paramA); }
int16_t IdOf(const PluginParamBlock& block) { return int16_t(block.paramB & 0xFFFF); }
TbxHandle HandleOf(const PluginParamBlock& block) { return TbxHandle{block.pointer}; }

// The id and type of the resource whose handle is at pointer; false (the
// error -3) for a handle no open file owns.
bool ResourceOfHandle(const PluginParamBlock& block, int16_t* id, TbxResType* type) {
  if (PseudoGetResInfo(HandleOf(block), id, type)) return true;
  ResErrorCode = kPseudoErrNotResource;
  return false;
}

void Add(PluginParamBlock* block) {
  const TbxResType type = TypeOf(*block);
  int16_t id = IdOf(*block);
  if (block->flagA != 0) {
    id = PseudoUniqueID(type);
    if (ResErrorCode != 0) return;
    block->paramB = id;
  }
  if (PseudoAddResource(HandleOf(*block), type, id) != 0) return;
  if (block->text[0] != 0 && !PseudoSetResourceName(type, id, block->text)) return;
  PseudoWriteResource(HandleOf(*block));
}

void Remove(PluginParamBlock* block) {
  if (block->pointer != 0) {
    PseudoRemoveResource(HandleOf(*block));
    return;
  }
  int16_t id = IdOf(*block);
  if (id == 0) {
    id = PseudoFindNamedResource(TypeOf(*block), block->text, false);
    block->paramB = id;
    if (ResErrorCode != 0) return;
  }
  PseudoRemoveResourceByID(TypeOf(*block), id, false);
}

void Get(PluginParamBlock* block) {
  block->pointer = PseudoGetResource(TypeOf(*block), IdOf(*block), false).id;
  block->flagA = 0;
}

void GetIndexed(PluginParamBlock* block) {
  block->pointer = PseudoGet1IndResource(TypeOf(*block), IdOf(*block), true).id;
}

void Purgeable(PluginParamBlock* block) {
  if (block->pointer == 0) {
    const TbxHandle h = PseudoGetResourceNoLoad(TypeOf(*block), IdOf(*block));
    if (!h) return;
    block->pointer = h.id;
  }
  PseudoResourcePurgeable(HandleOf(*block));
}

void Release(PluginParamBlock* block) { PseudoReleaseResource(HandleOf(*block)); }
void Write(PluginParamBlock* block) { PseudoWriteResource(HandleOf(*block)); }

void Count(PluginParamBlock* block) { block->paramC = PseudoCountResources(TypeOf(*block), false); }

void Information(PluginParamBlock* block) {
  TbxResType type = TypeOf(*block);
  int16_t id = IdOf(*block);
  bool byName = false;
  if (block->pointer != 0) {
    if (!ResourceOfHandle(*block, &id, &type)) return;
    block->shortOut = id;
    block->paramB = id;
    block->paramA = int32_t(type);
  } else if (id == 0 && block->text[0] != 0) {
    id = PseudoFindNamedResource(type, block->text, false);
    block->paramB = id;
    byName = true;
  }
  const OSErr found = ResErrorCode;
  if (!byName) PseudoGetResourceName(type, id, block->text);
  block->paramC = found == 0 ? PseudoGetResourceSize(type, id) : 0;
  if (found != 0) ResErrorCode = found;
}

void SetName(PluginParamBlock* block) {
  TbxResType type = TypeOf(*block);
  int16_t id = IdOf(*block);
  if (block->pointer != 0) {
    if (!ResourceOfHandle(*block, &id, &type)) return;
    block->paramB = id;
  }
  PseudoSetResourceName(type, id, block->text);
}

void CountTypes(PluginParamBlock* block) { block->paramC = PseudoCountTypes(); }
void IndexedType(PluginParamBlock* block) {
  block->paramA = int32_t(PseudoGetIndType(int16_t(block->paramC & 0xFFFF)));
}

void Lock(PluginParamBlock* block) {
  if (block->flagA != 0) {
    PseudoLockResource(HandleOf(*block));
  } else {
    PseudoUnlockResource(HandleOf(*block));
  }
}

void Loading(PluginParamBlock* block) {
  block->flagA = PseudoSetResLoad(block->flagA != 0) ? 1 : 0;
}

void IdList(PluginParamBlock* block) {
  int16_t count = 0;
  block->pointer = PseudoGetTypeIDs(TypeOf(*block), &count).id;
}

void TypeList(PluginParamBlock* block) { block->pointer = PseudoGetTypeList().id; }
void UniqueId(PluginParamBlock* block) { block->paramB = PseudoUniqueID(TypeOf(*block)); }

void Size(PluginParamBlock* block) {
  if (block->pointer != 0) {
    TbxResType type = 0;
    int16_t id = 0;
    if (!ResourceOfHandle(*block, &id, &type)) return;
    block->paramA = PseudoGetResourceSize(type, id);
    return;
  }
  block->paramA = PseudoGetResourceSize(TbxResType(block->longOut), block->shortOut);
}

using ResourceOperation = void (*)(PluginParamBlock* block);

// The frame of the resource services: the file of `number` current for the
// call only.  An unknown reference reaches no file.
template <ResourceOperation operate>
void OnFile(PluginParamBlock* block) {
  const int16_t saved = PseudoCurResFile();
  if (PseudoUseResFile(block->number) != 0) {
    block->result = ResErrorCode;
    return;
  }
  ResErrorCode = 0;
  operate(block);
  block->result = ResErrorCode;
  if (saved != 0) PseudoUseResFile(saved);
}

void Close(PluginParamBlock* block) { block->result = PseudoCloseResFile(block->number, true); }
void Update(PluginParamBlock* block) { block->result = PseudoUpdateResFile(block->number); }

void Switch(PluginParamBlock* block) {
  const int16_t previous = PseudoCurResFile();
  if (PseudoUseResFile(block->number) != 0) {
    block->result = ResErrorCode;
    return;
  }
  block->number = previous;
}

void DatabaseFileReferences(PluginParamBlock* block) {
  block->number = gDatabaseFiles.structureRef != 0 ? gDatabaseFiles.structureRef : int16_t(-1);
  block->subNumber =
      gDatabaseFiles.structureRef != 0 ? gDatabaseFiles.structureCompanionRef : int16_t(-1);
}

// The opens of the program's resource file made through 334 and not ended.
int32_t gAppFileOpens = 0;

void ProgramResourceFile(PluginParamBlock* block) {
  if (block->flagA == 1) {
    if (!ResOpenAppFile(kTbxReadPerm)) {
      block->paramA = 0;
      return;
    }
    ++gAppFileOpens;
    block->paramA = AppResFileRef;
    return;
  }
  if (block->flagA != 0) return;
  if (gAppFileOpens == 0) {
    block->result = -1;
    return;
  }
  --gAppFileOpens;
  ResCloseAppFile();
}

// clang-format off
constexpr HostServiceRow kRows[] = {
    {334, &ProgramResourceFile},
    {310, &OnFile<Add>},        {311, &OnFile<Remove>},      {312, &OnFile<Get>},
    {313, &OnFile<GetIndexed>}, {314, &OnFile<Purgeable>},   {315, &OnFile<Release>},
    {316, &OnFile<Write>},      {317, &OnFile<Count>},       {318, &OnFile<Information>},
    {319, &OnFile<SetName>},    {320, &OnFile<CountTypes>},  {321, &OnFile<IndexedType>},
    {322, &OnFile<Lock>},       {323, &OnFile<Loading>},     {324, &OnFile<IdList>},
    {326, &OnFile<TypeList>},   {392, &OnFile<UniqueId>},    {417, &OnFile<Size>},
    {343, &Close},              {348, &Update},              {384, &Switch},
    {347, &DatabaseFileReferences},
};
// clang-format on

}  // namespace

std::span<const HostServiceRow> ResourceServiceRows() { return kRows; }
