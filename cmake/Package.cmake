# The Debian package: `cpack -G DEB` from the build folder packs what cmake/Install.cmake lays
# out under /usr. Its dependencies are computed from the executable's shared libraries by
# dpkg-shlibdeps (package dpkg-dev), so they follow whatever the build linked.
set(CPACK_PACKAGE_NAME batukey)
set(CPACK_PACKAGE_VENDOR "Batukey developers")
set(CPACK_PACKAGE_CONTACT "Batukey developers <audio@batukey.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "play drum sounds on the computer keyboard")
set(CPACK_PACKAGE_DESCRIPTION
    "Batukey turns the computer keyboard into drum pads. Each key is bound to a sound file; while the main window has the focus, a bound key plays its sound at once, sounds of different keys overlap and an animated drummer plays along. An electronic drum kit bound to keys around the home row plays from the first start. The key map and settings are kept in ~/.config/batukey/.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://batukey.example.org/)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Help pages, the About box's links and the recordings folder open through xdg-open; Qt's own
# dialogs (the file chooser) speak the program's Portuguese and Spanish with Qt's translations.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "xdg-utils, qt6-translations-l10n")
include(CPack)
