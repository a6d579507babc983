# What a package holds beyond the programs (manual pages, completions, the
# AppStream metainfo, the Debian copyright and changelog) and CPack's Debian
# generator: `cpack -G DEB` in the build folder makes quibrel_VERSION_ARCH.deb
# with its runtime dependencies computed from the binaries.
include(GNUInstallDirs)

set(QUIBREL_MAINTAINER "Quibrel developers <developers@quibrel.example>"
  CACHE STRING "The Debian package's maintainer")

# Manual pages, compressed as Debian installs them.
set(quibrel_man_pages ${PROJECT_SOURCE_DIR}/docs/man/quibrel-cli.1)
if(QUIBREL_DESKTOP)
  list(APPEND quibrel_man_pages ${PROJECT_SOURCE_DIR}/docs/man/quibrel.1
    ${PROJECT_SOURCE_DIR}/docs/man/quibrel-player.1)
endif()
foreach(page ${quibrel_man_pages})
  get_filename_component(name ${page} NAME)
  set(packed ${PROJECT_BINARY_DIR}/docs/${name}.gz)
  add_custom_command(OUTPUT ${packed}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
    COMMAND gzip -9nc ${page} > ${packed}
    DEPENDS ${page} VERBATIM)
  list(APPEND quibrel_packed_docs ${packed})
  install(FILES ${packed} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The changelog, compressed, and the copyright, where Debian looks for them.
set(packed_changelog ${PROJECT_BINARY_DIR}/docs/changelog.gz)
add_custom_command(OUTPUT ${packed_changelog}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/docs
  COMMAND gzip -9nc ${PROJECT_SOURCE_DIR}/packaging/changelog > ${packed_changelog}
  DEPENDS ${PROJECT_SOURCE_DIR}/packaging/changelog VERBATIM)
add_custom_target(packed_docs ALL DEPENDS ${quibrel_packed_docs} ${packed_changelog})
install(FILES ${packed_changelog} ${PROJECT_SOURCE_DIR}/packaging/copyright
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/quibrel)

install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/quibrel-cli.bash
  DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quibrel-cli)
install(FILES ${PROJECT_SOURCE_DIR}/docs/completion/_quibrel-cli
  DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME quibrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Quibrel developers")
set(CPACK_PACKAGE_CONTACT ${QUIBREL_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${QUIBREL_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "player for YM2149 sound-chip music")
# CPack puts the summary first; this is the extended description.
set(CPACK_PACKAGE_DESCRIPTION "Quibrel plays YM chip music: songs of the YM2149 sound chip kept as
register dumps (YM2, YM3, YM3b, YM5, YM6), in LHA archives or unpacked. It
emulates the chip and plays the songs through the sound card, or exports
them.
.
It is three programs:
 - quibrel-player (Quibrel Player), the desktop player to listen with: a
   playlist, the voices' scopes, exports, MPRIS for media keys;
 - quibrel-cli, for a terminal or a script: plays songs with single keys,
   exports to 8-bit or 16-bit WAV, FLAC, Ogg Vorbis, Opus or MP3 (whole
   folders on every core), renders raw PCM, shows a song's details and
   packs songs;
 - quibrel, the classic program: one song at a time from a small window.")

# Debian's split: the programs (every install rule without a component) in
# `quibrel`, the library in `libquibrel0`, its header, link and pkg-config
# file in `libquibrel-dev`, and each plugin in the package named as its
# host's plugins are. Each package's dependencies are computed from its
# binaries; those on libquibrel0 are ours to state (dpkg-shlibdeps finds
# the library in the build tree but knows no package of it).
include(${PROJECT_SOURCE_DIR}/cmake/PackageSplit.cmake)
include(CPack)
