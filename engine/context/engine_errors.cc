#include "engine/context/engine_errors.h"

int16_t LastEngineError = 0;
uint8_t EngineFailed = 0;
int32_t EngineRetryCount = 0;

int16_t EngineSetError(int16_t code) {
  LastEngineError = code;
  if (code != 0) EngineFailed = 1;
  return code;
}

void EngineClearError() {
  LastEngineError = 0;
  EngineFailed = 0;
}
