# The Linux side of the comparisons that a cross-built tree (Windows, the browser) makes with
# the build machine: the same sources built for the build machine in host/, with no toolchain
# file. Only the programs compared are built there; make shares its job slots with it.
# Sets host_dir for the tests that run them.
include(ExternalProject)
set(host_dir ${CMAKE_BINARY_DIR}/host)
if(CMAKE_GENERATOR MATCHES "Make")
  set(host_build $(MAKE) threadfind threadid kitcalls)
else()
  set(host_build ${CMAKE_COMMAND} --build ${host_dir} --target threadfind threadid kitcalls)
endif()
ExternalProject_Add(hostbuild
  SOURCE_DIR ${PROJECT_SOURCE_DIR}
  BINARY_DIR ${host_dir}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_TOOLCHAIN_FILE=
  BUILD_COMMAND ${host_build}
  BUILD_ALWAYS ON
  INSTALL_COMMAND "")
