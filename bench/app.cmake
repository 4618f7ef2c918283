# The designer window: start-up to the first painted label and opening a label
# of 500 elements; needs X (run under xvfb-run).
if(TARGET app_wx)
  add_executable(app_bench ${CMAKE_CURRENT_SOURCE_DIR}/app_bench.cpp)
  target_link_libraries(app_bench PRIVATE app_wx benchmark::benchmark)
  # The hand-over runs the real program as a second start.
  target_compile_definitions(app_bench PRIVATE TARNOK_PROGRAM="$<TARGET_FILE:tarnok>")
  add_dependencies(app_bench tarnok)
endif()
