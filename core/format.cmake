tarnok_add_library(core_format
  SOURCES ValueFormat.cpp LuaSandbox.cpp LuaPattern.cpp
  LIBS core_util PkgConfig::LUA53 PkgConfig::JSONCPP)

tarnok_add_test(core_format_tests
  SOURCES tests/ValueFormatTest.cpp tests/ValueFormatLuaTest.cpp
  LIBS core_format)
