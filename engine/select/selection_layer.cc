// Installing the selection layer into the storage layer's hooks, and freeing
// what a process's selections own when the process ends.
#include "engine/select/named_selections.h"
#include "engine/select/named_sets.h"
#include "engine/select/selection.h"
#include "engine/select/selection_int.h"
#include "engine/select/selection_temp_folder.h"
#include "engine/cache/cache_flush.h"
#include "engine/zone/cache_zone.h"
#include "engine/context/engine_services.h"
#include "engine/records/record_load.h"
#include "engine/records/table_states.h"
#include "platform/tbx_files.h"

namespace {

void SelectOne(int16_t table, int32_t record) {
  TableState* s = SelState(table);
  if (!s) return;
  SetSelectionSize(table, 0);  // a bitmap would stay a bitmap at 1
  if (record >= 0) {
    SetSelectionSize(table, 1);
    SelectionSetAt(0, table, record);
  }
  s->selectionPosition = 0;
}

void Deselect(int16_t table, int32_t record) {
  const int32_t at = SelectionFind(table, record);
  if (at >= 0) SelectionRemoveAt(table, at);
}

}  // namespace

void InstallSelectionLayer() {
  RecordSelectionHooks hooks;
  hooks.select_one = SelectOne;
  hooks.deselect = Deselect;
  SetRecordSelectionHooks(hooks);
  SetCacheFlushSpillProc(SpillProcessSelections);
  SetEngineProcessReleaseProc(SelectionReleaseProcess);
}

void SelectionReleaseProcess(EngineProcessState* state) {
  if (!state) return;
  for (size_t t = 1; t < state->tables.size(); ++t) {
    TableState& s = state->tables[t];
    if (!s.selectionIsPaged) continue;
    const auto table = int16_t(t);
    // The state may be released while another process runs: the file
    // carries the number of the process that made it.
    const int16_t process = s.spillProcess;
    if (gOpenSelectionFile.ref && gOpenSelectionFile.table == table &&
        gOpenSelectionFile.process == process) {
      CloseSelectionFileOf(0);
    }
    TbxFileSpec fileSpec;
    if (SelectionFileSpec(&s, table, process, &fileSpec) == kNoErr) TbxFileDelete(fileSpec);
    DisposeSelectionPages(&s);
    s.selectionIsPaged = 0;
  }
  DisposeSetList(&state->namedSets);
  DisposeSetList(&state->companionSets);
  DisposeNamedSelectionList(&state->namedSelections);
}

void SelectionLayerRelease() {
  ResetSelectionLayerForTests();
  EngineTemporaryFolderRemove();
}

void ResetSelectionLayerForTests() {
  CloseSelectionFileOf(0);
  ResetNamedSetsForTests();
  ResetNamedSelectionsForTests();
}
