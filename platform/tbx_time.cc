// The clock of the platform layer.
//
// The real clock counts from its first use with the monotonic steady clock, so
// ticks and milliseconds never run backwards when the wall time is set; the
// date-time is the local wall time.
#include "platform/tbx_time.h"

#include <chrono>
#include <ctime>
#include <thread>

namespace tbx {
namespace {

// Seconds from 1 January 1904 to 1 January 1970 (66 years, 17 of them leap).
constexpr int64_t kSeconds1904To1970 = 2082844800;

using Units = std::chrono::duration<uint64_t, std::ratio<1, 60000>>;

class RealClock : public Clock {
 public:
  uint64_t Now() override {
    auto elapsed = std::chrono::steady_clock::now() - start_;
    return std::chrono::duration_cast<Units>(elapsed).count();
  }

  uint32_t DateTime() override {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_gmtoff is the local offset east of UTC, daylight saving included.  The
    // count wraps at 2^32, as a 32-bit Mac date-time does in 2040.
    return uint32_t(int64_t(now) + int64_t(local.tm_gmtoff) + kSeconds1904To1970);
  }

  void Sleep(uint64_t units) override { std::this_thread::sleep_for(Units(units)); }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

RealClock& Real() {
  static RealClock* real = new RealClock;
  return *real;
}

Clock* current = nullptr;  // null: the real clock

}  // namespace

void SetClock(Clock* clock) { current = clock; }

Clock& CurrentClock() { return current != nullptr ? *current : Real(); }

bool ClockIsFixed() { return current != nullptr; }

}  // namespace tbx

uint32_t TbxTickCount() { return uint32_t(tbx::CurrentClock().Now() / tbx::kUnitsPerTick); }

uint64_t TbxMilliseconds() { return tbx::CurrentClock().Now() / tbx::kUnitsPerMillisecond; }

uint32_t TbxDateTime() { return tbx::CurrentClock().DateTime(); }

void TbxDelay(uint32_t ticks, uint32_t* finalTicks) {
  tbx::CurrentClock().Sleep(uint64_t(ticks) * tbx::kUnitsPerTick);
  if (finalTicks != nullptr) *finalTicks = TbxTickCount();
}
