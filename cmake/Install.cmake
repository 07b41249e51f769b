# `cmake --install` (any prefix, DESTDIR honoured) and the Debian package lay the program out as
# a desktop expects. The program finds its data from its own place, <prefix>/bin/batukey ->
# <prefix>/share/batukey/, so both folders are fixed here rather than taken from
# GNUInstallDirs, whose values a distribution may change. The kit and the default key map are
# installed by tools/kitgen, which renders them.
set(BATUKEY_INSTALL_DATA_DIR share/batukey)
set(BATUKEY_DESKTOP_ID org.example.batukey)

install(TARGETS batukey RUNTIME DESTINATION bin)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/lang ${PROJECT_SOURCE_DIR}/doc
        DESTINATION ${BATUKEY_INSTALL_DATA_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${BATUKEY_DESKTOP_ID}.desktop
        DESTINATION share/applications)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/${BATUKEY_DESKTOP_ID}.metainfo.xml
        DESTINATION share/metainfo)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/assets/icons/hicolor DESTINATION share/icons)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/batukey.1 DESTINATION share/man/man1)
install(FILES ${PROJECT_SOURCE_DIR}/desktop/copyright DESTINATION share/doc/batukey)
