# Sources and tests of kernel/values (paths relative to kernel/).
list(APPEND KERNEL_SOURCES values/object.cc values/number_text_hooks.cc
     values/vvalue.cc values/vvalue_scalars.cc values/vvalue_text.cc values/vvalue_stream.cc
     values/vvalue_blob.cc values/vvalue_pointer.cc values/vvalue_cleared.cc
     values/vdate.cc values/vmultiple.cc values/vshape.cc)
list(APPEND KERNEL_TESTS values/object_test.cc values/vvalue_test.cc values/vvalue_stream_test.cc
     values/vvalue_pointer_test.cc values/vdate_test.cc values/vmultiple_test.cc
     values/vvalue_text_test.cc)
