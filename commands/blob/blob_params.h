// BLOB and picture parameters of the BLOB, clipboard and picture commands,
// and the OK value every one of them publishes.
//
// A BLOB (type 30) or picture (type 10) parameter is a value cell holding a
// 32-bit size and a handle.  Commands that change one work on a copy of its
// handle and store the copy back when they succeed, so a failure leaves the
// parameter as it was.  The parameter is a value, a variable, an element of
// a picture or BLOB array, or a field of the current record
// (commands/builtin/handle_params.h).
#pragma once

#include <cstdint>

#include "commands/builtin/command_frame.h"
#include "commands/builtin/handle_params.h"
#include "language/values/value_cell.h"
#include "platform/tbx_types.h"

// The handle parameter n holds when it is of the kind (10 or 30), valid
// while this lives (the caller must not keep or dispose it); null otherwise.
// A field's or an element's value is read into a copy that goes with it.
class ParamHandle {
 public:
  ParamHandle(const CommandFrame* f, int16_t n, uint8_t kind)
      : handle_(GetParamHandle(f, n, kind, &work_)) {}
  ~ParamHandle() { ValueClear(&work_); }
  ParamHandle(const ParamHandle&) = delete;
  ParamHandle& operator=(const ParamHandle&) = delete;
  operator TbxHandle() const { return handle_; }
  explicit operator bool() const { return bool(handle_); }

 private:
  ValueCell work_;
  TbxHandle handle_;
};
// A copy of that handle (owned by the caller): null with *err 0 when the
// parameter holds none, null with the memory error when it cannot be copied.
TbxHandle HandleParamCopy(const CommandFrame* f, int16_t n, uint8_t kind, int16_t* err);
// Stores an owned handle into parameter n (a variable, an element of a
// picture or BLOB array, or a field) as a value of the kind; the parameter
// takes it over.  False (the handle disposed) when parameter n can hold
// nothing, or holds a value of another type (runtime error 64), or names an
// element outside its array (runtime error 53).
bool StoreHandleParam(const CommandFrame* f, int16_t n, TbxHandle handle, uint8_t kind);

// The running process's OK value: 0 from construction, 1 after Done(), and
// published to the variable "OK" when the scope ends.
class CommandOk {
 public:
  CommandOk();
  ~CommandOk();
  CommandOk(const CommandOk&) = delete;
  CommandOk& operator=(const CommandOk&) = delete;
  void Done();
};

// An error message of string list 91 with its code, reported for the
// running process (shown, or kept while the process collects errors).
void ReportCommandMessage(int16_t message, int16_t code);
