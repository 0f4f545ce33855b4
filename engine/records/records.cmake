# Records: record buffers and field access, packed record images, record
# blocks, the record load buffer, the table list's loading and the walks
# through its subtables, record
# numbers, loading, saving and deletion of the current records, record
# reservations and lock owners, each process's table states with the
# transaction record maps and the pending sort criteria they hold, and the
# schema the records are read by (field descriptors, relations, field lists)
# (paths relative to engine/).
list(APPEND ENGINE_SOURCES
  records/field_descriptors.cc
  records/subtable_parents.cc
  records/table_states.cc
  records/transaction_map.cc
  records/sort_criteria.cc
  records/load_buffer.cc
  records/record_block.cc
  records/record_buffer.cc
  records/record_buffer_fields.cc
  records/record_pack.cc
  records/record_pack_unpack.cc
  records/table_list_load.cc
  records/record_numbers.cc
  records/record_load.cc
  records/record_save.cc
  records/record_save_fields.cc
  records/record_delete.cc
  records/record_delete_keys.cc
  records/record_delete_freed.cc
  records/record_reservations.cc
  records/record_lock_owner.cc
  records/relations.cc
  records/field_list.cc)
qz_test(engine_records_tests
  SOURCES records/record_buffer_test.cc records/record_pack_test.cc records/record_block_test.cc
    records/table_list_load_test.cc
  LIBS qz_engine)
qz_test(engine_lifecycle_tests
  SOURCES records/record_numbers_test.cc records/record_lifecycle_test.cc
  LIBS qz_engine)
qz_test(engine_record_locks_tests
  SOURCES
    records/record_reservations_test.cc
    records/record_lock_owner_test.cc
    records/relations_test.cc
    records/field_list_test.cc
    records/transaction_map_test.cc
    records/sort_criteria_test.cc
  LIBS qz_engine)
