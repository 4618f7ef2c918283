tarnok_add_library(labelfile_format
  SOURCES VMQFormat.cpp
  LIBS platform_win)

tarnok_add_test(labelfile_format_tests
  SOURCES tests/VMQFormatTest.cpp
  LIBS labelfile_format)
