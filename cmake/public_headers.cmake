# quorvane_public_headers(target header...)
# Gives `target` its public headers, named from the repository root as every source
# spells them ("app/settings.h"): they are linked into a folder of the target's own
# in the build tree, and that folder is all the target exports, so what links it
# reaches those headers and no others.
function(quorvane_public_headers target)
  set(folder ${PROJECT_BINARY_DIR}/include/${target})
  foreach(header IN LISTS ARGN)
    get_filename_component(parent ${folder}/${header} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${header} ${folder}/${header} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()
