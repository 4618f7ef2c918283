# Data entry, each part headless apart from its wx views:
#   data_service     the signed client of the web data service
#   data_dialogs     controllers of the serial-number, format-rule, data-field and record-form dialogs
#   data_views       their wx views
#   data_form_views  the record forms in wxWebView, and the program's print-dialog commands
set(entry ${CMAKE_CURRENT_LIST_DIR})

tarnok_add_library(data_service
  SOURCES ${entry}/DataService.cpp
  LIBS platform_http core_util core_format PkgConfig::JSONCPP)

tarnok_add_library(data_dialogs
  SOURCES ${entry}/FlowDialogs.cpp ${entry}/FormatDialogs.cpp ${entry}/Gs1Identifiers.cpp
    ${entry}/DataItemDialog.cpp ${entry}/DataForms.cpp ${entry}/CloudPrint.cpp
  LIBS data_service printing core_format platform_dialogs PkgConfig::JSONCPP)

tarnok_add_library(data_views
  SOURCES ${entry}/views/DataDialogBase.cpp ${entry}/views/FlowViews.cpp ${entry}/views/FormatViews.cpp
    ${entry}/views/DataItemView.cpp ${entry}/views/LuaManual.cpp
  LIBS data_dialogs printing_ui_wx platform_dialogs_wx platform_framework_html tarnok_wx)
# The Lua manual's pages, style sheets and logo (resources/README.md).
include(TarnokResources)
tarnok_add_resources(data_views DIR ${entry}/resources)

tarnok_add_library(data_form_views
  SOURCES ${entry}/views/DataFormViews.cpp ${entry}/views/ProgramPrintDialogs.cpp
  LIBS data_dialogs data_wx platform_framework_html tarnok_wx)

tarnok_add_test(data_entry_tests
  SOURCES ${entry}/tests/DataServiceTest.cpp ${entry}/tests/FlowDialogsTest.cpp ${entry}/tests/FormatDialogsTest.cpp
    ${entry}/tests/DataItemDialogTest.cpp ${entry}/tests/DataFormsTest.cpp ${entry}/tests/CloudPrintTest.cpp
  LIBS data_dialogs printing_settings platform_http_testserver PkgConfig::SQLITE3)

# Under Xvfb (the test command starts it).
tarnok_add_test(data_entry_views_tests WINDOW
  SOURCES ${entry}/tests/DataViewsTest.cpp ${entry}/tests/DataFormViewsTest.cpp ${entry}/tests/LuaManualTest.cpp
  LIBS data_views data_form_views platform_http_testserver wx_test_main)
if(TARGET data_entry_views_tests)
  target_compile_definitions(data_entry_views_tests PRIVATE TARNOK_ARTIFACT_DIR="${CMAKE_BINARY_DIR}/artifacts")
endif()
