# quorvane_public_headers(target path...)
# Gives `target` its public headers, named from the repository root as every source
# spells them ("app/settings.h"): each path, a header or a folder of them, is linked
# at the same place in a folder of the target's own in the build tree, and that
# folder is all the target exports. What links the target reaches those headers and
# no others; a header of a target that is not linked is not found.
function(quorvane_public_headers target)
  set(folder ${PROJECT_BINARY_DIR}/include/${target})
  foreach(path IN LISTS ARGN)
    get_filename_component(parent ${folder}/${path} DIRECTORY)
    file(MAKE_DIRECTORY ${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${folder}/${path} SYMBOLIC)
  endforeach()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${folder})
  else()
    target_include_directories(${target} PUBLIC ${folder})
  endif()
endfunction()
