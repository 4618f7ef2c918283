# One format-script call per record: through the worker process, as the program
# makes it, against the engine in this process, from one and from several threads.
if(TARGET core_format)
  add_executable(lua_bench ${CMAKE_CURRENT_SOURCE_DIR}/lua_bench.cpp)
  target_link_libraries(lua_bench PRIVATE core_format benchmark::benchmark)
endif()
