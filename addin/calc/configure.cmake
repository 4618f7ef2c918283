# cmake -DIN=... -DOUT=... -DTARNOK_ADDIN_VERSION=... -P configure.cmake
configure_file(${IN} ${OUT} @ONLY)
