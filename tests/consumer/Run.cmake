# cmake -DBUILD=... -DSOURCE=... -DWORK=... -DCXX=... [-DOTHER_CXX=...] [-DFLAGS=...]
#       [-DWARNINGS=...] -P Run.cmake
# Installs the build into WORK/prefix, then builds the consumer twice against
# it, once through find_package and once through pkg-config, and runs both.
# Both builds take WARNINGS; so does a file that includes every installed
# header, compiled by CXX and by OTHER_CXX when given.
function(run)
  execute_process(COMMAND ${ARGN} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
  if(NOT rc EQUAL 0)
    list(JOIN ARGN " " cmd)
    message(FATAL_ERROR "${cmd} failed (${rc}):\n${out}")
  endif()
  message(STATUS "${out}")
endfunction()

set(prefix ${WORK}/prefix)
file(REMOVE_RECURSE ${WORK})
run(${CMAKE_COMMAND} --install ${BUILD} --prefix ${prefix})

# The package's headers as the consumer's own, not as system headers, whose
# warnings compilers keep quiet.
run(${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/cmake -DCMAKE_PREFIX_PATH=${prefix}
    -DCMAKE_CXX_COMPILER=${CXX} -DCMAKE_BUILD_TYPE=Release "-DCMAKE_CXX_FLAGS=${FLAGS} ${WARNINGS}"
    -DCMAKE_NO_SYSTEM_FROM_IMPORTED=ON)
run(${CMAKE_COMMAND} --build ${WORK}/cmake)
run(${WORK}/cmake/consumer)

# A component the package does not have is refused when it is configured.
execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${WORK}/unknown -DCMAKE_PREFIX_PATH=${prefix}
                "-DIMGENV_COMPONENTS=block;sound" RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(rc EQUAL 0 OR NOT out MATCHES "sound")
  message(FATAL_ERROR "find_package(imgenv COMPONENTS block sound) was not refused:\n${out}")
endif()

find_program(PKG_CONFIG pkg-config REQUIRED)
set(ENV{PKG_CONFIG_PATH} ${prefix}/lib/pkgconfig)
foreach(libdir lib64 lib/x86_64-linux-gnu)
  if(EXISTS ${prefix}/${libdir}/pkgconfig)
    set(ENV{PKG_CONFIG_PATH} ${prefix}/${libdir}/pkgconfig)
  endif()
endforeach()
execute_process(COMMAND ${PKG_CONFIG} --cflags --libs imgenv-block-plot
                OUTPUT_VARIABLE flags RESULT_VARIABLE rc OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "pkg-config does not know imgenv-block-plot")
endif()
separate_arguments(flags UNIX_COMMAND "${FLAGS} ${WARNINGS} ${flags}")
run(${CXX} ${SOURCE}/consumer.cpp -o ${WORK}/consumer-pc ${flags})
run(${WORK}/consumer-pc)

# Every installed header in one file.
file(GLOB_RECURSE headers RELATIVE ${prefix}/include ${prefix}/include/*.h)
if(NOT headers)
  message(FATAL_ERROR "no header installed in ${prefix}/include")
endif()
set(all "")
foreach(h ${headers})
  string(APPEND all "#include \"${h}\"\n")
endforeach()
file(WRITE ${WORK}/headers.cpp "${all}int main() {}\n")
execute_process(COMMAND ${PKG_CONFIG} --cflags imgenv-block-plot
                OUTPUT_VARIABLE cflags OUTPUT_STRIP_TRAILING_WHITESPACE)
separate_arguments(cflags UNIX_COMMAND "${WARNINGS} ${cflags}")
foreach(cxx ${CXX} ${OTHER_CXX})
  run(${cxx} -fsyntax-only ${cflags} ${WORK}/headers.cpp)
endforeach()
file(REMOVE_RECURSE ${WORK})
