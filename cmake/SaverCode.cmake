# Code that goes into vorlantis.scr. It throws and catches nothing, so on
# Windows it is built without exceptions, and with the standard library's
# assertions, which also build the few string and vector functions it uses
# into the code itself; program/windows/saver_runtime.cpp supplies the rest,
# and the static C++ runtime library adds nothing to the program.
function(vorlantis_saver_code target)
  if(WIN32)
    target_compile_options(${target} PRIVATE -fno-exceptions -D_GLIBCXX_ASSERTIONS)
  endif()
endfunction()
