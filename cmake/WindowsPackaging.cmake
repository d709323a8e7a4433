# Installs beside the two programs everything they load that Windows does not have (the Qt
# libraries and plugins, the compiler's runtime), the guide and the licences, and describes
# the setup program (`cpack -G NSIS`) and the portable archive (`cpack -G ZIP`) made from them.
# windeployqt does the copying in Qt's own Windows installations; a cross build has none, so
# the files are named here, and the Windows test stage checks the list against what the
# programs and plugins import.

# Qt's libraries, taken from its imported targets: the same for a cross build and for any
# Qt installed on Windows.
set(dravlin_qt_libraries Qt6::Core Qt6::Gui Qt6::Widgets Qt6::SerialPort)
foreach(library IN LISTS dravlin_qt_libraries)
  install(FILES "$<TARGET_FILE:${library}>" DESTINATION .)
endforeach()

# Plugins go to the folders Qt looks for them in beside the program: the platform integration
# the window needs to show at all, and the native Windows style (Qt 6.7 renamed its plugin).
install(FILES "$<TARGET_FILE:Qt6::QWindowsIntegrationPlugin>" DESTINATION platforms)
if(TARGET Qt6::QModernWindowsStylePlugin)
  install(FILES "$<TARGET_FILE:Qt6::QModernWindowsStylePlugin>" DESTINATION styles)
elseif(TARGET Qt6::QWindowsVistaStylePlugin)
  install(FILES "$<TARGET_FILE:Qt6::QWindowsVistaStylePlugin>" DESTINATION styles)
else()
  message(FATAL_ERROR "this Qt has no Windows style plugin")
endif()

# The compiler's runtime: MinGW's three libraries, found where the compiler itself finds them;
# Visual C++'s through CMake's module.
if(MINGW)
  foreach(runtime libstdc++-6.dll libgcc_s_seh-1.dll libwinpthread-1.dll)
    execute_process(COMMAND "${CMAKE_CXX_COMPILER}" -print-file-name=${runtime}
                    OUTPUT_VARIABLE runtime_path OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT IS_ABSOLUTE "${runtime_path}" OR NOT EXISTS "${runtime_path}")
      message(FATAL_ERROR "${CMAKE_CXX_COMPILER} does not know where ${runtime} is")
    endif()
    install(FILES "${runtime_path}" DESTINATION .)
  endforeach()
else()
  set(CMAKE_INSTALL_SYSTEM_RUNTIME_DESTINATION .)
  include(InstallRequiredSystemLibraries)
endif()

# The libraries above come with their debug sections (libstdc++ is 23 MB with them), which
# CPACK_STRIP_FILES leaves alone as it strips only installed targets: strip them once they are
# in place.
if(CMAKE_STRIP)
  install(CODE "
    file(GLOB_RECURSE deployed_libraries \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/*.dll\")
    foreach(library IN LISTS deployed_libraries)
      execute_process(COMMAND \"${CMAKE_STRIP}\" --strip-debug \"\${library}\"
                      RESULT_VARIABLE stripped)
      if(NOT stripped EQUAL 0)
        message(FATAL_ERROR \"${CMAKE_STRIP} failed on \${library}\")
      endif()
    endforeach()")
endif()

# The guides (readme.txt in Chinese, readme-en.txt in English) beside the programs, where the
# help item finds them, as UTF-8 with a byte-order mark and CR LF line ends: without the mark
# an older Notepad reads the Chinese guide in the system's code page. The licences as text
# files Windows opens.
file(GLOB dravlin_guides CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/readme*.txt")
string(ASCII 239 187 191 dravlin_utf8_mark)
foreach(guide IN LISTS dravlin_guides)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${guide}")
  file(READ "${guide}" guide_text)
  string(REPLACE "\r\n" "\n" guide_text "${guide_text}")
  string(REPLACE "\n" "\r\n" guide_text "${guide_text}")
  get_filename_component(guide_name "${guide}" NAME)
  file(WRITE "${PROJECT_BINARY_DIR}/packaging/windows/${guide_name}"
       "${dravlin_utf8_mark}${guide_text}")
  install(FILES "${PROJECT_BINARY_DIR}/packaging/windows/${guide_name}" DESTINATION .)
endforeach()
install(FILES "${PROJECT_SOURCE_DIR}/LICENSE" DESTINATION . RENAME LICENSE.txt)
# What the Start menu's console entry runs; beside the programs, it works from the archive too.
install(FILES "${PROJECT_SOURCE_DIR}/packaging/windows/dravlin-console.cmd" DESTINATION .)
install(FILES "${PROJECT_SOURCE_DIR}/packaging/windows/Qt-LICENSE.txt"
              "${PROJECT_SOURCE_DIR}/packaging/windows/Qt-LGPL-3.0.txt"
              "${PROJECT_SOURCE_DIR}/packaging/windows/Qt-GPL-3.0.txt" DESTINATION .)

set(CPACK_GENERATOR "NSIS;ZIP")
set(CPACK_PACKAGE_NAME "dravlin")
set(CPACK_PACKAGE_VENDOR "Dravlin")
set(CPACK_PACKAGE_VERSION "${PROJECT_VERSION}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "configuration tool for the KD-MW806 UHF radio data modem")
set(CPACK_PACKAGE_FILE_NAME "dravlin-${PROJECT_VERSION}-win64")
set(CPACK_PACKAGE_INSTALL_DIRECTORY "Dravlin")
# The licence page shows Dravlin's licence and Qt's, whose libraries the setup installs.
set(dravlin_setup_licence "${PROJECT_BINARY_DIR}/packaging/windows/LICENSE-setup.txt")
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" dravlin_licence_text)
file(READ "${PROJECT_SOURCE_DIR}/packaging/windows/Qt-LICENSE.txt" dravlin_qt_licence_text)
file(WRITE "${dravlin_setup_licence}"
     "${dravlin_licence_text}\n\n${dravlin_qt_licence_text}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/LICENSE"
             "${PROJECT_SOURCE_DIR}/packaging/windows/Qt-LICENSE.txt")
set(CPACK_RESOURCE_FILE_LICENSE "${dravlin_setup_licence}")
set(CPACK_STRIP_FILES ON)
# The setup program's own name says what it is; the archive keeps the plain name.
set(CPACK_PROJECT_CONFIG_FILE "${PROJECT_BINARY_DIR}/packaging/CPackWindows.cmake")
file(WRITE "${CPACK_PROJECT_CONFIG_FILE}"
     "if(CPACK_GENERATOR STREQUAL \"NSIS\")\n"
     "  set(CPACK_PACKAGE_FILE_NAME \"dravlin-${PROJECT_VERSION}-win64-setup\")\n"
     "endif()\n")

# Also the Start-menu folder's name.
set(CPACK_NSIS_PACKAGE_NAME "Dravlin")
set(CPACK_NSIS_DISPLAY_NAME "Dravlin ${PROJECT_VERSION}")
set(CPACK_NSIS_INSTALL_ROOT "$PROGRAMFILES64")
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY "Dravlin")
set(CPACK_NSIS_EXECUTABLES_DIRECTORY ".")
set(CPACK_NSIS_INSTALLED_ICON_NAME "dravlin.exe")
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# The programs' icon on the setup program and the uninstaller; no NSIS line at the pages' foot.
set(CPACK_NSIS_MUI_ICON "${PROJECT_SOURCE_DIR}/packaging/windows/dravlin.ico")
set(CPACK_NSIS_MUI_UNIICON "${PROJECT_SOURCE_DIR}/packaging/windows/dravlin.ico")
# The Apps entry's size, folder and silent removal, and its flags as numbers, which is how
# Windows reads them. CPack's uninstaller removes Software\Dravlin\Dravlin; the vendor key
# above it goes too once it is empty. (Uninstall.exe /S returns at once: NSIS copies the
# uninstaller to a temporary folder and runs it from there.)
set(dravlin_apps_key "Software\\\\Microsoft\\\\Windows\\\\CurrentVersion\\\\Uninstall\\\\Dravlin")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS
    "!include FileFunc.nsh
  \\\${GetSize} '$INSTDIR' '/S=0K' $0 $1 $2
  WriteRegDWORD SHCTX '${dravlin_apps_key}' 'EstimatedSize' $0
  WriteRegStr SHCTX '${dravlin_apps_key}' 'InstallLocation' '$INSTDIR'
  WriteRegStr SHCTX '${dravlin_apps_key}' 'QuietUninstallString' '$\\\\\\\"$INSTDIR\\\\Uninstall.exe$\\\\\\\" /S'
  WriteRegDWORD SHCTX '${dravlin_apps_key}' 'NoModify' 1
  WriteRegDWORD SHCTX '${dravlin_apps_key}' 'NoRepair' 1")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS
    "DeleteRegKey SHCTX 'Software\\\\Dravlin\\\\Dravlin'
  DeleteRegKey /ifempty SHCTX 'Software\\\\Dravlin'")
# A 64-bit setup program, like the programs it installs. (CPack's own branding setting always
# asks for a trim that makensis has only on Windows.)
set(CPACK_NSIS_DEFINES "Target amd64-unicode\nBrandingText \\\" \\\"")
# Start-menu entries: the window, and a console (dravlin-console.cmd) whose PATH finds
# dravlin-cli and which works in the user's Documents: NSIS gives a shortcut the start folder
# of the install, as the installing user, where a standard user cannot write. (CPack writes
# these values into its configuration file unescaped, hence the escaped quotes.)
set(CPACK_PACKAGE_EXECUTABLES "dravlin;Dravlin")
set(CPACK_NSIS_CREATE_ICONS_EXTRA
    "CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Dravlin command line.lnk' '$SYSDIR\\\\cmd.exe' '/K \\\"$INSTDIR\\\\dravlin-console.cmd\\\"' '$INSTDIR\\\\dravlin.exe'
     CreateShortCut '$SMPROGRAMS\\\\$STARTMENU_FOLDER\\\\Dravlin production line.lnk' '$INSTDIR\\\\dravlin.exe' '--station'")
set(CPACK_NSIS_DELETE_ICONS_EXTRA
    "Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Dravlin command line.lnk'
     Delete '$SMPROGRAMS\\\\$MUI_TEMP\\\\Dravlin production line.lnk'")

include(CPack)
