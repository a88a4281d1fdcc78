# libsquish: provides the target squish::squish.
#
# By default libsquish is compiled here, as a static library, from Debian's source package
# (fetched at configure time by scripts/get-debian-source.sh, Debian's patches applied, never
# committed), with its SSE2 code path and single-threaded: its optional thread pool would stay in the host
# after the call that started it, so the codec compresses in bands on threads it joins itself
# (Common/BLP/DxtBands.cpp). Debian's binary package is built without SIMD and compresses
# about three times slower; it is only a fallback. Its own CMakeLists is not used:
# it leaves SSE2 off for Windows targets, and the Linux and Windows builds must compress with the
# same code so that they write the same bytes.
#
#   SQUISH_SOURCE_DIR   an unpacked libsquish source tree; fetched when unset or missing
#   SQUISH_FETCH_DIR    where the fetch unpacks it (default: <build>/_deps)
#   BLP_SYSTEM_SQUISH   ON to link Debian's binary libsquish (libsquish-dev) instead
#
# Sets BLP_SQUISH_VERSION, the upstream version built in (from the source tree's Debian
# changelog, or pkg-config for the binary package), which the codec reports.

option(BLP_SYSTEM_SQUISH "Link Debian's binary libsquish (no SIMD) instead of building it" OFF)
set(SQUISH_SOURCE_DIR "" CACHE PATH "Unpacked libsquish source tree (fetched when unset)")
set(SQUISH_FETCH_DIR "${CMAKE_BINARY_DIR}/_deps" CACHE PATH "Where the libsquish source is fetched")

set(_squish_sources alpha.cpp clusterfit.cpp colourblock.cpp colourfit.cpp colourset.cpp
    maths.cpp rangefit.cpp singlecolourfit.cpp squish.cpp)

function(_blp_fetch_squish_source)
  execute_process(
    COMMAND bash "${PROJECT_SOURCE_DIR}/scripts/get-debian-source.sh" libsquish "${SQUISH_FETCH_DIR}"
    RESULT_VARIABLE _rc
    OUTPUT_VARIABLE _dir
    ERROR_VARIABLE _log
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT _rc EQUAL 0)
    message(WARNING "Fetching Debian's libsquish source failed:\n${_log}")
    return()
  endif()
  set(SQUISH_SOURCE_DIR "${_dir}" CACHE PATH "Unpacked libsquish source tree (fetched when unset)"
      FORCE)
endfunction()

function(_blp_add_squish_from_source)
  list(TRANSFORM _squish_sources PREPEND "${SQUISH_SOURCE_DIR}/")
  add_library(blp_squish STATIC ${_squish_sources})

  # Only squish.h is exposed: the tree's other headers (config.h, maths.h) have generic names.
  set(_include "${CMAKE_BINARY_DIR}/_deps/squish-include")
  configure_file("${SQUISH_SOURCE_DIR}/squish.h" "${_include}/squish.h" COPYONLY)
  target_include_directories(blp_squish PRIVATE "${SQUISH_SOURCE_DIR}")
  target_include_directories(blp_squish SYSTEM INTERFACE "${_include}")
  # Third-party code: its warnings are not ours to fix, and -Werror must not trip on them.
  target_compile_options(blp_squish PRIVATE -w)

  if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|amd64|i[3-6]86|x86)$")
    target_compile_definitions(blp_squish PRIVATE SQUISH_USE_SSE=2)
    target_compile_options(blp_squish PRIVATE -msse2)
    set(_simd "SSE2")
  else()
    message(WARNING "libsquish: ${CMAKE_SYSTEM_PROCESSOR} is not x86; building without SSE2, "
                    "so DXT output may differ from the x86 builds")
    set(_simd "none")
  endif()

  add_library(squish::squish ALIAS blp_squish)
  file(STRINGS "${SQUISH_SOURCE_DIR}/debian/changelog" _head LIMIT_COUNT 1)
  string(REGEX MATCH "\\(([0-9]+:)?([^-)]+)" _ "${_head}")
  set(BLP_SQUISH_VERSION "${CMAKE_MATCH_2}" PARENT_SCOPE)
  message(STATUS "libsquish: static from ${SQUISH_SOURCE_DIR} (SIMD: ${_simd})")
endfunction()

function(_blp_add_system_squish)
  message(WARNING
    "libsquish: using Debian's binary libsquish (built without SIMD, about 3x slower DXT "
    "compression, and its DXT output differs from the builds that use the SSE2 path)")
  # Debian's libsquish.pc has an empty prefix (-I/include), so pkg-config only gives hints.
  find_package(PkgConfig QUIET)
  if(PkgConfig_FOUND)
    pkg_check_modules(SQUISH_PC QUIET libsquish)
  endif()
  set(BLP_SQUISH_VERSION "${SQUISH_PC_VERSION}" PARENT_SCOPE)
  find_library(SQUISH_LIBRARY squish HINTS ${SQUISH_PC_LIBRARY_DIRS} REQUIRED)
  find_path(SQUISH_INCLUDE_DIR squish.h HINTS ${SQUISH_PC_INCLUDE_DIRS} REQUIRED)
  add_library(squish::squish UNKNOWN IMPORTED GLOBAL)
  set_target_properties(squish::squish PROPERTIES IMPORTED_LOCATION "${SQUISH_LIBRARY}"
                        INTERFACE_INCLUDE_DIRECTORIES "${SQUISH_INCLUDE_DIR}")
endfunction()

if(NOT BLP_SYSTEM_SQUISH AND NOT EXISTS "${SQUISH_SOURCE_DIR}/squish.h")
  _blp_fetch_squish_source()
endif()

if(NOT BLP_SYSTEM_SQUISH AND EXISTS "${SQUISH_SOURCE_DIR}/squish.h")
  _blp_add_squish_from_source()
else()
  _blp_add_system_squish()
endif()
