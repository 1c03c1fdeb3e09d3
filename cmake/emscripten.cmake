# The browser build: Debian's emscripten (em++, wasm32), its own CMake
# toolchain file, plus what this machine's packaging leaves out.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc runs its JavaScript optimiser (acorn, from node-acorn) at link time,
# and finds Debian's Node modules only through NODE_PATH: every link gets it,
# whoever started the build.
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
