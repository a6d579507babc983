# The Debian packages beside `quibrel`: libquibrel0, libquibrel-dev,
# gstreamer1.0-quibrel and audacious-plugin-quibrel, as CPack components.
# Their install rules are marked EXCLUDE_FROM_ALL, so a plain
# `cmake --install` and the programs' package leave them out.
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL Unspecified)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_NAME quibrel)
set(CPACK_DEBIAN_UNSPECIFIED_PACKAGE_SECTION sound)
# A component's package takes its description from its component; the
# programs' package keeps the project's.
set(CPACK_COMPONENT_UNSPECIFIED_DESCRIPTION "${CPACK_PACKAGE_DESCRIPTION}")

if(TARGET libquibrel)
  list(APPEND CPACK_COMPONENTS_ALL libquibrel0 libquibrel-dev)
  set(CPACK_DEBIAN_LIBQUIBREL0_PACKAGE_NAME libquibrel0)
  set(CPACK_DEBIAN_LIBQUIBREL0_PACKAGE_SECTION libs)
  # The shlibs file, so that packages built against the library depend on
  # it, and libc's ldconfig trigger.
  # (CPack takes this choice for every package; only the library has a SONAME.)
  set(CPACK_DEBIAN_PACKAGE_GENERATE_SHLIBS ON)
  file(WRITE ${PROJECT_BINARY_DIR}/packaging/libquibrel0/triggers "activate-noawait ldconfig\n")
  set(CPACK_DEBIAN_LIBQUIBREL0_PACKAGE_CONTROL_EXTRA ${PROJECT_BINARY_DIR}/packaging/libquibrel0/triggers)
  install(FILES ${PROJECT_SOURCE_DIR}/packaging/libquibrel0/lintian-overrides
    DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME libquibrel0 COMPONENT libquibrel0 EXCLUDE_FROM_ALL)
  set(CPACK_DEBIAN_LIBQUIBREL-DEV_PACKAGE_NAME libquibrel-dev)
  set(CPACK_DEBIAN_LIBQUIBREL-DEV_PACKAGE_SECTION libdevel)
  # The plugins' libquibrel.so.0, found where the build made it.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${PROJECT_BINARY_DIR}/libquibrel)
endif()
if(TARGET gstquibrel)
  list(APPEND CPACK_COMPONENTS_ALL gstreamer1.0-quibrel)
  set(CPACK_DEBIAN_GSTREAMER1.0-QUIBREL_PACKAGE_NAME gstreamer1.0-quibrel)
  set(CPACK_DEBIAN_GSTREAMER1.0-QUIBREL_PACKAGE_SECTION sound)
endif()
if(TARGET audacious_quibrel)
  list(APPEND CPACK_COMPONENTS_ALL audacious-plugin-quibrel)
  set(CPACK_DEBIAN_AUDACIOUS-PLUGIN-QUIBREL_PACKAGE_NAME audacious-plugin-quibrel)
  set(CPACK_DEBIAN_AUDACIOUS-PLUGIN-QUIBREL_PACKAGE_SECTION sound)
endif()

# Every package carries the copyright and changelog in its own doc folder.
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
  if(NOT component STREQUAL Unspecified)
    install(FILES ${packed_changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
      DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/${component} COMPONENT ${component} EXCLUDE_FROM_ALL)
  endif()
endforeach()

# The components' descriptions, and what each needs of the others (CPack
# writes these as exact-version dependencies).
include(CPackComponent)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
if(TARGET libquibrel)
  cpack_add_component(libquibrel0 DISPLAY_NAME "YM2149 chip-music songs as PCM (shared library)"
    DESCRIPTION "libquibrel renders YM songs (register dumps of the YM2149 sound chip, in LHA
archives or unpacked: YM2, YM3, YM3b, YM5, YM6) to PCM through Quibrel's
classic or hi-fi engine, and SNDH songs (Atari ST replay programs) on an
emulated Atari ST, for other programs' players.
.
This package holds the shared library.")
  cpack_add_component(libquibrel-dev DEPENDS libquibrel0
    DISPLAY_NAME "YM2149 chip-music songs as PCM (development files)"
    DESCRIPTION "libquibrel renders YM songs (register dumps of the YM2149 sound chip) and SNDH
songs (Atari ST replay programs) to PCM through Quibrel's engines, for other
programs' players.
.
This package holds the C header, the link to the library and its
pkg-config file.")
endif()
if(TARGET gstquibrel)
  cpack_add_component(gstreamer1.0-quibrel DEPENDS libquibrel0
    DISPLAY_NAME "GStreamer plugin for YM2149 chip-music songs"
    DESCRIPTION "The quibreldec element and type finders for YM songs (register dumps of the
YM2149 sound chip, in LHA archives or unpacked) and SNDH songs (Atari ST
replay programs), so that every GStreamer application plays them with
Quibrel's engines and shows their duration and tags.")
endif()
if(TARGET audacious_quibrel)
  cpack_add_component(audacious-plugin-quibrel DEPENDS libquibrel0
    DISPLAY_NAME "Audacious plugin for YM2149 chip-music songs"
    DESCRIPTION "An input plugin that plays YM songs (register dumps of the YM2149 sound chip,
in LHA archives or unpacked) and SNDH songs (Atari ST replay programs, each
subtune an entry) in Audacious with Quibrel's engines, with their title,
author, comment and length in the playlist.")
endif()
