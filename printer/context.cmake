# printer_context: the print context, which drives the printer encoders and
# hands their output to the transports (so it sits above printer_encoders).
tarnok_add_library(printer_context
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/VMQContext.cpp ${CMAKE_CURRENT_LIST_DIR}/VMQContextEncoders.cpp
          ${CMAKE_CURRENT_LIST_DIR}/VMQContextSend.cpp
  LIBS labelfile printer_encoders printer_transport printer core_format barcode PkgConfig::JSONCPP)

if(TARNOK_BUILD_TESTS)
  file(GLOB context_tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/tests/VMQContext*Test.cpp)
  tarnok_add_test(printer_context_tests
    SOURCES ${context_tests}
    LIBS printer_context ZXing::ZXing)
  target_compile_definitions(printer_context_tests PRIVATE
    TUMRA_STUB_PATH="$<TARGET_FILE:printer_transport_test_addin>")
  add_dependencies(printer_context_tests printer_transport_test_addin)
endif()
