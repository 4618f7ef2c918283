# One full repaint of a 200-control tree at 1920 x 1080 through the wx host's
# paint path (off-screen frame + 1:1 copy); needs X (run under xvfb-run).
if(TARGET ui AND TARGET platform_framework)
  add_executable(ui_bench ${CMAKE_CURRENT_SOURCE_DIR}/ui_bench.cpp)
  target_link_libraries(ui_bench PRIVATE ui platform_framework benchmark::benchmark)
endif()
