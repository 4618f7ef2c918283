tarnok_add_library(core_util
  SOURCES TextHelpers.cpp
  LIBS platform_win)

tarnok_add_test(core_util_tests
  SOURCES tests/TextHelpersTest.cpp
  LIBS core_util)
