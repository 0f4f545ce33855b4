// The scope prefix of language variable names.
#pragma once

#include <cstdint>

#include "platform/tbx_types.h"

// Variable kinds and scopes as SplitVariableScope answers them.
constexpr int16_t kVariableNameKind = 10;
constexpr int16_t kScopeLocal = 0;         // "$name"
constexpr int16_t kScopeProcess = 1;       // "name"
constexpr int16_t kScopeInterprocess = 2;  // "<>name", or 0xD7 then the name

// For kind 10 (a variable name) copies the name without its scope prefix to
// destination and returns the scope: a first character 0xD7 gives 2 (1 byte
// removed), a leading "<>" gives 2 (2 bytes removed), a leading '$' gives 0
// (1 byte removed), anything else is copied whole and gives 1.  For any other
// kind the name is copied whole and the kind returned.
// destination (256 bytes) may be the name itself.
int16_t SplitVariableScope(TbxPString destination, TbxConstPString name, int16_t kind);
