# Where the players that host our plugins look, and where Debian keeps
# libraries: the multiarch folder (lib/x86_64-linux-gnu) under the prefix.
include(GNUInstallDirs)
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(QUIBREL_ARCH_LIBDIR lib/${CMAKE_LIBRARY_ARCHITECTURE})
else()
  set(QUIBREL_ARCH_LIBDIR ${CMAKE_INSTALL_LIBDIR})
endif()
