# Symbols per second, path built and drawn into a bitmap, for the symbologies
# labels use most; libzint building the same symbols in the same run when it
# is installed.
if(TARGET barcode AND TARGET labelfile)
  add_executable(barcode_bench ${CMAKE_CURRENT_SOURCE_DIR}/barcode_bench.cpp)
  target_link_libraries(barcode_bench PRIVATE barcode labelfile benchmark::benchmark)
  find_path(ZINT_INCLUDE_DIR zint.h)
  find_library(ZINT_LIBRARY zint)
  if(ZINT_INCLUDE_DIR AND ZINT_LIBRARY)
    target_include_directories(barcode_bench PRIVATE ${ZINT_INCLUDE_DIR})
    target_link_libraries(barcode_bench PRIVATE ${ZINT_LIBRARY})
    target_compile_definitions(barcode_bench PRIVATE TARNOK_BENCH_WITH_ZINT=1)
  endif()
endif()
