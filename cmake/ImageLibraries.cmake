# zlib, libpng and libjpeg-turbo: provides the targets ZLIB::ZLIB, PNG::PNG and JPEG::JPEG.
#
# On Linux they are Debian's binary packages (zlib1g-dev, libpng-dev, libjpeg62-turbo-dev).
# For the Windows cross build there are none: each is compiled here, at configure time, as a
# static library from Debian's source package (fetched by scripts/get-debian-source.sh,
# Debian's patches applied, never committed) with the same toolchain, and installed into
# BLP_DEPS_DIR/win64. The cache variables FindZLIB, FindPNG and FindJPEG honour are pointed at
# those libraries, so find_package() works the same on both sides, here and in any folder.
#
#   BLP_DEPS_DIR   where the sources are fetched and built (default: <build>/_deps)
#
# BLP_<NAME>_SOURCE_DIR and BLP_<NAME>_VERSION (NAME: ZLIB, PNG, JPEG) name the source tree and
# Debian version built, for the licences in the release archive.

# Beside this file, whichever project includes it (the Windows test host and benchmarks too).
set(_blp_fetch_script "${CMAKE_CURRENT_LIST_DIR}/../scripts/get-debian-source.sh")
set(BLP_DEPS_DIR "${CMAKE_BINARY_DIR}/_deps" CACHE PATH
    "Where the Windows build fetches and builds Debian's zlib, libpng and libjpeg-turbo")

# Fetches Debian's source package `package`, builds it with its own CMake files (CMAKE_ARGS)
# and installs it into `prefix`; a stamp named after the version skips all of it the next
# time. With TARGET only that target is built, and HEADERS (from the build or source tree) and
# LIBRARIES (from the build tree) are copied into the prefix by hand.
function(_blp_build_debian_library name package prefix)
  cmake_parse_arguments(PARSE_ARGV 3 arg "" "TARGET" "CMAKE_ARGS;HEADERS;LIBRARIES")
  execute_process(
    COMMAND bash "${_blp_fetch_script}" ${package} "${BLP_DEPS_DIR}"
    RESULT_VARIABLE rc
    OUTPUT_VARIABLE source
    ERROR_VARIABLE log
    OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Fetching Debian's ${package} source failed:\n${log}")
  endif()
  file(STRINGS "${source}/debian/changelog" head LIMIT_COUNT 1)
  string(REGEX MATCH "\\(([^)]+)\\)" _ "${head}")
  set(version "${CMAKE_MATCH_1}")
  set(BLP_${name}_SOURCE_DIR "${source}" PARENT_SCOPE)
  set(BLP_${name}_VERSION "${version}" PARENT_SCOPE)

  string(MAKE_C_IDENTIFIER "${package}-${version}" stamp)
  set(stamp "${prefix}/.built-${stamp}")
  if(EXISTS "${stamp}")
    message(STATUS "${package}: Debian ${version}, static for Windows (built before in ${prefix})")
    return()
  endif()

  message(STATUS "${package}: building Debian ${version} from ${source}, static for Windows")
  set(build "${BLP_DEPS_DIR}/${package}-build")
  set(logfile "${BLP_DEPS_DIR}/${package}-build.log")
  cmake_host_system_information(RESULT jobs QUERY NUMBER_OF_LOGICAL_CORES)
  file(REMOVE_RECURSE "${build}")
  execute_process(
    COMMAND "${CMAKE_COMMAND}" -S "${source}" -B "${build}" -G "${CMAKE_GENERATOR}"
            "-DCMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE}" -DCMAKE_BUILD_TYPE=Release
            "-DCMAKE_INSTALL_PREFIX=${prefix}" ${arg_CMAKE_ARGS}
    RESULT_VARIABLE rc
    OUTPUT_FILE "${logfile}"
    ERROR_FILE "${logfile}.err")
  if(NOT arg_TARGET)
    set(arg_TARGET install)
  endif()
  if(rc EQUAL 0)
    execute_process(
      COMMAND "${CMAKE_COMMAND}" --build "${build}" --target ${arg_TARGET} -j ${jobs}
      RESULT_VARIABLE rc
      OUTPUT_FILE "${logfile}.build"
      ERROR_FILE "${logfile}.build.err")
  endif()
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "Building Debian's ${package} ${version} for Windows failed; see "
                        "${logfile}*")
  endif()
  foreach(header IN LISTS arg_HEADERS)
    if(EXISTS "${build}/${header}")
      file(COPY "${build}/${header}" DESTINATION "${prefix}/include")
    else()
      file(COPY "${source}/${header}" DESTINATION "${prefix}/include")
    endif()
  endforeach()
  foreach(library IN LISTS arg_LIBRARIES)
    file(COPY "${build}/${library}" DESTINATION "${prefix}/lib")
  endforeach()
  file(TOUCH "${stamp}")
endfunction()

if(MINGW)
  set(_prefix "${BLP_DEPS_DIR}/win64")
  set(_lib "${_prefix}/lib")
  set(_include "${_prefix}/include")

  # Only the static libraries are of use: the programs must need nothing beside Windows' DLLs.
  # Debian's zlib source lacks win32/, which the DLL's resources need: the static library
  # alone is built.
  _blp_build_debian_library(ZLIB zlib "${_prefix}" TARGET zlibstatic HEADERS zlib.h zconf.h
    LIBRARIES libzlibstatic.a)
  set(ZLIB_INCLUDE_DIR "${_include}" CACHE PATH "zlib headers" FORCE)
  set(ZLIB_LIBRARY "${_lib}/libzlibstatic.a" CACHE FILEPATH "zlib, static" FORCE)

  _blp_build_debian_library(PNG libpng1.6 "${_prefix}" CMAKE_ARGS -DPNG_SHARED=OFF -DPNG_STATIC=ON
    -DPNG_EXECUTABLES=OFF -DPNG_TESTS=OFF "-DZLIB_INCLUDE_DIR=${ZLIB_INCLUDE_DIR}"
    "-DZLIB_LIBRARY=${ZLIB_LIBRARY}")
  set(PNG_PNG_INCLUDE_DIR "${_include}" CACHE PATH "libpng headers" FORCE)
  set(PNG_LIBRARY "${_lib}/libpng16.a" CACHE FILEPATH "libpng, static" FORCE)

  # libjpeg-turbo's SIMD code is assembled by nasm; without it the library is plain C.
  find_program(BLP_NASM nasm)
  if(BLP_NASM)
    set(_simd -DWITH_SIMD=ON -DREQUIRE_SIMD=ON "-DCMAKE_ASM_NASM_COMPILER=${BLP_NASM}")
  else()
    message(WARNING "libjpeg-turbo: nasm not found (Debian: apt-get install nasm); building "
                    "it without its SIMD code")
    set(_simd -DWITH_SIMD=OFF)
  endif()
  # The library alone, without the command-line tools that its install step builds.
  _blp_build_debian_library(JPEG libjpeg-turbo "${_prefix}" TARGET jpeg-static
    HEADERS jpeglib.h jmorecfg.h jerror.h jconfig.h LIBRARIES libjpeg.a
    CMAKE_ARGS -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF ${_simd})
  set(JPEG_INCLUDE_DIR "${_include}" CACHE PATH "libjpeg headers" FORCE)
  set(JPEG_LIBRARY "${_lib}/libjpeg.a" CACHE FILEPATH "libjpeg, static" FORCE)
endif()

find_package(ZLIB REQUIRED)
find_package(PNG REQUIRED)
find_package(JPEG REQUIRED)
