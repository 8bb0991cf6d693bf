# The browser build: Debian's Emscripten toolchain, with its tools given the folder where
# Debian's nodejs keeps the JavaScript modules they load (acorn and the rest), so that a
# Node.js found first on PATH still runs them.
set(ENV{NODE_PATH} /usr/share/nodejs)
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
# Every compile and link of the tree, started by make long after this file ran.
set(CMAKE_CXX_COMPILER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
# The programs at the top of the build tree: build-web/threadfind.js, beside what the page
# loads it with.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR})
