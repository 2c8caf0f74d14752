# Build-time settings of the app. The defaults point at the local stand-in
# services (see standin/), so a plain build works out of the box; a build for
# the real services sets every one of them on the cmake command line.
set(VORN_API_BASE "http://127.0.0.1:8790" CACHE STRING "Uploader service base address")
set(VORN_VRC_API_BASE "http://127.0.0.1:8791/api/1" CACHE STRING "VRChat API base address (path ends in /api/1)")
set(VORN_CDN_BASE "http://127.0.0.1:8792" CACHE STRING "Thumbnail CDN base address")
set(VORN_SITE_BASE "http://127.0.0.1:8793" CACHE STRING "Base address of the maker's web pages")
set(VORN_VRC_TERMS_URL "http://127.0.0.1:8793/vrchat/terms-of-service" CACHE STRING "VRChat's terms of service page")
set(VORN_GUMROAD_AUTHORIZE_URL "http://127.0.0.1:8793/oauth/authorize" CACHE STRING "Gumroad authorization page")
set(VORN_GUMROAD_CLIENT_ID "standin-gumroad-client" CACHE STRING "Gumroad OAuth client id of the uploader service")
set(VORN_CONTACT_EMAIL "support@vorn.invalid" CACHE STRING "Contact e-mail address sent in the VRChat user agent")
set(VORN_APPLICATION_ID "app.vorn.Uploader" CACHE STRING "Application identifier (reverse-domain name)")
set(VORN_VERSION "${PROJECT_VERSION}" CACHE STRING "Version the app reports")
set(VORN_SCREENSHOT_BASE "${VORN_SITE_BASE}/screenshots" CACHE STRING
    "Where the pictures of packaging/screenshots are published (named in the AppStream metainfo)")

# Time limits of every HTTP request, in seconds. A request fails as a
# transport failure when it has no connection within the connect limit,
# when nothing is received for the idle limit, or when its whole reply has
# not arrived within the total limit (a server that trickles a byte, or an
# informational reply, just inside the idle limit holds it no longer). The
# relay's commands wait for the service to copy a whole stored file before
# it answers, so they get long limits of their own; so does the download of
# the SDK package, a few hundred megabytes.
set(VORN_HTTP_CONNECT_SECONDS 15 CACHE STRING "HTTP: seconds to resolve, connect and finish TLS")
set(VORN_HTTP_IDLE_SECONDS 60 CACHE STRING "HTTP: seconds a reply may stay silent")
set(VORN_HTTP_TOTAL_SECONDS 120 CACHE STRING "HTTP: seconds a request may take from start to the last byte")
set(VORN_RELAY_IDLE_SECONDS 900 CACHE STRING "HTTP: seconds a relay command's reply may stay silent")
set(VORN_RELAY_TOTAL_SECONDS 3600 CACHE STRING "HTTP: seconds a relay command may take in all")
set(VORN_SDK_DOWNLOAD_TOTAL_SECONDS 3600 CACHE STRING "HTTP: seconds the SDK package download may take in all")

# Stand-in ports follow the default addresses above.
set(VORN_STANDIN_API_PORT 8790 CACHE STRING "Stand-in uploader service port")
set(VORN_STANDIN_VRC_PORT 8791 CACHE STRING "Stand-in VRChat API port")
set(VORN_STANDIN_CDN_PORT 8792 CACHE STRING "Stand-in thumbnail CDN port")
set(VORN_STANDIN_SITE_PORT 8793 CACHE STRING "Stand-in web pages port")

# Package builds (the `package` preset) refuse plain-http service addresses
# other than loopback ones (see CheckServiceAddresses.cmake).
option(VORN_REQUIRE_HTTPS "Refuse service addresses that are not https (loopback excepted)" OFF)
include(${CMAKE_CURRENT_LIST_DIR}/CheckServiceAddresses.cmake)
if(VORN_REQUIRE_HTTPS)
  vorn_check_service_addresses()
endif()

set(VORN_GENERATED_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_CURRENT_LIST_DIR}/build_settings.h.in ${VORN_GENERATED_DIR}/vorn/build_settings.h @ONLY)
