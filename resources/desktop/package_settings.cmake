# Read by cpack before it builds a package: the fields that come from the
# release settings, so that they can be given at configure time or to cpack.
if(CPACK_ORVANE_SUPPORT_EMAIL)
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Orvane developers <${CPACK_ORVANE_SUPPORT_EMAIL}>")
else()
  set(CPACK_DEBIAN_PACKAGE_MAINTAINER "The Orvane developers")
endif()
if(CPACK_ORVANE_HOMEPAGE_URL)
  set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${CPACK_ORVANE_HOMEPAGE_URL}")
endif()
