# Index walks: index-ordered selections, aggregates over an index and the
# relation of selections through indexes (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  walk/walk_bitmaps.cc
  walk/index_cursor.cc
  walk/index_sort.cc
  walk/aggregate.cc
  walk/relate.cc)
qz_test(engine_walk_tests
  SOURCES walk/index_sort_test.cc walk/aggregate_test.cc walk/relate_test.cc
  LIBS qz_engine)
