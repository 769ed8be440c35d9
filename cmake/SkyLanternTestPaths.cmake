# Passes a test or a benchmark a path of the source or build tree as the macro NAME, relative to
# the folder of its own executable (tests/support/beside_this_program.h turns it back into a
# path): an absolute path would differ from clone to clone, and a compiler cache would then
# compile every file that uses it again in each clone. PATH may be a generator expression such
# as $<TARGET_FILE:skylantern>.
#
#   skylantern_path_for(TARGET NAME PATH)
add_library(skylantern_program_paths INTERFACE)
target_include_directories(skylantern_program_paths INTERFACE ${PROJECT_SOURCE_DIR}/tests/support)

function(skylantern_path_for target name path)
  target_compile_definitions(${target} PRIVATE
    ${name}="$<PATH:RELATIVE_PATH,${path},$<TARGET_FILE_DIR:${target}>>")
  target_link_libraries(${target} PRIVATE skylantern_program_paths)
endfunction()
