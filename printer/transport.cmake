# printer_transport: the transports that carry finished jobs to printers (file,
# LPT, COM, USB, TCP print peer, spooler, RFID add-in) and the port enumerations.
set(_transport_dir ${CMAKE_CURRENT_LIST_DIR})
tarnok_add_library(printer_transport
  SOURCES ${_transport_dir}/Transport.cpp ${_transport_dir}/TransportSpooler.cpp
          ${_transport_dir}/TransportTumra.cpp ${_transport_dir}/Ports.cpp
  LIBS core_util platform_win platform_ports platform_spool platform_module)

if(TARNOK_BUILD_TESTS)
  # A stand-in for the outside RFID add-in: records what it is given.
  add_library(printer_transport_test_addin MODULE ${_transport_dir}/tests/TransportTumraStubTest.cpp)
  # In a folder of its own, so that no program built here finds it beside itself.
  set_target_properties(printer_transport_test_addin PROPERTIES PREFIX "" OUTPUT_NAME "TumraAddin" SUFFIX ".so"
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/transport-test-addin)
  # The same library without the export, to show it is refused.
  add_library(printer_transport_test_noexport MODULE ${_transport_dir}/tests/TransportTumraStubTest.cpp)
  target_compile_definitions(printer_transport_test_noexport PRIVATE TUMRA_STUB_NO_EXPORT=1)
  set_target_properties(printer_transport_test_noexport PROPERTIES
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}/transport-test-addin)

  tarnok_add_test(printer_transport_tests
    SOURCES ${_transport_dir}/tests/TransportTest.cpp ${_transport_dir}/tests/TransportSpoolerTest.cpp
            ${_transport_dir}/tests/TransportTumraTest.cpp ${_transport_dir}/tests/TransportPortsTest.cpp
    LIBS printer_transport platform_spool_testing)
  add_dependencies(printer_transport_tests printer_transport_test_addin printer_transport_test_noexport)
  target_compile_definitions(printer_transport_tests PRIVATE
    TUMRA_STUB_PATH="$<TARGET_FILE:printer_transport_test_addin>"
    TUMRA_NOEXPORT_PATH="$<TARGET_FILE:printer_transport_test_noexport>")
endif()
