# Release builds are hardened as Debian hardens its packages: what
# dpkg-buildflags adds for DEB_BUILD_MAINT_OPTIONS=hardening=+all (stack
# protector, _FORTIFY_SOURCE=2, format checks, read-only relocations and
# immediate binding), and two protections Debian 12's defaults lack: stack
# clash probes and control-flow protection. Every program is position
# independent, as the compiler makes it on Debian anyway.
#
# Debug builds keep their own flags (_FORTIFY_SOURCE needs optimisation), and
# so do sanitizer and fuzzing builds: AddressSanitizer does not work with
# _FORTIFY_SOURCE, and a protector would only stand between a fault and the
# sanitizer that names it.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

set(CMAKE_POSITION_INDEPENDENT_CODE ON)
check_pie_supported()

# Sets compile_out and link_out to the flags the distribution's hardening adds:
# those it gives with every hardening feature on and not with every one off.
# Without dpkg-buildflags (another distribution), the flags Debian 12 gives.
function(tarvinel_distribution_hardening compile_out link_out)
  find_program(TARVINEL_DPKG_BUILDFLAGS dpkg-buildflags)
  if(NOT TARVINEL_DPKG_BUILDFLAGS)
    message(STATUS "dpkg-buildflags not found: release builds take Debian 12's hardening flags")
    set(${compile_out} -D_FORTIFY_SOURCE=2 -fstack-protector-strong -Wformat -Werror=format-security PARENT_SCOPE)
    set(${link_out} -Wl,-z,relro -Wl,-z,now PARENT_SCOPE)
    return()
  endif()
  foreach(kind IN ITEMS CPPFLAGS CXXFLAGS LDFLAGS)
    foreach(features IN ITEMS +all -all)
      execute_process(
        COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=${features}
                ${TARVINEL_DPKG_BUILDFLAGS} --get ${kind}
        WORKING_DIRECTORY ${PROJECT_SOURCE_DIR}
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE
        COMMAND_ERROR_IS_FATAL ANY)
      separate_arguments(flags_${features} UNIX_COMMAND "${flags}")
    endforeach()
    if(flags_-all)
      list(REMOVE_ITEM flags_+all ${flags_-all})
    endif()
    set(hardening_${kind} ${flags_+all})
  endforeach()
  set(${compile_out} ${hardening_CPPFLAGS} ${hardening_CXXFLAGS} PARENT_SCOPE)
  set(${link_out} ${hardening_LDFLAGS} PARENT_SCOPE)
endfunction()

if(NOT TARVINEL_SANITIZE AND NOT TARVINEL_BUILD_FUZZERS)
  tarvinel_distribution_hardening(hardening_compile hardening_link)
  foreach(flag IN ITEMS -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "TARVINEL_HAS${flag}" has_flag)
    check_cxx_compiler_flag(${flag} ${has_flag})
    if(${has_flag})
      list(APPEND hardening_compile ${flag})
    endif()
  endforeach()
  list(JOIN hardening_compile " " shown_compile)
  list(JOIN hardening_link " " shown_link)
  message(STATUS "Release builds hardened with: ${shown_compile} ${shown_link}")
  set(release_configs Release,RelWithDebInfo,MinSizeRel)
  add_compile_options("$<$<CONFIG:${release_configs}>:${hardening_compile}>")
  add_link_options("$<$<CONFIG:${release_configs}>:${hardening_link}>")
endif()
