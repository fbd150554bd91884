# The browser build (`make web`: emcmake, Debian's emscripten): only the show, the engine, the
# picture loaders, the platform without the SDL2 host, the greeting renderer with the JPEG writer
# of its final picture, and the web program in programs/web (the show's module and the greeting
# renderer's, apart). No tests, benchmarks, SDL2 or FFmpeg. The decoders are the WebAssembly builds of
# tools/build-decoders.sh web, found by pkg-config in the prefix given as CMAKE_PREFIX_PATH.
set(NL_TESTS OFF CACHE BOOL "" FORCE)
set(NL_BENCH OFF CACHE BOOL "" FORCE)

# Only the prefix's pkg-config files, never the machine's; its libraries lie outside emscripten's
# sysroot, to which the toolchain confines library searches.
set(nl_web_pkgconfig "")
foreach(prefix ${CMAKE_PREFIX_PATH})
  list(APPEND nl_web_pkgconfig "${prefix}/lib/pkgconfig")
  list(APPEND CMAKE_FIND_ROOT_PATH "${prefix}")
endforeach()
string(REPLACE ";" ":" nl_web_pkgconfig "${nl_web_pkgconfig}")
set(ENV{PKG_CONFIG_LIBDIR} "${nl_web_pkgconfig}")
set(ENV{PKG_CONFIG_PATH} "")

# The platform's errors and libopenmpt's refusals of a bad module travel as C++ exceptions, which
# emscripten leaves uncaught unless asked.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)
# Our pixel loops may use WebAssembly's 128-bit vectors, which every browser that runs the page has.
add_compile_options(-msimd128)

find_package(PkgConfig REQUIRED)
find_package(Threads REQUIRED)
include(${CMAKE_CURRENT_LIST_DIR}/Decoders.cmake)
include(${CMAKE_CURRENT_LIST_DIR}/AsyncifyOnly.cmake)

add_subdirectory(platform)
add_subdirectory(engine)
add_subdirectory(image)
add_subdirectory(show)
# Of programs/card, only the card's description that the show watcher reads.
add_subdirectory(programs/card)
add_subdirectory(programs/common)
add_subdirectory(programs/media)
add_subdirectory(programs/greeting)
# The renderer and the JPEG writer of its final picture throw nothing, so they need none of the
# landing pads that emscripten makes of every call that might throw (each a trip through
# JavaScript): without them, and optimised for size as the text libraries are, they are smaller
# and render faster. In this build only the greeting's module writes pictures.
foreach(library nl_greeting nl_greeting_picture nl_media)
  target_compile_options(${library} PRIVATE -fno-exceptions -Os)
endforeach()
add_subdirectory(programs/card_pack)
# The captions' files and timer, for the page's captions.
add_subdirectory(programs/captions)
add_subdirectory(programs/web)
