#include "commands/builtin/number_commands.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "commands/builtin/command_frame.h"
#include "resources/runtime/real_format_text.h"
#include "resources/runtime/reals.h"

namespace {

constexpr double kIntegerTextLimit = 1e13;
constexpr double kDecimalTextLimit = 1e18;
constexpr double kHalfThreshold = 0.4999999;
constexpr double kTruncateLift = 9e-9;
constexpr double kNearlyOne = 0.9999999999999991;
constexpr double kNoise = 8.881784e-16;

enum class Form { kLong, kWide, kReal };

// The result's form from the preset cell; any other cell becomes a real.
Form ResultForm(CommandFrame* f) {
  if (f->result == nullptr) return Form::kReal;
  if (f->result->type == kValLong) return Form::kLong;
  if (f->result->type == kValWide) return Form::kWide;
  *f->result = MakeRealCell(0);
  return Form::kReal;
}

// A number parameter as a real: long integers converted, 8-byte times 0.
double RealOf(const ValueCell* c) {
  switch (c->type) {
    case kValReal: return CellReal(*c);
    case kValLong:
    case kValTime: return CellLong(*c);
    case kValInteger: return CellInteger(*c);
    default: return 0;
  }
}

// x's decimal text (always with '.'), and where its separator is (0 none).
int DecimalText(double x, unsigned char text[kNumberTextBufferSize]) {
  RealToString(&x, text, true);
  for (int i = 1; i <= text[0]; ++i)
    if (text[i] == '.') return i;
  return 0;
}

// x made integral through its text: the digits before the separator.
double IntegralByText(double x) {
  unsigned char text[kNumberTextBufferSize];
  const int separator = DecimalText(x, text);
  if (separator != 0) text[0] = uint8_t(separator - 1);
  double out = 0;
  PStrToReal(text, &out, true);
  return out;
}

void StoreReal(CommandFrame* f, Form form, double value) {
  if (f->result == nullptr) return;
  if (form == Form::kLong) *f->result = MakeLongCell(RealToLong(&value));
  else if (form == Form::kReal) *f->result = MakeRealCell(value);
  // A wide value's result stays as it is.
}

double PlacesFactor(const CommandFrame* f) { return RealPower(10, CmdGetParamReal(f, 2)); }

}  // namespace

double RoundHalfAway(int16_t places, double x) {
  const double factor = places == -1 ? 1 : RealPower(10, places);
  x *= factor;
  double a = std::fabs(x);
  a = a - std::floor(a) >= kHalfThreshold ? std::floor(a + 0.51) : std::floor(a + 0.5);
  return std::copysign(a, x) / factor;
}

void CmdIntegerPart(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  const ValueCell* p = CmdValueParam(f, 1);
  if (form == Form::kWide) return;
  if (form == Form::kLong) {
    if (p->type == kValLong) *f->result = MakeLongCell(CellLong(*p));
    else if (p->type == kValWide) *f->result = MakeLongCell(0);
    else {
      const double x = RealOf(p);
      *f->result = MakeLongCell(RealToLong(&x));
    }
    return;
  }
  if (p->type == kValWide) return;
  const double x = RealOf(p);
  const double whole = x > 0 && x < kIntegerTextLimit ? IntegralByText(x) : std::floor(x);
  StoreReal(f, form, whole);
}

void CmdDecimalPart(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  const ValueCell* p = CmdValueParam(f, 1);
  if (form == Form::kWide) return;
  if (form == Form::kLong || p->type == kValLong) {
    StoreReal(f, form, 0);
    return;
  }
  const double x = RealOf(p);
  double part = 0;
  if (x < kDecimalTextLimit) {
    unsigned char text[kNumberTextBufferSize];
    const int separator = DecimalText(x, text);
    if (separator != 0) {
      // "0." and the digits after the separator: always positive.
      unsigned char fraction[kNumberTextBufferSize];
      const int digits = text[0] - separator;
      fraction[0] = uint8_t(2 + digits);
      fraction[1] = '0';
      fraction[2] = '.';
      std::memcpy(fraction + 3, text + separator + 1, size_t(digits));
      PStrToReal(fraction, &part, true);
    }
  } else {
    const double a = std::fabs(x);
    const double floor = std::floor(a);
    part = a - floor > kNearlyOne ? std::fabs(a - (floor + 1)) : std::fabs(a - floor);
    if (part < kNoise) part = 0;
  }
  StoreReal(f, form, part);
}

void CmdRoundPlaces(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  if (form == Form::kWide) return;
  const double factor = PlacesFactor(f);
  StoreReal(f, form, RoundHalfAway(-1, factor * RealOf(CmdValueParam(f, 1))) / factor);
}

void CmdTruncatePlaces(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  if (form == Form::kWide) return;
  const double factor = PlacesFactor(f);
  const double y = std::floor(factor * RealOf(CmdValueParam(f, 1)) + kTruncateLift);
  StoreReal(f, form, y / factor);
}

void CmdModulo(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  const ValueCell* x = CmdValueParam(f, 1);
  const ValueCell* y = CmdValueParam(f, 2);
  if (form == Form::kLong && x->type == kValLong && y->type == kValLong) {
    const int32_t a = CellLong(*x), b = CellLong(*y);
    // A divisor of 0, and the one quotient that overflows, give 0 rather
    // than stopping the program.
    const int32_t r = b == 0 || (a == INT32_MIN && b == -1) ? 0 : a % b;
    *f->result = MakeLongCell(r);
    return;
  }
  if (form == Form::kWide && x->type == kValWide && y->type == kValWide) return;
  if (form == Form::kWide) {
    if (f->result != nullptr) SetCellWide(*f->result, 0, 0);
    return;
  }
  const double a = std::floor(RealOf(x)), b = std::floor(RealOf(y));
  double q = a / b;
  q = std::fabs(q) < kDecimalTextLimit ? IntegralByText(q) : std::floor(q);
  StoreReal(f, form, a - q * b);
}

void CmdAbsolute(CommandFrame* f, int16_t) {
  const Form form = ResultForm(f);
  const ValueCell* p = CmdValueParam(f, 1);
  if (form == Form::kWide) return;
  if (form == Form::kLong) {
    int32_t v;
    if (p->type == kValLong) {
      v = CellLong(*p);
    } else {
      const double x = RealOf(p);
      v = RealToLong(&x);
    }
    // The most negative value has no positive counterpart: it stays.
    if (v < 0 && v != INT32_MIN) v = -v;
    *f->result = MakeLongCell(v);
    return;
  }
  StoreReal(f, form, std::fabs(RealOf(p)));
}

void CmdTranscendental(CommandFrame* f, int16_t) {
  const double x = CmdGetParamReal(f, 1);
  double r = 0;
  switch (f->command) {
    case 17: r = RealSin(&x); break;
    case 18: r = RealCos(&x); break;
    case 19: r = RealTan(&x); break;
    case 20: r = RealArcTan(&x); break;
    case 21: r = RealExp(&x); break;
    case 22: r = NaturalLog(&x); break;
    default: return;
  }
  if (f->result != nullptr) *f->result = MakeRealCell(r);
}
