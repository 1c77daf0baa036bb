# cmake -DTABLE=file -DDIGEST=file.sha256 -DSCRIPT=tools/x.py -P check_pinned_table.cmake
#
# Fails, and removes the table so that the next build makes it again, when the table is not the one that the digest
# pins: the build host's data, from which SCRIPT made it, is not the version that the product was checked with.
file(SHA256 ${TABLE} made)
file(STRINGS ${DIGEST} pinned LIMIT_COUNT 1 REGEX "^[0-9a-f]+")
string(REGEX MATCH "^[0-9a-f]+" pinned "${pinned}")
if(NOT made STREQUAL pinned)
  file(REMOVE ${TABLE})
  message(FATAL_ERROR
    "${SCRIPT} made ${TABLE} with SHA-256 ${made}, but ${DIGEST} pins ${pinned}. This host's data differs from what "
    "the product was built and tested with, and the product would read or write other characters. Install the data "
    "versions that the file names, or, for a change that is meant, check the new table and write its digest there.")
endif()
