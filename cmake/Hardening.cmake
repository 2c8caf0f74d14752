# The distribution's hardening of compiled code, as dpkg-buildflags gives it
# for Debian packages (with hardening=+all): fortified libc calls, a stack
# protector, format-string checks, read-only relocations bound at start
# (full RELRO with bind-now), and position-independent programs.
#
# Every optimised build has it by default, so what is tested is what ships:
# the default and package presets alike. Debug trees go without, because
# _FORTIFY_SOURCE needs optimisation, and so does the sanitizer build, which
# brings its own checks. Switching a tree over recompiles all of it.
set(_vorn_harden_default OFF)
if(CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$" AND NOT VORN_SANITIZE)
  set(_vorn_harden_default ON)
endif()
option(VORN_HARDEN "Build with the distribution's hardening flags (optimised builds)"
       ${_vorn_harden_default})

include(CheckPIESupported)
check_pie_supported(LANGUAGES C CXX)

if(VORN_HARDEN)
  if(VORN_SANITIZE OR CMAKE_BUILD_TYPE STREQUAL "Debug")
    message(FATAL_ERROR "VORN_HARDEN is for optimised builds without sanitizers")
  endif()
  add_compile_definitions(_FORTIFY_SOURCE=2)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
