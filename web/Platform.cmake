# The browser build's platform: whole-archive linking (the game library's screens register
# themselves from their own files) and SDL2 and SDL2_mixer built for the web.
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)

# SDL2 and SDL2_mixer for the browser, built from Debian's source packages by web/build-deps.sh
# into a prefix kept across builds (the script does nothing once the prefix is complete).
set(QUILLOWEN_WEB_DEPS ${QUILLOWEN_SOURCE_ROOT}/build/web-deps CACHE PATH
    "SDL2 and SDL2_mixer built for the web")
if(NOT EXISTS ${QUILLOWEN_WEB_DEPS}/.built-v1)
  message(STATUS "Building SDL2 and SDL2_mixer for the web into ${QUILLOWEN_WEB_DEPS} (once; minutes)")
  execute_process(COMMAND ${QUILLOWEN_SOURCE_ROOT}/web/build-deps.sh ${QUILLOWEN_WEB_DEPS}
                  RESULT_VARIABLE _deps_result)
  if(NOT _deps_result EQUAL 0)
    message(FATAL_ERROR "web/build-deps.sh failed (logs under ${QUILLOWEN_WEB_DEPS}/src)")
  endif()
endif()
