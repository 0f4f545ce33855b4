// The stored form of tokenized code: token codes, their sizes, the token
// record.  Tokens are stored in a method resource ('CCQz'), so sizes and
// padding are byte-exact; the resource layer's swapper walks the same sizes
// (resources/pseudo/type_swappers_code.cc, tested against this rule).
//
// A token starts at an even offset: byte 0 its code, byte 1 zero, then the
// payload.  A "padded string at N" is a length byte and the characters from
// byte N, padded to an even end: size N + ((length + 2) / 2) * 2.
//
//   code  meaning                 size
//   0     operator                4   (byte 2: operator 0..24)
//   1     command call            4   (u16 at 2: command number)
//   2     literal                 by value type at byte 2 (below)
//   3     field reference         8 + 2 * steps (u16 field at 2, table at 4,
//                                     steps at 6, 0..5; one u16 field per step)
//   4-7   ( ) ; :=                2
//   8     end of line             2   (never stored; what readers answer)
//   9     process variable        padded string at 2 (at most 31)
//   10    invalid                 read as end of line
//   11    method call             padded string at 2 (at most 31)
//   12    variable by name        2
//   13    parameter               4   (u16 at 2; -1: an element expression)
//   14-21 keywords                2
//   22    plug-in command         padded string at 2 (name or 5-byte reference)
//   23    comment                 padded string at 4 (at most 80)
//   24-25 { }                     2
//   26    local variable          padded string at 2 (at most 31)
//   27    unresolved name         padded string at 4 (at most 80)
//   28    dereference             2
//   29-32 keywords                2
//   33-34 character index marks   2
//   35    interprocess variable   padded string at 2 (at most 31)
//   36    named constant          padded string at 2 (name or 5-byte encoding)
//   37 and above: read as end of line.
// Literals (code 2), by the value type at byte 2 (byte 3 zero):
//   0 string: padded string at 4 (at most 80)   1 real: 14 (10-byte
//   big-endian extended at 4)   4 date: 10 (day, month, year u16 at 4)
//   9 long and 11 time: 8 (32-bit at 4)   25 wide value: 12 (two 32-bit at 4)
// Any other value type is a damaged token.
#pragma once

#include <cstdint>
#include <cstring>

enum TokenCode : uint8_t {
  kTokOperator = 0,
  kTokCommand = 1,
  kTokLiteral = 2,
  kTokField = 3,
  kTokOpenParen = 4,
  kTokCloseParen = 5,
  kTokSeparator = 6,
  kTokAssign = 7,
  kTokEndOfLine = 8,
  kTokProcessVariable = 9,
  kTokInvalid = 10,
  kTokMethodCall = 11,
  kTokVariableByName = 12,
  kTokParameter = 13,
  TokWhile = 14,
  TokEndWhile = 15,
  TokIf = 16,
  TokElse = 17,
  TokEndIf = 18,
  TokCaseOf = 19,
  TokCaseBranch = 20,
  TokEndCase = 21,
  kTokPluginCommand = 22,
  kTokComment = 23,
  kTokOpenElement = 24,
  kTokCloseElement = 25,
  kTokLocalVariable = 26,
  kTokUnresolved = 27,
  kTokDereference = 28,
  TokFor = 29,
  TokEndFor = 30,
  TokRepeat = 31,
  TokUntil = 32,
  kTokOpenCharIndex = 33,
  kTokCloseCharIndex = 34,
  kTokInterprocessVariable = 35,
  kTokNamedConstant = 36,
};
constexpr int kTokenCodeCount = 37;

// Value types of literals.
enum LiteralType : uint8_t {
  kLiteralString = 0,
  kLiteralReal = 1,
  kLiteralDate = 4,
  kLiteralLong = 9,
  kLiteralTime = 11,
  kLiteralWide = 25,
};

enum : int32_t {
  kTokenRecordSize = 88,
  kTokenNameMax = 31,         // variables, methods, plug-in commands, constants
  kTokenTextMax = 80,         // strings, comments, unresolved names
  kParsedTextMax = 81,        // the same from the Unicode parser
  kFieldPathMax = 5,          // steps of a field reference
  kOldTokenRecordSize = 262,  // the older layout's largest token
};

// The bytes of a token's head needed to know its size: 2, 4, 6 or 8.
int32_t TokenHeadBytes(uint8_t code);
// The size of the token whose first TokenHeadBytes(code) bytes are head; 0
// for a damaged token (code 10, above 36, a literal of another value type, a
// field reference of more than 5 steps).
int32_t TokenSizeFromHead(const uint8_t* head);
// Size of a padded string at offset at whose length byte is length.
inline int32_t PaddedStringSize(int32_t at, uint8_t length) { return at + ((length + 2) / 2) * 2; }

// The buffer TokenStreamRead copies a token into: the token as stored, cut to
// 88 bytes, except that a real literal holds its value as a native double at
// bytes 4-11.
struct TokenRecord {
  uint8_t bytes[kTokenRecordSize] = {};
  uint8_t code() const { return bytes[0]; }
  uint8_t byte(int at) const { return bytes[at]; }
  int16_t Get16(int at) const {
    int16_t v;
    std::memcpy(&v, bytes + at, 2);
    return v;
  }
  void Set16(int at, int16_t v) { std::memcpy(bytes + at, &v, 2); }
  int32_t Get32(int at) const {
    int32_t v;
    std::memcpy(&v, bytes + at, 4);
    return v;
  }
  void Set32(int at, int32_t v) { std::memcpy(bytes + at, &v, 4); }
  double Real() const {
    double v;
    std::memcpy(&v, bytes + 4, 8);
    return v;
  }
  void SetReal(double v) { std::memcpy(bytes + 4, &v, 8); }
  void Clear() { std::memset(bytes, 0, sizeof bytes); }
};

// The older layout's tokens are not cut: its record holds the largest one.
struct OldTokenRecord {
  uint8_t bytes[kOldTokenRecordSize] = {};
  uint8_t code() const { return bytes[0]; }
};

// Token builders (the record cleared first).  Strings are cut to the limit
// of their token: 31 or 80 characters.
void MakeSimpleToken(TokenRecord* t, uint8_t code);
void MakeOperatorToken(TokenRecord* t, uint8_t op);
void MakeNumberToken(TokenRecord* t, uint8_t code, int16_t number);           // codes 1, 13
void MakeNameToken(TokenRecord* t, uint8_t code, const unsigned char* name);  // at 2
// At 4: codes 23 and 27.  The Unicode parser keeps 81 characters (limit).
void MakeTextToken(TokenRecord* t, uint8_t code, const unsigned char* text,
                   int limit = kTokenTextMax);
void MakeStringLiteral(TokenRecord* t, const unsigned char* text, int limit = kTokenTextMax);
void MakeRealLiteral(TokenRecord* t, double value);
void MakeLongLiteral(TokenRecord* t, uint8_t type, int32_t value);  // 9, 11
void MakeDateLiteral(TokenRecord* t, int16_t day, int16_t month, int16_t year);
void MakeFieldToken(TokenRecord* t, int16_t table, int16_t field, const int16_t* path,
                    int16_t steps);
// The size the token of a record takes when appended (the table's rule);
// 0 for a record that cannot be appended.
int32_t TokenRecordSize(const uint8_t* record);
