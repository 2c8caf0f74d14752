# A package build talks to the real services: every address it is built with
# must be https, so that sessions, cookies and API keys never cross the
# network in the clear. Loopback addresses (127.x.x.x, localhost, [::1]) may
# stay plain http: they never leave the machine (the demo package talks to
# the stand-in services there).
#
# Runs at configure time when VORN_REQUIRE_HTTPS is ON (the `package`
# preset), and as the tests `service_addresses_*`:
#   cmake -DVORN_REQUIRE_HTTPS=ON -DVORN_API_BASE=... -P CheckServiceAddresses.cmake

set(_vorn_address_settings VORN_API_BASE VORN_VRC_API_BASE VORN_CDN_BASE VORN_SITE_BASE VORN_VRC_TERMS_URL
                           VORN_GUMROAD_AUTHORIZE_URL)

function(vorn_check_service_addresses)
  set(_refused "")
  foreach(_setting IN LISTS _vorn_address_settings)
    set(_address "${${_setting}}")
    if(_address STREQUAL "")
      continue()
    endif()
    string(TOLOWER "${_address}" _lower)
    if(_lower MATCHES "^https://[^/]")
      continue()
    endif()
    if(_lower MATCHES "^http://(127\\.[0-9]+\\.[0-9]+\\.[0-9]+|localhost|\\[::1\\])(:[0-9]+)?(/|$)")
      continue()
    endif()
    list(APPEND _refused "  ${_setting} = ${_address}")
  endforeach()
  if(_refused)
    string(JOIN "\n" _lines ${_refused})
    message(FATAL_ERROR "A package build needs https service addresses (plain http only on loopback):\n${_lines}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE AND VORN_REQUIRE_HTTPS)
  vorn_check_service_addresses()
endif()
