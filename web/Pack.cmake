# Packs the browser's files into quillowen.data with its loader quillowen-data.js (emscripten's
# file packager). Run as a script: cmake -DSOURCE_ROOT=... -DKITS=... -DOUT=... -P Pack.cmake
set(_args ${OUT}/quillowen.data --js-output=${OUT}/quillowen-data.js
    --preload ${SOURCE_ROOT}/assets/pictures.tsv@/pictures.tsv
    ${SOURCE_ROOT}/tools/sim/examples@/scripts
    ${SOURCE_ROOT}/web/tests/to-door.sim@/scripts/to-door.sim
    ${SOURCE_ROOT}/web/tests/to-kitchen.sim@/scripts/to-kitchen.sim)
foreach(kit assets placeholders)
  if(IS_DIRECTORY ${KITS}/${kit})
    list(APPEND _args ${KITS}/${kit}@/${kit})
  else()
    message(WARNING "web: no ${KITS}/${kit} to pack (build the native game first): "
                    "pictures without a file draw as checks")
  endif()
endforeach()
find_program(_python NAMES python3 REQUIRED)
execute_process(COMMAND ${_python} /usr/share/emscripten/tools/file_packager.py ${_args}
                RESULT_VARIABLE _result OUTPUT_QUIET)
if(NOT _result EQUAL 0)
  message(FATAL_ERROR "web: packing the game's files failed")
endif()
