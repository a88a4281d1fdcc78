# The Windows files as a step of the native build: target `windows` (part of ALL) cross-builds
# RUR.8iv, blpconv.exe, the release archive and the Windows test host with mingw-w64 into
# BLP_WINDOWS_DIR (<build>/win) through scripts/build-windows.sh. Its inner trees build
# incrementally, so a second build only checks them. The first one also builds zlib, libpng
# and libjpeg-turbo from Debian's sources (cmake/ImageLibraries.cmake): a few minutes.
# Without mingw-w64 the target is left out and tests/windows with it.
#   Debian: apt-get install g++-mingw-w64-x86-64 nasm
set(BLP_WINDOWS_DIR ${CMAKE_BINARY_DIR}/win)
find_program(BLP_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(NOT BLP_MINGW_CXX)
  message(WARNING "Windows build left out: mingw-w64 (x86_64-w64-mingw32-g++-posix) is missing")
  return()
endif()

# The cross tree uses the libsquish source this tree uses, so both compress alike.
set(BLP_WINDOWS_CMAKE_ARGS -DBLP_WERROR=${BLP_WERROR})
if(SQUISH_SOURCE_DIR)
  list(APPEND BLP_WINDOWS_CMAKE_ARGS -DSQUISH_SOURCE_DIR=${SQUISH_SOURCE_DIR})
endif()

add_custom_target(windows ALL
  COMMAND bash ${PROJECT_SOURCE_DIR}/scripts/build-windows.sh ${PROJECT_SOURCE_DIR}
          ${BLP_WINDOWS_DIR} ${BLP_WINDOWS_CMAKE_ARGS}
  BYPRODUCTS ${BLP_WINDOWS_DIR}/plugin/RUR.8iv ${BLP_WINDOWS_DIR}/tools/blpconv/blpconv.exe
             ${BLP_WINDOWS_DIR}/blp-texture-tools-${PROJECT_VERSION}-win64.zip
             ${BLP_WINDOWS_DIR}/test-host/blp_windows_tests.exe
  COMMENT "Cross-building the Windows files into ${BLP_WINDOWS_DIR}"
  USES_TERMINAL)
