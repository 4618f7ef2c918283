# The label document model: paper, elements of every kind, undo snapshots.
set(core_model_sources
  DPaper.cpp DRfidSetting.cpp JsonUtil.cpp DElement.cpp DElementKinds.cpp DDraw.cpp DAction.cpp
  DLine.cpp DImage.cpp DShapes.cpp DIconPath.cpp DText.cpp DTable.cpp DGrid.cpp
  DBarcode.cpp DBarcodeSymbols.cpp DWordArt.cpp DSerialText.cpp QuadBezierPath.cpp
  TextLayout.cpp WordArtPaths.cpp)

tarnok_add_library(core SOURCES ${core_model_sources}
  LIBS core_format core_util platform_gdiplus barcode PkgConfig::JSONCPP)

file(GLOB core_model_tests CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/tests/Model*Test.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/D*Test.cpp)
tarnok_add_test(core_model_tests SOURCES ${core_model_tests} ${CMAKE_CURRENT_SOURCE_DIR}/tests/TextLayoutTest.cpp
  LIBS core ZXing::ZXing)
