# Installs the ZPL renderer of the output check into TARGET with `npm ci`
# from the committed package.json and package-lock.json. Without npm there is
# nothing to install: the check itself then skips with a message. A failed
# install fails, so the check is never skipped by accident.
if(NOT NPM)
  message(STATUS "npm is not installed: the rendered ZPL check will be skipped (scripts/setup.sh installs nodejs and npm)")
  return()
endif()
file(MAKE_DIRECTORY ${TARGET})
foreach(f package.json package-lock.json render.cjs)
  configure_file(${SOURCE}/${f} ${TARGET}/${f} COPYONLY)
endforeach()
# An install of the same lock file is kept.
file(SHA256 ${TARGET}/package-lock.json lock)
if(EXISTS ${TARGET}/node_modules/.tarnok-lock)
  file(READ ${TARGET}/node_modules/.tarnok-lock installed)
  if(installed STREQUAL lock AND EXISTS ${TARGET}/node_modules/zpl-renderer-js/package.json)
    return()
  endif()
endif()
execute_process(COMMAND ${NPM} ci --no-audit --no-fund
  WORKING_DIRECTORY ${TARGET} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "npm ci of the ZPL renderer failed (${rc})")
endif()
file(WRITE ${TARGET}/node_modules/.tarnok-lock ${lock})
