# Headless controllers of the data dialogs (their wx views are in views.cmake).
tarnok_add_library(data_dialogs
  SOURCES FlowDialogs.cpp FormatDialogs.cpp Gs1Identifiers.cpp DataItemDialog.cpp DataForms.cpp
  LIBS data_service printing core_format PkgConfig::JSONCPP)

tarnok_add_test(data_dialogs_tests
  SOURCES tests/FlowDialogsTest.cpp tests/FormatDialogsTest.cpp tests/DataItemDialogTest.cpp tests/DataFormsTest.cpp
  LIBS data_dialogs platform_http_testserver PkgConfig::SQLITE3)
