# Repaints of the design canvas at 1920 x 1080 on a label of 500 elements.
if(TARGET ui_canvas)
  add_executable(canvas_paint_bench ${CMAKE_CURRENT_SOURCE_DIR}/canvas_paint_bench.cpp)
  target_link_libraries(canvas_paint_bench PRIVATE ui_canvas benchmark::benchmark)
endif()
