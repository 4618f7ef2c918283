# The signed client of the web data service.
tarnok_add_library(data_service
  SOURCES DataService.cpp
  LIBS platform_http core_util core_format PkgConfig::JSONCPP)

tarnok_add_test(data_service_tests
  SOURCES tests/DataServiceTest.cpp
  LIBS data_service platform_http_testserver)
