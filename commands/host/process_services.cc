#include "commands/host/process_services.h"

#include "commands/host/host_service_table.h"
#include "processes/scheduler.h"
#include "processes/process_table.h"
#include "shell/windows/window_table.h"

namespace {

void CurrentProcess(PluginParamBlock* block) { block->paramA = GetCurrentProcessNum(); }
void YieldIfDue(PluginParamBlock*) { ProcessYieldIfDue(); }
void Yield(PluginParamBlock*) { ProcessYield(); }
void FrontProcess(PluginParamBlock* block) { block->paramA = GetFrontProcess(); }

constexpr HostServiceRow kRows[] = {
    {91, &CurrentProcess},
    {93, &YieldIfDue},
    {122, &Yield},
    {567, &FrontProcess},
};

}  // namespace

std::span<const HostServiceRow> ProcessServiceRows() { return kRows; }
