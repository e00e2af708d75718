# The Debian package: everything the install rules put under the prefix, with
# its run-time dependencies computed from the programs by dpkg-shlibdeps.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${TARVINEL_PACKAGE_NAME})
set(CPACK_PACKAGE_VENDOR "The Tarvinel developers")
set(CPACK_PACKAGE_CONTACT "${TARVINEL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "turn any file into a mail-safe text and back")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Tarvinel turns any file into a plain text file (.trv) that passes unharmed
through mail, chat and copy-paste, and turns that text back into exactly the
bytes that were encoded. Method 2.0 writes 13 bytes as 16 printable ASCII
characters; method 1.2 writes 7 bytes as 8 characters.

The package holds the desktop window (tarvinel, in Spanish) and the command
line program tarvinel-cli for scripts and pipes.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${TARVINEL_HOMEPAGE}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# libcrypto, which the programs load by dlopen when a run first hashes (the
# checksum line), and which dpkg-shlibdeps therefore cannot see. The CLI
# and the window run without it until they are asked to hash.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3 (>= 3.0.0)")
# What Qt loads at run time, which dpkg-shlibdeps cannot see in the programs:
# the SVG plugins that draw the window's icon, and Qt's Spanish catalogues
# for its own texts (file dialogs, message box buttons). Without them the
# window still works, with a plain icon and Qt's texts in English.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "libqt6svg6, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
