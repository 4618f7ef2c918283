# The design canvas's undo snapshots and named-property changes on a label of
# 500 elements.
if(TARGET ui_canvas)
  add_executable(canvas_bench ${CMAKE_CURRENT_SOURCE_DIR}/canvas_bench.cpp)
  target_link_libraries(canvas_bench PRIVATE ui_canvas benchmark::benchmark)
endif()
