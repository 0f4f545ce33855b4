// The six 3-D chart types drawn by their procs into a raster at the
// default view angles and at rotation 40, elevation 30, compared with the
// goldens in tests/goldens/charts/ pixel for pixel.
#include <gtest/gtest.h>

#include <string>

#include "chart/testing/chart3d_fixture.h"
#include "platform/tbx_ports.h"
#include "platform/tbx_raster.h"
#include "tests/golden.h"

namespace {

using Chart3DGolden = Chart3DTest;

TEST_F(Chart3DGolden, GoldenThreeDimensionalCharts) {
  struct Row {
    const char* name;
    int8_t type;
  };
  const Row rows[] = {
      {"3d_column", kCt3DColumnChart},     {"3d_line", kCt3DLineChart},
      {"3d_area", kCt3DAreaChart},         {"3d_surface", kCt3DSurfaceChart},
      {"3d_triangle", kCt3DTriangleChart}, {"3d_spike", kCt3DSpikeChart},
  };
  for (const Row& row : rows) {
    for (bool turned : {false, true}) {
      const std::string name = std::string(row.name) + (turned ? "_r40_e30" : "");
      SCOPED_TRACE(name);
      TbxHandle chart = Make3D(row.type);
      ASSERT_TRUE(chart);
      if (turned) SetAngles(chart, 40, 30);
      const TbxPort port = DrawIntoPort(chart);
      EXPECT_TRUE(MatchesGolden(*TbxPortRaster(port), "charts/" + name));
      CtDisposeChartRecord(area_, &chart);
    }
  }
}

}  // namespace
