# Installation and the Debian package. The version comes from the project() call and nowhere else.

include(GNUInstallDirs)

install(TARGETS askcards askcards-noquit RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# One page covers both programs; the second name is a link to it. The pages are gzipped, as
# Debian ships them, which man reads as it reads plain ones.
set(ASKCARDS_MAN_DIR ${PROJECT_BINARY_DIR}/doc)
configure_file(${PROJECT_SOURCE_DIR}/doc/askcards.6.in ${ASKCARDS_MAN_DIR}/askcards.6 @ONLY)
# -n leaves the time out of the header, so the same page always gives the same bytes.
find_program(ASKCARDS_GZIP gzip REQUIRED)
execute_process(COMMAND ${ASKCARDS_GZIP} -9 -n -c INPUT_FILE ${ASKCARDS_MAN_DIR}/askcards.6
                OUTPUT_FILE ${ASKCARDS_MAN_DIR}/askcards.6.gz COMMAND_ERROR_IS_FATAL ANY)
file(CREATE_LINK askcards.6.gz ${ASKCARDS_MAN_DIR}/askcards-noquit.6.gz SYMBOLIC)
install(FILES ${ASKCARDS_MAN_DIR}/askcards.6.gz ${ASKCARDS_MAN_DIR}/askcards-noquit.6.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)

install(FILES ${PROJECT_SOURCE_DIR}/README.md ${PROJECT_SOURCE_DIR}/LICENSE
        DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Windows programs go out as a plain archive; the Debian package is for the machine that builds it.
if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB)
endif()
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VENDOR "askcards developers")
set(CPACK_PACKAGE_CONTACT "askcards developers")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY ${PROJECT_DESCRIPTION})
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_RESOURCE_FILE_README ${PROJECT_SOURCE_DIR}/README.md)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "askcards developers")
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The long description; CPack puts the summary above it and indents it as the control file wants.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Each side asks the other for a rank it holds, takes every card of that rank
the other hand gives up or else draws from the deck, and lays down books of
four; the side with more books when a hand runs out wins. The package holds
two programs: askcards, which can be quit by typing X at the question, and
askcards-noquit, which has no quit command.")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)

include(CPack)
