#include "language/interpreter/field_bytes.h"

#include "engine/datafile/table_list.h"
#include "engine/records/field_descriptors.h"
#include "engine/records/record_buffer.h"
#include "engine/zone/cache_zone.h"
#include "language/interpreter/evaluator.h"
#include "language/interpreter/field_values.h"
#include "language/runtime/command_call.h"
#include "language/runtime/command_params.h"
#include "language/tokens/tokenizer.h"

namespace {

enum : int16_t { kCmdFieldByte = 2064, kCmdSetFieldByte = 2065 };

// Runs an internal command on three parameters; false when no command
// library is installed.
bool RunByteCommand(int16_t command, void* first, void* second, int32_t position) {
  void* parameters[3] = {first, second, reinterpret_cast<void*>(uintptr_t(uint32_t(position)))};
  ValueCell discarded;
  const int16_t savedNumber = CurrentCommandNumber;
  ValueCell* savedResult = CommandResultCell;
  // Negative: the command runs without the yield that ends a command.
  CurrentCommandNumber = int16_t(-command);
  CommandResultCell = &discarded;
  const bool ran = CallCommand(parameters, 3);
  CurrentCommandNumber = savedNumber;
  CommandResultCell = savedResult;
  ValueClear(&discarded);
  return ran;
}

// The field token as the commands take it: the field reference's layout.
void* AsParameter(const uint8_t* fieldToken) { return const_cast<uint8_t*>(fieldToken); }

}  // namespace

bool IsByteField(const uint8_t* fieldToken, int32_t* size, bool* hasRecord) {
  *size = 0;
  *hasRecord = false;
  const PointerTarget target = FieldTargetOfToken(fieldToken);
  const int16_t table = RunningDefaultTable();
  TbxHandle descriptor, record;
  int16_t field = 0;
  ResolveFieldRefRecord(target, table > 0 ? EngineTableDescriptor(table) : TbxHandle{}, &descriptor,
                        &record, &field);
  // Without a record the resolution gives no field: the one named is the
  // last of the path.
  if (field < 1) {
    field = target.pathLength > 0 ? target.path[target.pathLength - 1] : target.field;
    record = TbxHandle{};
  }
  if (!descriptor || field < 1 || field > DescriptorView(descriptor).FieldCount()) return false;
  const uint8_t type = DescriptorView(descriptor).FieldType(field);
  if (type != kFieldPicture && type != kFieldBlob) return false;
  if (!record) return true;
  *hasRecord = true;
  FieldValueCell value;
  if (RecordGetFieldValue(descriptor, record, field, &value) != 0) return true;
  if (value.handle && CacheHandlePeek(value.handle, size) == nullptr) *size = 0;
  return true;
}

bool ReadFieldByte(LineState* state, const uint8_t* fieldToken, int16_t kind, TbxConstPString name,
                   int32_t position) {
  int32_t size = 0;
  bool hasRecord = false;
  IsByteField(fieldToken, &size, &hasRecord);
  if (hasRecord && (position < 0 || position >= size)) {
    RuntimeError(state, kErrByteIndex);
    return true;
  }
  CommandRefParam variable;
  MakeVariableParam(&variable, name, -1, uint8_t(kind),
                    state->context ? state->context->variables : nullptr);
  return RunByteCommand(kCmdFieldByte, AsParameter(fieldToken), &variable, position);
}

bool WriteFieldByte(LineState* state, const uint8_t* fieldToken, const ValueCell* value,
                    int32_t position) {
  int32_t size = 0;
  bool hasRecord = false;
  IsByteField(fieldToken, &size, &hasRecord);
  if (hasRecord && (position < 0 || position >= size)) {
    RuntimeError(state, kErrByteIndex);
    return true;
  }
  return RunByteCommand(kCmdSetFieldByte, AsParameter(fieldToken), const_cast<ValueCell*>(value),
                        position);
}
