# Installs the desktop entry, the icon, the help file and the command line's manual page
# beside the three programs, and describes the Debian package that `cpack -G DEB` builds
# from them.

set(DRAVLIN_DOC_SUBDIR "share/doc/dravlin")

install(FILES "${PROJECT_SOURCE_DIR}/readme.txt" DESTINATION "${DRAVLIN_DOC_SUBDIR}")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/dravlin-cli.1" DESTINATION "share/man/man1")
install(FILES "${PROJECT_SOURCE_DIR}/packaging/dravlin.svg"
        DESTINATION "share/icons/hicolor/scalable/apps")

# The help button opens readme.txt in the current directory, so the desktop entry starts
# the program in the help file's directory; the prefix is known only at install time
# (cpack installs under /usr, a plain install under CMAKE_INSTALL_PREFIX or --prefix).
set(DRAVLIN_DESKTOP_FILE "${PROJECT_BINARY_DIR}/packaging/dravlin.desktop")
install(CODE "
  set(DRAVLIN_BIN_DIR \"\${CMAKE_INSTALL_PREFIX}/bin\")
  set(DRAVLIN_DOC_DIR \"\${CMAKE_INSTALL_PREFIX}/${DRAVLIN_DOC_SUBDIR}\")
  configure_file(\"${PROJECT_SOURCE_DIR}/packaging/dravlin.desktop.in\"
                 \"${DRAVLIN_DESKTOP_FILE}\" @ONLY)
")
install(FILES "${DRAVLIN_DESKTOP_FILE}" DESTINATION "share/applications")

set(DRAVLIN_MAINTAINER "Dravlin maintainers <dravlin@example.org>"
    CACHE STRING "Maintainer named in the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "dravlin")
set(CPACK_PACKAGE_VENDOR "Dravlin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the KD-MW806 UHF radio data modem")
set(CPACK_PACKAGE_DESCRIPTION
    "Dravlin finds a KD-MW806 radio modem on a serial port whatever speed and parity\n\
its port runs at, reads and writes its channel, transmit power, air data rate and serial\n\
settings, switches its over-the-air settings feature on or off and broadcasts a channel\n\
or a transmit power to remote modems. The window is in Simplified Chinese or English,\n\
as the system's language or the --lang option chooses.\n\
.\n\
The package also holds dravlin-cli, the same operations from the command line for\n\
scripts and many modems at once (no display needed), and dravlin-modem-sim, a simulated\n\
modem on a pseudo-terminal.")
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
