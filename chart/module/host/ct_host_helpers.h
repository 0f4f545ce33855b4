// Helpers built on the host services: formatting a value, field reference
// texts, and the mapping of visible tables and listed fields to numbers.
#pragma once

#include <cstdint>

#include "chart/module/host/ct_host_services.h"
#include "platform/tbx_types.h"

// A new handle (*out) with the value formatted: a string without a format is
// copied as it is, without a host call; other values go through service 47
// with the format (at most 81 characters, null for none), the date format
// for dates and the time format for times.  -1 and a null handle for the
// types 3, 5, 7 and 10; the service's error and a null handle when it fails;
// else the memory error of the new handle.
int16_t CtFormatValue(const CtTypedValue* value, int16_t dateFormat, int16_t timeFormat,
                      const uint8_t* format, TbxHandle* out);
// out = open bracket + table name + close bracket + field name (the brackets
// the module's character list gives), names from the visible structure,
// each "??" when it cannot be read.
void CtFieldReferenceText(int16_t table, int16_t field, TbxPString out);
// out = "[" + table name + "]" + field name; unchanged when the table name
// cannot be read, emptied when the field name cannot.
void CtFieldReferenceLiteral(int16_t table, int16_t field, TbxPString out);
// The table number of the n-th visible table (1-based), hidden tables
// stepped over; n below 1 unchanged.
int16_t CtVisibleTableNumber(int16_t n);
// The field number of the n-th listed field of the table: invisible fields
// (when the host has no visible structure) and fields whose type character
// is in typeFilter (a C string, or null) are stepped over.  -1 when the
// field count cannot be read.
int16_t CtListedFieldNumber(int16_t table, int16_t n, const char* typeFilter);
// Service 248 on the text; the text is replaced by what the host leaves in
// the handle; answers long1's low byte.
uint8_t CtHostTransformText(TbxPString text);
