#include "language/runtime/language_errors.h"

#include <array>
#include <cstddef>

int16_t RuntimeErrorCode = 0;

namespace {

constexpr int32_t kKept = 16;
std::array<LanguageErrorReport, kKept> recorded;
int32_t recorded_count = 0;  // reports since the last clear (may pass kKept)

void Record(const LanguageErrorReport& report) {
  recorded[size_t(recorded_count % kKept)] = report;
  ++recorded_count;
  RuntimeErrorCode = report.code;
}

LanguageErrorReporter reporter = &Record;

}  // namespace

void SetLanguageErrorReporter(LanguageErrorReporter r) { reporter = r ? r : &Record; }

void ReportRuntimeError(int16_t code, OSErr memoryError) {
  LanguageErrorReport r;
  r.kind = LanguageErrorReport::kRuntime;
  r.code = code;
  r.memoryError = memoryError;
  reporter(r);
}

void ReportVariableMemoryError(int16_t message, OSErr memoryError) {
  LanguageErrorReport r;
  r.kind = LanguageErrorReport::kMemory;
  r.code = kRuntimeErrMemoryPending;
  r.message = message;
  r.memoryError = memoryError;
  reporter(r);
}

int32_t RecordedLanguageErrorCount() { return recorded_count < kKept ? recorded_count : kKept; }

LanguageErrorReport RecordedLanguageError(int32_t i) {
  const int32_t first = recorded_count < kKept ? 0 : recorded_count - kKept;
  if (i < 0 || i >= RecordedLanguageErrorCount()) return LanguageErrorReport{};
  return recorded[size_t((first + i) % kKept)];
}

void ClearRecordedLanguageErrors() {
  recorded_count = 0;
  RuntimeErrorCode = 0;
}
