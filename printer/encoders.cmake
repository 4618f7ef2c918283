# printer_encoders: the printer-language encoders (BaseEncoder and one class per
# language). It sits above the print-side model (labelfile), which in turn uses
# the raster pipeline (printer); the print context sits above this target.
set(_encoders_dir ${CMAKE_CURRENT_LIST_DIR})
file(GLOB encoder_sources CONFIGURE_DEPENDS ${_encoders_dir}/*Encoder*.cpp)
# The print context's choice of encoder (VMQContextEncoders.cpp) is the context's own.
list(FILTER encoder_sources EXCLUDE REGEX "/VMQContext[^/]*$")
tarnok_add_library(printer_encoders
  SOURCES ${encoder_sources}
  LIBS labelfile printer barcode core_format core_util)

if(TARNOK_BUILD_TESTS)
  if(NOT TARGET ZXing::ZXing)
    find_package(ZXing QUIET)
  endif()
  file(GLOB encoder_tests CONFIGURE_DEPENDS ${_encoders_dir}/tests/*Encoder*Test.cpp)
  # Test-side decoders of the graphic formats and the fixture code shared by the
  # language tests, compiled once into the test executable.
  file(GLOB encoder_test_helpers CONFIGURE_DEPENDS ${_encoders_dir}/tests/GraphicDecoders.cpp
    ${_encoders_dir}/tests/EncoderTestSupport.cpp)
  if(encoder_tests)
    tarnok_add_test(printer_encoders_tests
      SOURCES ${encoder_tests} ${encoder_test_helpers}
      LIBS printer_encoders)
    if(TARGET ZXing::ZXing)
      target_link_libraries(printer_encoders_tests PRIVATE ZXing::ZXing)
    endif()
  endif()
endif()
