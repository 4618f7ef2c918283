# The label library: refreshing a pane's tree from a large library folder.
if(TARGET library)
  add_executable(library_bench ${CMAKE_CURRENT_SOURCE_DIR}/library_bench.cpp)
  target_link_libraries(library_bench PRIVATE library benchmark::benchmark)
endif()
