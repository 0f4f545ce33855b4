// Time of the platform layer.  Ticks (1/60 s), milliseconds and the date-time all
// come from one clock, which tests replace with a fake one; nothing sleeps then.
#pragma once

#include <cstdint>

// Ticks since the clock started.
uint32_t TbxTickCount();
// Milliseconds since the clock started.
uint64_t TbxMilliseconds();
// Local date-time in seconds since 1 January 1904, 00:00.
uint32_t TbxDateTime();
// Waits `ticks` ticks (a fake clock just advances); the tick count at the end
// goes into *finalTicks when it is not null.
void TbxDelay(uint32_t ticks, uint32_t* finalTicks);

namespace tbx {

// Time is counted in units of 1/60000 s, so that both a tick (1000 units) and a
// millisecond (60 units) are whole numbers of units.
constexpr uint64_t kUnitsPerTick = 1000;
constexpr uint64_t kUnitsPerMillisecond = 60;

class Clock {
 public:
  virtual ~Clock() = default;
  // Monotonic time since the clock's own start, in 1/60000 s.
  virtual uint64_t Now() = 0;
  // Local wall time in seconds since 1 January 1904.
  virtual uint32_t DateTime() = 0;
  virtual void Sleep(uint64_t units) = 0;
};

// A clock that moves only when told to; Sleep advances it.
class FakeClock : public Clock {
 public:
  // The default start date is 1 January 2003, 00:00.
  explicit FakeClock(uint32_t dateTime = 3124224000u) : dateTime_(dateTime) {}
  uint64_t Now() override { return now_; }
  uint32_t DateTime() override { return dateTime_ + uint32_t(now_ / 60000); }
  void Sleep(uint64_t units) override { now_ += units; }
  void AdvanceTicks(uint64_t ticks) { now_ += ticks * kUnitsPerTick; }
  void AdvanceMilliseconds(uint64_t ms) { now_ += ms * kUnitsPerMillisecond; }
  void SetDateTime(uint32_t dateTime) { dateTime_ = dateTime - uint32_t(now_ / 60000); }

 private:
  uint64_t now_ = 0;
  uint32_t dateTime_;
};

// Replaces the clock (not owned; null restores the real one).
void SetClock(Clock* clock);
Clock& CurrentClock();
// Whether a clock of its own (a test's, or QZ_TEST_CLOCK's fixed one) stands
// in place of the real one.
bool ClockIsFixed();

}  // namespace tbx
