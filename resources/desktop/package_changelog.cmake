# Run by cpack while it lays the package out: the Debian changelog, which
# names the maintainer, goes to the package's documentation folder.
set(root "$ENV{DESTDIR}${CPACK_PACKAGING_INSTALL_PREFIX}")
execute_process(COMMAND date -u -R -d "${CPACK_ORVANE_RELEASE_DATE} 12:00"
  OUTPUT_VARIABLE DATE OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "no date from the release date '${CPACK_ORVANE_RELEASE_DATE}'")
endif()
set(VERSION "${CPACK_PACKAGE_VERSION}")
set(MAINTAINER "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
configure_file("${CPACK_ORVANE_CHANGELOG}" "${CPACK_TOPLEVEL_DIRECTORY}/changelog" @ONLY)
file(MAKE_DIRECTORY "${root}/share/doc/orvane")
execute_process(COMMAND gzip -9 -n -c "${CPACK_TOPLEVEL_DIRECTORY}/changelog"
  OUTPUT_FILE "${root}/share/doc/orvane/changelog.gz" RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "could not compress the changelog")
endif()
