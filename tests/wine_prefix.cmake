# Makes or removes the Wine prefix in which the wine-labelled tests run.
#   cmake -DWINE=<wine> -DWINESERVER=<wineserver> -DPREFIX=<folder> -DACTION=make|remove
#         -P wine_prefix.cmake
#
# make: ends a Wine server left in PREFIX by an interrupted run, makes the prefix anew,
# starts its server so that it outlives each test by some seconds (one server for the
# whole run instead of one start per test), initialises the prefix and checks that its
# command interpreter runs. remove: ends the server and removes the prefix.
#
# Every Wine program here has its standard streams on a log file, not on the pipes of
# the test driver: the server it may start keeps them open long after it has ended.
cmake_minimum_required(VERSION 3.25)

foreach(setting WINE WINESERVER PREFIX ACTION)
  if(NOT DEFINED ${setting})
    message(FATAL_ERROR "wine_prefix.cmake needs -D${setting}=...")
  endif()
endforeach()

set(ENV{WINEPREFIX} ${PREFIX})
set(ENV{WINEDEBUG} -all)
# No offer to install the .NET or HTML engines into the new prefix.
set(ENV{WINEDLLOVERRIDES} "mscoree,mshtml=")
set(log ${PREFIX}.log)

function(run_logged result)
  execute_process(COMMAND ${ARGN}
    INPUT_FILE /dev/null OUTPUT_FILE ${log} ERROR_FILE ${log}
    RESULT_VARIABLE status)
  set(${result} ${status} PARENT_SCOPE)
endfunction()

function(fail_with_log what)
  file(READ ${log} text)
  message(FATAL_ERROR "${what}\n${text}")
endfunction()

function(end_server)
  if(EXISTS ${PREFIX})
    run_logged(ignored ${WINESERVER} -k)
    run_logged(ignored ${WINESERVER} -w)
  endif()
endfunction()

if(ACTION STREQUAL "make")
  end_server()
  file(REMOVE_RECURSE ${PREFIX})
  file(MAKE_DIRECTORY ${PREFIX})
  run_logged(status ${WINESERVER} -p30)
  if(NOT status EQUAL 0)
    fail_with_log("cannot start the Wine server in ${PREFIX}")
  endif()
  run_logged(status ${WINE} wineboot -i)
  if(NOT status EQUAL 0)
    fail_with_log("cannot initialise the Wine prefix ${PREFIX}")
  endif()
  run_logged(status ${WINE} cmd /c echo ready)
  file(READ ${log} said)
  if(NOT status EQUAL 0 OR NOT said MATCHES "ready")
    fail_with_log("the command interpreter does not run in ${PREFIX}")
  endif()
elseif(ACTION STREQUAL "remove")
  end_server()
  file(REMOVE_RECURSE ${PREFIX})
  file(REMOVE ${log})
else()
  message(FATAL_ERROR "ACTION is make or remove, not ${ACTION}")
endif()
