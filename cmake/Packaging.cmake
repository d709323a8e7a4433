# Installs the desktop entry, the icon, the AppStream metadata, the help file, the manual
# pages, the changelog and the copyright beside the three programs, and describes the Debian
# package that `cpack -G DEB` builds from them.

set(DRAVLIN_DOC_SUBDIR "share/doc/dravlin")
set(DRAVLIN_PACKAGING_DIR "${PROJECT_BINARY_DIR}/packaging")
set(DRAVLIN_MAINTAINER "Dravlin maintainers <dravlin@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
# The component id of the AppStream metadata, also its file name.
set(DRAVLIN_APPSTREAM_ID "org.dravlin.dravlin")

# The changelog's top entry names this version and gives the release date the metadata
# carries.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/changelog" changelog_lines)
list(GET changelog_lines 0 changelog_top)
if(NOT changelog_top MATCHES "^dravlin \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "packaging/changelog starts with '${changelog_top}', "
                      "not an entry for version ${PROJECT_VERSION}")
endif()
foreach(line IN LISTS changelog_lines)
  if(line MATCHES "^ -- .*  [A-Z][a-z][a-z], ([0-9][0-9]) ([A-Z][a-z][a-z]) ([0-9][0-9][0-9][0-9]) ")
    set(month_names Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec)
    list(FIND month_names "${CMAKE_MATCH_2}" month_index)
    math(EXPR month "${month_index} + 1")
    if(month LESS 10)
      set(month "0${month}")
    endif()
    set(DRAVLIN_RELEASE_DATE "${CMAKE_MATCH_3}-${month}-${CMAKE_MATCH_1}")
    break()
  endif()
endforeach()
if(NOT DRAVLIN_RELEASE_DATE)
  message(FATAL_ERROR "packaging/changelog: no date in its top entry's trailer line")
endif()

# The machine-readable copyright takes the copyright line and the licence text from LICENSE.
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" license)
if(NOT license MATCHES "\nCopyright \\(c\\) ([^\n]+)\n")
  message(FATAL_ERROR "LICENSE has no line 'Copyright (c) YEAR HOLDER'")
endif()
set(DRAVLIN_COPYRIGHT "${CMAKE_MATCH_1}")
string(REGEX REPLACE "^.*\n(Permission )" "\\1" license "${license}")
string(REGEX REPLACE "\n+$" "" license "${license}")
string(REGEX REPLACE "\n\n" "\n.\n" license "${license}")
string(REPLACE "\n" "\n " license "${license}")
set(DRAVLIN_LICENSE_TEXT " ${license}")
configure_file("${PROJECT_SOURCE_DIR}/packaging/copyright.in" "${DRAVLIN_PACKAGING_DIR}/copyright"
               @ONLY)
configure_file("${PROJECT_SOURCE_DIR}/packaging/dravlin.metainfo.xml.in"
               "${DRAVLIN_PACKAGING_DIR}/${DRAVLIN_APPSTREAM_ID}.metainfo.xml" @ONLY)

# Manual pages carry the version; they and the changelog are installed as gzip -9n makes
# them, as Debian asks.
set(man_pages dravlin dravlin-cli)
if(DRAVLIN_PTY)
  list(APPEND man_pages dravlin-modem-sim)
endif()
set(compressed_files)
foreach(page IN LISTS man_pages)
  configure_file("${PROJECT_SOURCE_DIR}/packaging/${page}.1" "${DRAVLIN_PACKAGING_DIR}/${page}.1"
                 @ONLY)
  list(APPEND compressed_files "${DRAVLIN_PACKAGING_DIR}/${page}.1.gz")
endforeach()
configure_file("${PROJECT_SOURCE_DIR}/packaging/changelog" "${DRAVLIN_PACKAGING_DIR}/changelog"
               COPYONLY)
list(APPEND compressed_files "${DRAVLIN_PACKAGING_DIR}/changelog.gz")
foreach(compressed IN LISTS compressed_files)
  string(REGEX REPLACE "\\.gz$" "" plain "${compressed}")
  add_custom_command(OUTPUT "${compressed}" COMMAND gzip -9nc "${plain}" > "${compressed}"
                     DEPENDS "${plain}" VERBATIM)
endforeach()
add_custom_target(dravlin_compressed_docs ALL DEPENDS ${compressed_files})
list(TRANSFORM man_pages APPEND ".1.gz" OUTPUT_VARIABLE man_files)
list(TRANSFORM man_files PREPEND "${DRAVLIN_PACKAGING_DIR}/")

# The technician's guides, Chinese and English, side by side where the help menu finds them
# from the program (../share/doc/dravlin beside its bin folder).
install(FILES "${PROJECT_SOURCE_DIR}/readme.txt" "${PROJECT_SOURCE_DIR}/readme-en.txt"
              "${DRAVLIN_PACKAGING_DIR}/copyright"
              "${DRAVLIN_PACKAGING_DIR}/changelog.gz" DESTINATION "${DRAVLIN_DOC_SUBDIR}")
install(FILES ${man_files} DESTINATION "share/man/man1")
install(FILES "${DRAVLIN_PACKAGING_DIR}/${DRAVLIN_APPSTREAM_ID}.metainfo.xml"
        DESTINATION "share/metainfo")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/dravlin-cli.bash"
        DESTINATION "share/bash-completion/completions" RENAME "dravlin-cli")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/dravlin.svg"
        DESTINATION "share/icons/hicolor/scalable/apps")

# The desktop entry names the program by its full path; the prefix is known only at install
# time (cpack installs under /usr, a plain install under CMAKE_INSTALL_PREFIX or --prefix).
# It sets no working directory: the help finds its guide from the program's own folder, and
# the file dialogs start in the user's home.
# Two entries: the window, and the production-line station (dravlin --station).
foreach(entry dravlin dravlin-station)
  set(desktop_file "${DRAVLIN_PACKAGING_DIR}/${entry}.desktop")
  install(CODE "
    set(DRAVLIN_BIN_DIR \"\${CMAKE_INSTALL_PREFIX}/bin\")
    configure_file(\"${PROJECT_SOURCE_DIR}/packaging/${entry}.desktop.in\"
                   \"${desktop_file}\" @ONLY)
  ")
  install(FILES "${desktop_file}" DESTINATION "share/applications")
endforeach()

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dravlin")
set(CPACK_PACKAGE_VENDOR "Dravlin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the KD-MW806 UHF radio data modem")
set(CPACK_PACKAGE_DESCRIPTION
    "Dravlin finds a KD-MW806 radio modem on a serial port whatever speed and\n\
parity its port runs at, reads and writes its channel, transmit power, air\n\
data rate and serial settings, switches its over-the-air settings feature\n\
on or off and broadcasts a channel or a transmit power to remote modems.\n\
The window is in Simplified Chinese or English, as the system's language or\n\
the --lang option chooses.\n\
.\n\
The package also holds dravlin-cli, the same operations from the command\n\
line for scripts and many modems at once (no display needed), and\n\
dravlin-modem-sim, a simulated modem on a pseudo-terminal.")
set(CPACK_PACKAGE_CONTACT "${DRAVLIN_MAINTAINER}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${DRAVLIN_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "electronics")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
# dpkg-shlibdeps (dpkg-dev) derives the library packages with their versions from the
# binaries; without it the Qt libraries are named by hand.
find_program(DRAVLIN_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(DRAVLIN_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS
      "libqt6widgets6 (>= 6.2), libqt6serialport6 (>= 6.2), libqt6gui6 (>= 6.2), libqt6core6 (>= 6.2)")
endif()
# The captions need a Chinese font; the help menu opens the text file through xdg-open;
# Qt's own texts (box buttons, file dialogs) follow the window's language with Qt's
# translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-wqy-zenhei | fonts-noto-cjk, xdg-utils, qt6-translations-l10n")

include(CPack)
