// Golden images for drawing tests.
//
// MatchesGolden compares a raster with tests/goldens/<name>.png pixel for
// pixel.  On a mismatch (or a missing golden) it writes <name>.actual.png and
// <name>.diff.png (matching pixels faded, differing ones red) into the build
// folder's golden-out/ and fails.  Goldens are rewritten only when
// QZ_UPDATE_GOLDENS=1, which scripts/update-goldens.sh alone sets.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/tbx_raster.h"

testing::AssertionResult MatchesGolden(const TbxRaster& actual, const std::string& name);
