# Compiles tests/web/BackgroundWebCheck.cpp with the browser's background work and runs it under node.
#   cmake -DEMXX=em++ -DNODE=node -DSRC=src -DWORKDIR=dir -P WebCheck.cmake
cmake_minimum_required(VERSION 3.25)
file(MAKE_DIRECTORY ${WORKDIR})
# emscripten's own tools want Debian's node modules (acorn) whatever node runs them.
set(ENV{NODE_PATH} "/usr/share/nodejs")
get_filename_component(here ${CMAKE_SCRIPT_MODE_FILE} DIRECTORY)
execute_process(COMMAND ${EMXX} -std=c++20 -Os -fexceptions -sSINGLE_FILE=1 -I${SRC}
                        ${here}/BackgroundWebCheck.cpp ${SRC}/engine/core/BackgroundWeb.cpp ${SRC}/engine/core/Background.cpp -o ${WORKDIR}/check.js
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "em++ failed:\n${out}${err}")
endif()
execute_process(COMMAND ${NODE} ${WORKDIR}/check.js RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
message("${out}${err}")
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "failed checks: ${rc}")
endif()
