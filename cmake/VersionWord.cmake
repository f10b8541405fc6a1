# The logon's version word keeps four bits of each of the four version components,
# so a component above 15 would reach the server as another version. Refuses such a
# version at configure time.
#
# Included: checks the project's version. As a script: checks -DVERSION=a.b.c.d
#   cmake -DVERSION=4.0.0.0 -P cmake/VersionWord.cmake
function(varenta_check_version_word version)
  if(NOT version MATCHES "^[0-9]+\\.[0-9]+\\.[0-9]+\\.[0-9]+$")
    message(FATAL_ERROR "Version \"${version}\": four numbers a.b.c.d are needed for the version word")
  endif()
  string(REPLACE "." ";" components "${version}")
  foreach(component IN LISTS components)
    if(component GREATER 15)
      message(FATAL_ERROR "Version ${version}: the component ${component} is above 15; the version word packs "
                          "each component into four bits, so every component must be 0 to 15")
    endif()
  endforeach()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  varenta_check_version_word("${VERSION}")
else()
  varenta_check_version_word("${PROJECT_VERSION}")
endif()
