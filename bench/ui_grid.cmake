# Scrolling long grids of the toolkit by one screen and repainting; headless.
if(TARGET ui)
  add_executable(ui_grid_bench ${CMAKE_CURRENT_SOURCE_DIR}/ui_grid_bench.cpp)
  target_link_libraries(ui_grid_bench PRIVATE ui benchmark::benchmark)
endif()
