# printer: the monochrome raster pipeline and the graphic emitters of every
# printer language (the encoders join it once the print-side model is there).
tarnok_add_library(printer
  SOURCES RasterBits.cpp GraphicEmitters.cpp Raster.cpp RasterText.cpp GraphicEmittersGdi.cpp
  LIBS core core_util platform_gdiplus)

tarnok_add_test(printer_tests
  SOURCES tests/RasterBitsTest.cpp tests/RasterTest.cpp tests/RasterTextTest.cpp tests/RasterWordArtTest.cpp
    tests/EmitterTest.cpp tests/GraphicDecoders.cpp
  LIBS printer)
