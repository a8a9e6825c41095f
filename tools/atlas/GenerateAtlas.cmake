# Generates the world atlas when one of its inputs changed since the last run: the npm
# lock file, the generator's sources, the zone-rule and place code it links, and the
# version of the system's tz database.
cmake_minimum_required(VERSION 3.25)
set(tool_dir ${PROJECT_DIR}/tools/atlas)

file(GLOB inputs ${tool_dir}/*
     ${PROJECT_DIR}/atlas/RuleKey.* ${PROJECT_DIR}/atlas/places/* ${PROJECT_DIR}/atlas/tz/*)
list(SORT inputs)
set(fingerprint "")
foreach(f ${inputs})
  file(SHA256 ${f} h)
  file(RELATIVE_PATH rel ${PROJECT_DIR} ${f})
  string(APPEND fingerprint "${rel} ${h}\n")
endforeach()
set(tzdata /usr/share/zoneinfo/tzdata.zi)
if(EXISTS ${tzdata})
  file(STRINGS ${tzdata} tzversion LIMIT_COUNT 1)
  string(APPEND fingerprint "tzdata ${tzversion}\n")
endif()

set(stamp ${WORK_DIR}/atlas.stamp)
if(EXISTS ${stamp} AND EXISTS ${ATLAS_DIR}/countries.idx AND EXISTS ${DOWNLOAD_DIR}/countries.idx)
  file(READ ${stamp} old)
  if(old STREQUAL fingerprint)
    return()
  endif()
endif()
file(REMOVE ${stamp})

# The npm packages, installed exactly as the lock file says (their install scripts are not run).
set(npm_dir ${WORK_DIR}/npm)
file(MAKE_DIRECTORY ${npm_dir})
file(SHA256 ${tool_dir}/package-lock.json lock_hash)
set(installed_hash "")
if(EXISTS ${npm_dir}/installed.lock.sha256 AND EXISTS ${npm_dir}/node_modules)
  file(READ ${npm_dir}/installed.lock.sha256 installed_hash)
endif()
if(NOT installed_hash STREQUAL lock_hash)
  message(STATUS "World atlas: npm ci")
  file(COPY ${tool_dir}/package.json ${tool_dir}/package-lock.json DESTINATION ${npm_dir})
  execute_process(COMMAND ${NPM} ci --no-audit --no-fund --ignore-scripts --loglevel=error
                  WORKING_DIRECTORY ${npm_dir} RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "World atlas: npm ci failed (${rc})")
  endif()
  file(WRITE ${npm_dir}/installed.lock.sha256 "${lock_hash}")
endif()

message(STATUS "World atlas: places and zones")
file(GLOB generator_sources ${tool_dir}/*.cjs)
file(COPY ${generator_sources} DESTINATION ${npm_dir})
file(REMOVE_RECURSE ${WORK_DIR}/input)
# The places whose zone the country check changes, for review: atlas-gen/zone-report.tsv.
execute_process(COMMAND ${NODE} ${npm_dir}/generate.cjs ${WORK_DIR}/input ${tool_dir}/aliases.tsv
                        ${WORK_DIR}/zone-report.tsv
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "World atlas: generate.cjs failed (${rc})")
endif()

message(STATUS "World atlas: databases, rule files and archives")
execute_process(COMMAND ${BUILDER} ${WORK_DIR}/input ${ATLAS_DIR} ${DOWNLOAD_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "World atlas: kestrom_atlas_build failed (${rc})")
endif()
file(REMOVE_RECURSE ${WORK_DIR}/input)
file(WRITE ${stamp} "${fingerprint}")
