# The repair by record tags (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  repair/repair_by_tags.cc
  repair/repair_passes.cc
  repair/lost_segments.cc
  repair/old_numbers.cc
  repair/tag_blocks.cc)
qz_test(maintenance_repair_tests
  SOURCES repair/repair_by_tags_test.cc repair/tag_blocks_test.cc
  LIBS qz_maintenance qz_fixtures)
