// The frame the record, selection and set services share (record_services.cc,
// set_services.cc): the table check, the quiet-section rule, the engine's
// error answered, and going to a record with the block's load flags.
#pragma once

#include <cstdint>

#include "engine/context/engine_errors.h"
#include "engine/context/engine_process.h"
#include "engine/records/table_states.h"
#include "kernel/system/plugin_param_block.h"

// A quiet section is open in process 1: the rule's services do nothing.
bool QuietSectionOpen();
// The state of the table in `number`; null (result 4001) when it is none.
TableState* TableOf(PluginParamBlock* block);
// Goes to record (-1: none) of table without changing the selection, then
// reloads it with the block's load flags (flagA, flagB) when either is set.
void GoToRecord(int32_t record, int16_t table, const PluginParamBlock* block);

using TableService = void (*)(TableState& state, PluginParamBlock* block);

// How a table service is framed.
enum TableFrame : uint8_t {
  kQuietRule = 1,    // does nothing while a quiet section is open in process 1
  kAnswerError = 2,  // result = the engine's last error after the service
};

template <TableService serve, uint8_t frame = kQuietRule | kAnswerError>
void ServeTable(PluginParamBlock* block) {
  if ((frame & kQuietRule) != 0 && QuietSectionOpen()) return;
  TableState* state = TableOf(block);
  if (state == nullptr) return;
  LastEngineError = 0;
  serve(*state, block);
  if ((frame & kAnswerError) != 0) block->result = LastEngineError;
}
