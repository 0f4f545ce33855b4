# The layout object model, its chunks, records from layouts and the form
# layout container (paths relative to forms/).
list(APPEND FORMS_SOURCES
  layout/chunk_io.cc
  layout/choice_text.cc
  layout/default_event_masks.cc
  layout/entry_info.cc
  layout/flat_layout.cc
  layout/form_layout.cc
  layout/layout_chunks.cc
  layout/layout_editable.cc
  layout/layout_editable_chunks.cc
  layout/layout_editor.cc
  layout/layout_engine_fields.cc
  layout/layout_flat.cc
  layout/layout_formats.cc
  layout/layout_form_record.cc
  layout/layout_io.cc
  layout/layout_iterator.cc
  layout/layout_list_io.cc
  layout/layout_methods.cc
  layout/form_source.cc
  layout/layout_objects.cc
  layout/layout_records.cc
  layout/layout_frame.cc
  layout/layout_start.cc
  layout/layout_structure.cc)
list(APPEND FORMS_TESTS
  layout/form_layout_test.cc
  layout/layout_chunks_test.cc
  layout/layout_engine_fields_test.cc
  layout/layout_records_test.cc
  layout/layout_structure_test.cc)
