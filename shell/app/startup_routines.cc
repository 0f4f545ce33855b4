#include "shell/app/startup_routines.h"

#include <new>

#include "kernel/values/object.h"
#include "platform/tbx_resources.h"
#include "processes/semaphores.h"

namespace {

constexpr TbxResType kRomType = TbxFourCC("BROM");
constexpr int16_t kRomId = 128;

IRefCountable* saved_variables = nullptr;

}  // namespace

ASemaList* NewSemaList() { return new (std::nothrow) ASemaList(); }

void ReleaseObject(VObject* object) { delete object; }

void KeepSavedVariables(IRefCountable* variables) {
  if (variables == saved_variables) return;
  ReleaseSavedVariables();
  saved_variables = variables;
}

IRefCountable* SavedVariables() { return saved_variables; }

void ReleaseSavedVariables() {
  if (saved_variables != nullptr) saved_variables->Release();
  saved_variables = nullptr;
}

bool HasRomResource() {
  const TbxHandle rom = TbxResourceGet(kRomType, kRomId);
  if (!rom) return false;
  TbxResourceRelease(rom);
  return true;
}

int16_t GrantEveryoneAccessSpec(const TbxFileSpec&) { return 0; }
