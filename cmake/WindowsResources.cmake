# The Windows programs' resources: the icon Explorer, the taskbar and the Apps list show, the
# version information Explorer's Details tab reads, and a manifest (per-monitor DPI awareness
# as Qt expects, common controls 6, the supported Windows versions).
enable_language(RC)
file(STRINGS "${PROJECT_SOURCE_DIR}/LICENSE" dravlin_copyright REGEX "^Copyright ")
set(DRAVLIN_ICON_FILE "${PROJECT_SOURCE_DIR}/packaging/windows/dravlin.ico")
set(DRAVLIN_MANIFEST_FILE "${PROJECT_SOURCE_DIR}/cmake/windows/program.manifest")

# dravlin_windows_resources(TARGET DESCRIPTION): gives TARGET the resources, DESCRIPTION as its
# FileDescription.
function(dravlin_windows_resources target description)
  set(DRAVLIN_PROGRAM "${target}")
  set(DRAVLIN_FILE_DESCRIPTION "${description}")
  set(DRAVLIN_COPYRIGHT "${dravlin_copyright}")
  set(resource_file "${PROJECT_BINARY_DIR}/generated/${target}.rc")
  configure_file("${PROJECT_SOURCE_DIR}/cmake/windows/program.rc.in" "${resource_file}" @ONLY)
  target_sources(${target} PRIVATE "${resource_file}")
  set_property(SOURCE "${resource_file}" APPEND PROPERTY OBJECT_DEPENDS
               "${DRAVLIN_ICON_FILE}" "${DRAVLIN_MANIFEST_FILE}")
  # Visual C++'s linker would add a manifest of its own beside this one.
  if(MSVC)
    target_link_options(${target} PRIVATE /MANIFEST:NO)
  endif()
endfunction()
