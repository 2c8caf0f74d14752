# The distribution's hardening of compiled code, as dpkg-buildflags gives it
# for Debian packages (with hardening=+all): fortified libc calls, a stack
# protector, format-string checks, read-only relocations bound at start
# (full RELRO with bind-now), and position-independent programs.
#
# The "package" preset (build/package) turns it on for the tree that cpack
# packages and releases are built from. Other trees go without unless they
# ask for it: _FORTIFY_SOURCE needs optimisation, the sanitizer build brings
# its own checks, and the flags change every object, so switching a
# developer's tree over recompiles all of it.
option(VORN_HARDEN "Build with the distribution's hardening flags (optimised builds)" OFF)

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
