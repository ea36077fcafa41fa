# The browser build (emscripten): the libraries come static from the prefix that
# tools/web/build-libs.sh fills, under the names the desktop's packages give them.
set(ZV_WEB_PREFIX "$ENV{ZV_WEB_PREFIX}" CACHE PATH "The prefix of the browser build's libraries (tools/web/build-libs.sh)")
if(NOT ZV_WEB_PREFIX)
  # Quick once they are built: the script finds them in its cache.
  execute_process(COMMAND ${CMAKE_SOURCE_DIR}/tools/web/build-libs.sh OUTPUT_VARIABLE out
                  RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "tools/web/build-libs.sh failed")
  endif()
  string(REGEX REPLACE ".*\n" "" out "${out}")
  set(ZV_WEB_PREFIX "${out}" CACHE PATH "The prefix of the browser build's libraries (tools/web/build-libs.sh)" FORCE)
endif()
if(NOT ZV_WEB_PREFIX OR NOT EXISTS "${ZV_WEB_PREFIX}/lib/cmake/SDL2")
  message(FATAL_ERROR "ZV_WEB_PREFIX must name the prefix that tools/web/build-libs.sh prints")
endif()
# A new prefix (the libraries were built again): what was found in the old one is looked for anew.
if(DEFINED ZV_WEB_PREFIX_FOUND AND NOT ZV_WEB_PREFIX_FOUND STREQUAL ZV_WEB_PREFIX)
  get_cmake_property(cached CACHE_VARIABLES)
  foreach(var IN LISTS cached)
    get_property(value CACHE ${var} PROPERTY VALUE)
    string(FIND "${value}" "${ZV_WEB_PREFIX_FOUND}" at)
    if(at EQUAL 0 AND NOT var STREQUAL "ZV_WEB_PREFIX_FOUND")
      unset(${var} CACHE)
    endif()
  endforeach()
endif()
set(ZV_WEB_PREFIX_FOUND "${ZV_WEB_PREFIX}" CACHE INTERNAL "The prefix the libraries were found in")
# Only that prefix: emscripten's sysroot has an SDL2 config of its own that means its downloading port.
list(PREPEND CMAKE_FIND_ROOT_PATH "${ZV_WEB_PREFIX}")
list(PREPEND CMAKE_PREFIX_PATH "${ZV_WEB_PREFIX}")
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

find_package(SDL2 CONFIG REQUIRED)
# SDL2_image reads PNG and SVG with its own stb and nanosvg code, yet its config asks for libpng.
if(NOT TARGET PNG::PNG)
  add_library(PNG::PNG INTERFACE IMPORTED)
endif()
find_package(SDL2_image CONFIG REQUIRED)
find_package(SDL2_ttf CONFIG REQUIRED)
find_package(freetype CONFIG REQUIRED)
find_package(Vorbis CONFIG REQUIRED)
find_package(box2d 2.4 CONFIG REQUIRED)
find_package(nlohmann_json 3 CONFIG REQUIRED)

# The static installs have only the -static names; the desktop's targets by the same names.
foreach(lib SDL2_image SDL2_ttf)
  if(NOT TARGET ${lib}::${lib})
    add_library(${lib}::${lib} INTERFACE IMPORTED)
    target_link_libraries(${lib}::${lib} INTERFACE ${lib}::${lib}-static)
  endif()
endforeach()
# vorbisfile through its own targets, which bring ogg in the order the linker needs.
add_library(PkgConfig::VORBISFILE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::VORBISFILE INTERFACE Vorbis::vorbisfile Vorbis::vorbis Ogg::ogg)
add_library(PkgConfig::FREETYPE INTERFACE IMPORTED)
target_link_libraries(PkgConfig::FREETYPE INTERFACE freetype)

# No threads (any static host serves the page; no cross-origin isolation needed), exceptions on.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
set(ZV_WEB_LINK_OPTIONS
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sFORCE_FILESYSTEM=1
    -sEXPORTED_RUNTIME_METHODS=FS,ENV,callMain,addRunDependency,removeRunDependency
    # The page's Content-Security-Policy allows WebAssembly but no eval of JavaScript.
    -sDYNAMIC_EXECUTION=0
    "--js-library=${CMAKE_SOURCE_DIR}/src/engine/sdl/PlatformWeb.js"
    -sMINIFY_HTML=0 -sMAX_WEBGL_VERSION=2 -sMIN_WEBGL_VERSION=1)
# Clang 14's coroutine splitting crashes at -O2 and -O3 on some of the game's sequences; -Os is
# spared, and smaller besides.
set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
add_compile_options(-Wno-deprecated-experimental-coroutine)

# The engine's library is linked whole (CMakeLists.txt); emscripten's linker takes the GNU options
# and CMake knows no form of it for this platform.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
