# The index layer: descriptors, pages, the B-tree and its queries (paths
# relative to engine/).
list(APPEND ENGINE_SOURCES
  index/index_descriptor.cc
  index/index_page.cc
  index/index_page_io.cc
  index/index_tree.cc
  index/index_query.cc
  index/index_layer.cc
  index/index_lookup.cc
  index/index_create.cc
  index/index_drop.cc
  index/index_build.cc
  index/index_pending.cc
  index/index_transaction.cc
  index/index_subtable.cc
  index/index_read_ahead.cc
  index/damaged_records.cc)
qz_test(engine_index_tests
  SOURCES index/index_page_test.cc index/index_tree_test.cc index/index_query_test.cc
    index/index_transaction_test.cc index/index_read_ahead_test.cc
  LIBS qz_engine)
qz_test(engine_index_build_tests
  SOURCES index/index_build_test.cc index/index_subtable_test.cc index/index_hooks_test.cc
    index/index_lookup_test.cc
  LIBS qz_engine)
