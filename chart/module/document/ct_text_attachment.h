// A text attachment: one block per range of a text object's characters that
// stands for a host reference.  Layout (16-bit values in the writer's
// order): start (from 1), length, table number, field number, reference
// text length, format text length, the date and time format bytes, then at
// 14 the reference text followed by the format text.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

constexpr int32_t kCtAttachStart = 0;
constexpr int32_t kCtAttachLength = 2;
constexpr int32_t kCtAttachTable = 4;
constexpr int32_t kCtAttachField = 6;
constexpr int32_t kCtAttachReferenceLength = 8;
constexpr int32_t kCtAttachFormatLength = 10;
constexpr int32_t kCtAttachDateFormat = 12;
constexpr int32_t kCtAttachTimeFormat = 13;
constexpr int32_t kCtAttachTexts = 14;

// A new attachment of 14 + both lengths bytes holding table, field and the
// two lengths (the rest zero); the memory error and *out null on failure,
// a parameter error (-50) for a negative length.
int16_t CtNewAttachment(int16_t table, int16_t field, int16_t referenceLength, int16_t formatLength,
                        TbxHandle* out);
