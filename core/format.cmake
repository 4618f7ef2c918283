# The Lua engine. Only the format worker runs scripts with it; the program
# links the protocol half to talk to the worker.
tarnok_add_library(core_lua
  SOURCES LuaEngine.cpp LuaPattern.cpp LuaWorkerProtocol.cpp
  LIBS PkgConfig::LUA53 PkgConfig::JSONCPP)

# The format worker: a separate process, so that the program can stop a script
# whatever it does, and the operating system confines what scripts can reach.
add_executable(tarnok-lua-worker LuaWorkerMain.cpp)
target_link_libraries(tarnok-lua-worker PRIVATE core_lua)
target_compile_options(tarnok-lua-worker PRIVATE -Wall -Wextra -Wno-unused-parameter)
# Installed beside the program, where the program looks first.
install(TARGETS tarnok-lua-worker RUNTIME DESTINATION bin)

tarnok_add_library(core_format
  SOURCES ValueFormat.cpp LuaSandbox.cpp
  LIBS core_util core_lua)
# Programs that run from the build tree (tests, benchmarks) find the worker here.
target_compile_definitions(core_format PRIVATE
  TARNOK_LUA_WORKER_BUILD_PATH="$<TARGET_FILE:tarnok-lua-worker>")
add_dependencies(core_format tarnok-lua-worker)

tarnok_add_test(core_format_tests
  SOURCES tests/ValueFormatTest.cpp tests/ValueFormatLuaTest.cpp tests/LuaWorkerTest.cpp
  LIBS core_format)
