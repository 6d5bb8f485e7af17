# Run by `cmake --install`: writes the desktop entry with the executable's installed path
# (so --prefix holds) and, when installing into the live system (no DESTDIR), refreshes the
# file-type and desktop-entry caches.
set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
set(QUELLARO_EXECUTABLE "${CMAKE_INSTALL_PREFIX}/bin/${QUELLARO_PRODUCT_NAME}")
configure_file("${QUELLARO_ENTRY_TEMPLATE}" "${root}/share/applications/com.tesklab.QuellaroProMac.desktop" @ONLY)
message(STATUS "Installing: ${root}/share/applications/com.tesklab.QuellaroProMac.desktop")
if("$ENV{DESTDIR}" STREQUAL "")
    find_program(update_mime update-mime-database)
    find_program(update_desktop update-desktop-database)
    if(update_mime)
        execute_process(COMMAND "${update_mime}" "${root}/share/mime")
    endif()
    if(update_desktop)
        execute_process(COMMAND "${update_desktop}" "${root}/share/applications")
    endif()
endif()
