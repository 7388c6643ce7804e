# stb (header only): the engine decodes pictures with stb_image, the art tools write them with
# stb_image_write. Found where the system keeps it (Debian: /usr/include/stb); targets link
# quillowen_stb to include <stb_image.h> and its siblings. It is a system folder to the compiler, so
# the warnings stb's own code raises under our flags never fail a -Werror build, and a source that
# holds stb's implementation needs nothing around its include.
find_path(QUILLOWEN_STB_INCLUDE_DIR stb_image.h PATH_SUFFIXES stb DOC "folder holding stb_image.h")
if(NOT QUILLOWEN_STB_INCLUDE_DIR AND CMAKE_CROSSCOMPILING)
  # A cross build (the browser) searches only its own sysroot; stb's headers are plain portable C,
  # so the host's copy serves it too (only stb's own folder is added, never /usr/include).
  find_path(QUILLOWEN_STB_INCLUDE_DIR stb_image.h PATHS /usr/include /usr/local/include PATH_SUFFIXES stb
            NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
endif()
if(NOT QUILLOWEN_STB_INCLUDE_DIR)
  message(FATAL_ERROR "stb not found: run scripts/install-deps.sh build (Debian libstb-dev), "
                      "or give -DQUILLOWEN_STB_INCLUDE_DIR=<folder holding stb_image.h>")
endif()
add_library(quillowen_stb INTERFACE)
target_include_directories(quillowen_stb SYSTEM INTERFACE ${QUILLOWEN_STB_INCLUDE_DIR})
