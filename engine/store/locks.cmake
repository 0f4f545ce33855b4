# Record locks and caches, relations, field lists and sort criteria
# (paths relative to engine/); see store.cmake.
list(APPEND ENGINE_SOURCES
  store/record_cache.cc
  store/transaction_map.cc
  store/index_page_cache.cc
  store/record_reservations.cc
  store/record_lock_owner.cc
  store/write_section.cc
  store/relations.cc
  store/field_list.cc
  store/sort_criteria.cc)
qz_test(engine_locks_tests
  SOURCES
    store/record_cache_test.cc
    store/transaction_map_test.cc
    store/index_page_cache_test.cc
    store/record_reservations_test.cc
    store/record_lock_owner_test.cc
    store/write_section_test.cc
    store/relations_test.cc
    store/field_list_test.cc
    store/sort_criteria_test.cc
  LIBS qz_engine)
