# Packages, made by CPack from what `cmake --install` installs.
#   Debian: cpack --preset deb   (after configuring and building the preset "package"),
#           or bash scripts/package-deb.sh, which does all three.
set(CPACK_PACKAGE_NAME ruk)
set(CPACK_PACKAGE_VENDOR "The Ruk developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "compare the game logs of CK and NK players, game by game")
# Debian's tools want the lines of the long description within 80 columns.
set(CPACK_PACKAGE_DESCRIPTION
    "Ruk compares the logs that the players of a two-player card game, whose
roles are CK and NK, wrote for the same match. It rebuilds every game of
every log as one compact line of move codes and shows one block per game:
the cards dealt and the role that moved first, then that game's move line
from each log, line under line. The window ruk shows the report as editable
text and saves it; the command ruk-report writes the same report for
scripts.")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_STRIP_FILES ON)

set(RUK_PACKAGE_MAINTAINER "The Ruk developers <ruk@example.org>"
    CACHE STRING "Maintainer named in the Debian package")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT) # ruk_<version>_<architecture>.deb
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${RUK_PACKAGE_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_RELEASE "")
# The libraries' own packages (Qt 6 with its Core5Compat module, the C++ runtime), as
# dpkg-shlibdeps finds them. Scintilla is linked in statically.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Windows: the programs, README.txt (data/windows-readme.txt), LICENSE.txt and Scintilla's licence
# side by side in one zip, ruk-VERSION-win64.zip (cmake --workflow --preset win64-zip, which builds
# the preset "windows-release" first). The texts have Windows' line ends.
if(WIN32)
  set(_texts ${PROJECT_BINARY_DIR}/zip-texts)
  set(_text_files ${_texts}/README.txt ${_texts}/LICENSE.txt ${_texts}/Scintilla-License.txt)
  file(MAKE_DIRECTORY ${_texts})
  add_custom_command(OUTPUT ${_text_files}
    COMMAND ${CMAKE_COMMAND} -DREADME=${PROJECT_SOURCE_DIR}/data/windows-readme.txt
            -DLICENSE=${PROJECT_SOURCE_DIR}/LICENSE
            -DSCINTILLA_LICENSE=${RUK_SCINTILLA_DIR}/License.txt -DOUT=${_texts}
            -P ${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake
    DEPENDS ${PROJECT_SOURCE_DIR}/data/windows-readme.txt ${PROJECT_SOURCE_DIR}/LICENSE
            ${RUK_SCINTILLA_DIR}/License.txt ${PROJECT_SOURCE_DIR}/cmake/windows_texts.cmake
    VERBATIM)
  add_custom_target(windows_texts ALL DEPENDS ${_text_files})
  install(FILES ${_text_files} DESTINATION .)
  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME "ruk-${PROJECT_VERSION}-win64")
endif()

include(CPack)
