#include "language/tokens/token_format.h"

#include <algorithm>

namespace {

int32_t LiteralSize(const uint8_t* head) {
  switch (head[2]) {
    case kLiteralString: return PaddedStringSize(4, head[4]);
    case kLiteralReal: return 14;
    case kLiteralDate: return 10;
    case kLiteralLong:
    case kLiteralTime: return 8;
    case kLiteralWide: return 12;
    default: return 0;
  }
}

}  // namespace

int32_t TokenHeadBytes(uint8_t code) {
  switch (code) {
    case kTokProcessVariable:
    case kTokMethodCall:
    case kTokPluginCommand:
    case kTokLocalVariable:
    case kTokInterprocessVariable:
    case kTokNamedConstant: return 4;
    case kTokLiteral:
    case kTokComment:
    case kTokUnresolved: return 6;
    case kTokField: return 8;
    default: return 2;
  }
}

int32_t TokenSizeFromHead(const uint8_t* head) {
  const uint8_t code = head[0];
  switch (code) {
    case kTokOperator:
    case kTokCommand:
    case kTokParameter: return 4;
    case kTokLiteral: return LiteralSize(head);
    case kTokField: {
      int16_t steps;
      std::memcpy(&steps, head + 6, 2);
      if (steps < 0 || steps > kFieldPathMax) return 0;
      return 8 + 2 * steps;
    }
    case kTokProcessVariable:
    case kTokMethodCall:
    case kTokPluginCommand:
    case kTokLocalVariable:
    case kTokInterprocessVariable:
    case kTokNamedConstant: return PaddedStringSize(2, head[2]);
    case kTokComment:
    case kTokUnresolved: return PaddedStringSize(4, head[4]);
    case kTokInvalid:
    case kTokEndOfLine: return code == kTokEndOfLine ? 2 : 0;
    default: return code < kTokenCodeCount ? 2 : 0;
  }
}

int32_t TokenRecordSize(const uint8_t* record) {
  const int32_t size = TokenSizeFromHead(record);
  return size <= kTokenRecordSize ? size : 0;
}

void MakeSimpleToken(TokenRecord* t, uint8_t code) {
  t->Clear();
  t->bytes[0] = code;
}

void MakeOperatorToken(TokenRecord* t, uint8_t op) {
  MakeSimpleToken(t, kTokOperator);
  t->bytes[2] = op;
}

void MakeNumberToken(TokenRecord* t, uint8_t code, int16_t number) {
  MakeSimpleToken(t, code);
  t->Set16(2, number);
}

namespace {

void PutString(TokenRecord* t, int at, const unsigned char* text, int limit) {
  const int n = std::min<int>(text[0], limit);
  t->bytes[at] = uint8_t(n);
  std::memcpy(t->bytes + at + 1, text + 1, n);
}

}  // namespace

void MakeNameToken(TokenRecord* t, uint8_t code, const unsigned char* name) {
  MakeSimpleToken(t, code);
  PutString(t, 2, name, kTokenNameMax);
}

void MakeTextToken(TokenRecord* t, uint8_t code, const unsigned char* text, int limit) {
  MakeSimpleToken(t, code);
  PutString(t, 4, text, std::min<int>(limit, kParsedTextMax));
}

void MakeStringLiteral(TokenRecord* t, const unsigned char* text, int limit) {
  MakeSimpleToken(t, kTokLiteral);
  t->bytes[2] = kLiteralString;
  PutString(t, 4, text, std::min<int>(limit, kParsedTextMax));
}

void MakeRealLiteral(TokenRecord* t, double value) {
  MakeSimpleToken(t, kTokLiteral);
  t->bytes[2] = kLiteralReal;
  t->SetReal(value);
}

void MakeLongLiteral(TokenRecord* t, uint8_t type, int32_t value) {
  MakeSimpleToken(t, kTokLiteral);
  t->bytes[2] = type;
  t->Set32(4, value);
}

void MakeDateLiteral(TokenRecord* t, int16_t day, int16_t month, int16_t year) {
  MakeSimpleToken(t, kTokLiteral);
  t->bytes[2] = kLiteralDate;
  t->Set16(4, day);
  t->Set16(6, month);
  t->Set16(8, year);
}

void MakeFieldToken(TokenRecord* t, int16_t table, int16_t field, const int16_t* path,
                    int16_t steps) {
  MakeSimpleToken(t, kTokField);
  steps = std::clamp<int16_t>(steps, 0, kFieldPathMax);
  t->Set16(2, field);
  t->Set16(4, table);
  t->Set16(6, steps);
  for (int i = 0; i < steps; ++i) t->Set16(8 + 2 * i, path[i]);
}
