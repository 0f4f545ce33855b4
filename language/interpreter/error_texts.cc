// The texts of error codes: which item of which string list names a code.
#include <cstdlib>
#include <string>

#include "language/interpreter/error_reports.h"
#include "resources/runtime/string_lists.h"

namespace {

constexpr int16_t kCodeTexts = 90;
constexpr int16_t kEngineTexts = 196;
constexpr int16_t kSegmentTexts = 600;
constexpr int16_t kNumberedTexts = 14903;

std::string Item(int16_t list, int16_t index) { return IndStringText(list, index); }

// One code, or a run of codes whose items follow one another.
struct CodeItem {
  int32_t first, last;  // codes, absolute values
  int16_t item;         // the item of the first code
};

// The items of list 90 by code (absolute value).
constexpr CodeItem kList90[] = {
    {17, 17, 21},       {27, 27, 22},        {33, 34, 2},       {36, 37, 4},
    {39, 40, 6},        {42, 43, 8},         {35, 35, 49},      {38, 38, 50},
    {44, 44, 10},       {46, 46, 10},        {45, 45, 11},      {47, 47, 12},
    {49, 49, 12},       {48, 48, 13},        {51, 51, 51},      {54, 54, 52},
    {108, 108, 23},     {128, 128, 24},      {120, 120, 53},    {124, 124, 54},
    {200, 201, 47},     {4100, 4101, 25},    {8150, 8151, 27},  {9910, 9914, 94},
    {9915, 9921, 101},  {9922, 9923, 109},   {9924, 9924, 114}, {9925, 9935, 83},
    {9938, 9938, 59},   {9948, 9948, 58},    {9949, 9949, 57},  {9950, 9950, 56},
    {9955, 9955, 55},   {9956, 9956, 46},    {9958, 9958, 45},  {9976, 9976, 44},
    {9977, 9977, 43},   {9983, 9983, 42},    {9984, 9984, 41},  {9985, 9985, 40},
    {9987, 9987, 39},   {9989, 9989, 33},    {9990, 9990, 32},  {9991, 9991, 31},
    {9992, 9992, 30},   {9993, 9993, 29},    {9994, 9994, 19},  {9995, 9995, 18},
    {9996, 9996, 17},   {9997, 9997, 16},    {9998, 9998, 14},  {9999, 9999, 15},
    {10500, 10504, 34}, {10505, 10507, 111},
};

}  // namespace

std::string FormatNumberedMessage(int16_t code) {
  std::string text = Item(kNumberedTexts, 3);
  const std::string number = std::to_string(std::abs(int32_t(code)) - 9850);
  for (size_t i = 0; i + 1 < text.size(); ++i) {
    if (text[i] == '%' && (text[i + 1] == 'i' || text[i + 1] == 'S')) {
      text.replace(i, 2, number);
      break;
    }
  }
  return text;
}

std::string ErrorCodeText(int16_t code) {
  const int32_t a = std::abs(int32_t(code));
  if (a >= 9750 && a <= 9758) return Item(kEngineTexts, int16_t(a - 9749));
  if (a == 9759) return Item(kSegmentTexts, 10);
  if (a == 9760) return Item(kEngineTexts, 12);
  if (a == 9850) return Item(kNumberedTexts, 2);
  if (a >= 9851 && a <= 9869) return FormatNumberedMessage(code);
  for (const CodeItem& c : kList90)
    if (a >= c.first && a <= c.last) return Item(kCodeTexts, int16_t(c.item + (a - c.first)));
  return Item(kCodeTexts, 1) + std::to_string(code);
}
