# The usual hardening of a distribution's programs, for the Linux build that
# becomes the Debian package. Left out where it would fight the sanitizers,
# and fortification only where the optimiser runs, which it needs.
if(NOT WIN32 AND NOT VORLANTIS_SANITIZE AND NOT VORLANTIS_FUZZ)
  add_compile_options(-fstack-protector-strong $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  add_link_options(-Wl,-z,relro -Wl,-z,now)
endif()
