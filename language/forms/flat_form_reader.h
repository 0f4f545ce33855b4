// The reader of forms kept in the older flat layout (version 13): a 16-bit
// version, a 16-bit page count N, then N object lists, each object introduced
// by a 16-bit word whose first byte is its kind.  Every object becomes an
// object record (object_records.h) in its page's chain, in resource order;
// groups are flattened into the chain where they stood.  A field's format, a
// variable's name and a text that begin with ':' are list references
// (":list,item"): they hold the item of that string list they name.
//
// Every string, length, count, picture size and range block is checked against
// the resource's size before it is read: damage answers kFormResourceErr and
// no form, never a read past the end.  Groups nested deeper than
// kMaxFormGroupDepth are damage too.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// A wrong version, or a damaged flat form.
constexpr OSErr kFormResourceErr = 9001;
constexpr int16_t kFlatFormVersion = 13;
constexpr int kMaxFormGroupDepth = 16;

// Reads the flat form in data[0, size) into a new form record (*form; null on
// any error, with nothing left allocated).  Answers 0, kFormResourceErr, or
// kMemFullErr when a record cannot be had.
OSErr ReadFlatFormRecord(const uint8_t* data, int32_t size, TbxHandle* form);
