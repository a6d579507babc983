# Installs a build into a scratch prefix and checks that everything a Linux
# desktop looks for is where it looks: the two programs, the desktop entry
# naming the program and its icon, the icon in the hicolor theme, the songs.
# Usage: cmake -DBUILD=<build dir> -DPREFIX=<scratch dir> -P check_install.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "cmake --install failed: ${result}")
endif()

foreach(program bin/quibrel bin/quibrel-cli)
  if(NOT EXISTS ${PREFIX}/${program} OR IS_DIRECTORY ${PREFIX}/${program})
    message(FATAL_ERROR "missing ${program}")
  endif()
endforeach()

set(entry ${PREFIX}/share/applications/quibrel.desktop)
file(STRINGS ${entry} lines)
foreach(expected "[Desktop Entry]" "Type=Application" "Exec=quibrel" "Icon=quibrel")
  list(FIND lines "${expected}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${entry} lacks ${expected}")
  endif()
endforeach()

file(GLOB icons ${PREFIX}/share/icons/hicolor/*/apps/quibrel.png ${PREFIX}/share/icons/hicolor/scalable/apps/quibrel.svg)
list(LENGTH icons iconCount)
file(GLOB songs ${PREFIX}/share/quibrel/songs/*.ym)
list(LENGTH songs songCount)
if(iconCount LESS 2 OR songCount LESS 1)
  message(FATAL_ERROR "icons: ${icons}; songs: ${songs}")
endif()
file(REMOVE_RECURSE ${PREFIX})
