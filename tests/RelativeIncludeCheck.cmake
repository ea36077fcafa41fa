# Every quoted include under src/ names its header from an include root ("platform/Audio.h"), never
# from the including file's own folder: the compiler searches that folder first, past the roots, so
# a `#include "../engine/core/Backend.h"` or a `#include "MainMenu.h"` would reach what the layer's
# roots leave out.
#   cmake -DSOURCE_DIR=.../src -P RelativeIncludeCheck.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT DEFINED SOURCE_DIR)
  message(FATAL_ERROR "RelativeIncludeCheck.cmake needs -DSOURCE_DIR=")
endif()
file(GLOB_RECURSE files ${SOURCE_DIR}/*.h ${SOURCE_DIR}/*.cpp)
set(faults "")
foreach(file IN LISTS files)
  file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  get_filename_component(dir ${file} DIRECTORY)
  file(RELATIVE_PATH rel ${SOURCE_DIR} ${file})
  foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*" "\\1" inc "${line}")
    if(inc MATCHES "^\\.|/\\.\\.?/" OR EXISTS ${dir}/${inc})
      string(APPEND faults "\n  src/${rel}: #include \"${inc}\"")
    endif()
  endforeach()
endforeach()
if(faults)
  message(FATAL_ERROR "includes relative to the including file (name the header from src/, as \"platform/Audio.h\"):${faults}")
endif()
list(LENGTH files n)
message(STATUS "${n} files under src/: no include relative to its file")
