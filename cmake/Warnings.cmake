# Warnings are errors for everything the project compiles itself.
function(vorlantis_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Werror)
endfunction()
