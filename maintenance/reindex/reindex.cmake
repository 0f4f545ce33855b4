# Index table reconciliation and writing field lists back to the structure
# (paths relative to maintenance/).
list(APPEND MAINTENANCE_SOURCES
  reindex/index_reconcile.cc
  reindex/structure_fields.cc)
qz_test(maintenance_reindex_tests
  SOURCES reindex/index_reconcile_test.cc
  LIBS qz_maintenance qz_fixtures)
