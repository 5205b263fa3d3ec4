# Writes OUT: the description BASE (content 1.0.0.0's) with the bundles of EXTRA appended,
# so that bundles added to the base are in the next content version too.
file(READ "${BASE}" base)
file(READ "${EXTRA}" extra)
string(JSON base_count LENGTH "${base}" bundles)
string(JSON extra_count LENGTH "${extra}")
math(EXPR last "${extra_count} - 1")
foreach(i RANGE ${last})
  string(JSON bundle GET "${extra}" ${i})
  math(EXPR at "${base_count} + ${i}")
  string(JSON base SET "${base}" bundles ${at} "${bundle}")
endforeach()
file(WRITE "${OUT}" "${base}\n")
