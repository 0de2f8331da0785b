# Warnings are errors for everything the project compiles itself.
function(vorlantis_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
  # GCC before 12.3 sees an overlap in std::string's own inline copy when a
  # short literal is assigned or joined in C++20 (GCC bug 105329), a false
  # alarm in the library, not in our code.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 12.3)
    target_compile_options(${target} PRIVATE -Wno-restrict)
  endif()
endfunction()
