# Each layer's headers are reached through an include folder of the build tree that holds only
# what that layer lets others use (links to the sources, at their paths in the source tree), so
# a target sees the headers of the targets it links and nothing else: an include of a layer the
# target may not use is refused by the compiler.
#
#   skylantern_headers(TARGET PUBLIC|PRIVATE|INTERFACE PATH...)
#
# PATH is a folder or a header, relative to the source tree, as the includes name it.
function(skylantern_headers target visibility)
  set(root ${PROJECT_BINARY_DIR}/include/${target}/${visibility})
  file(REMOVE_RECURSE ${root})
  foreach(path IN LISTS ARGN)
    cmake_path(GET path PARENT_PATH parent)
    file(MAKE_DIRECTORY ${root}/${parent})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)
  endforeach()
  target_include_directories(${target} ${visibility} ${root})
endfunction()
