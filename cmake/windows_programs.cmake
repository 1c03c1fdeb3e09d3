# The Windows programs, cross-built with mingw-w64 inside the Linux build
# (into <build>/windows) so that `make test` can run them under Wine. Skipped
# when the cross compiler is missing; scripts/install-deps installs it.
option(TESSEL_WINDOWS "Cross-build the Windows programs for the Wine tests" ON)
find_program(TESSEL_MINGW_CXX x86_64-w64-mingw32-g++-posix)
if(TESSEL_WINDOWS AND TESSEL_MINGW_CXX)
  include(ExternalProject)
  cmake_host_system_information(RESULT tessel_cores QUERY NUMBER_OF_LOGICAL_CORES)
  set(TESSEL_WINDOWS_DIR ${CMAKE_BINARY_DIR}/windows)
  ExternalProject_Add(tessel_windows
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${TESSEL_WINDOWS_DIR}
    CMAKE_ARGS
      -DCMAKE_TOOLCHAIN_FILE=${CMAKE_SOURCE_DIR}/cmake/mingw-w64.cmake
      -DCMAKE_BUILD_TYPE=Release
      -DTESSEL_WERROR=${TESSEL_WERROR}
    BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> -j ${tessel_cores}
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    BUILD_BYPRODUCTS ${TESSEL_WINDOWS_DIR}/tessel720.exe ${TESSEL_WINDOWS_DIR}/tessel1080.exe)
endif()
