# Copies a script without its source-map reference: the page does not ship the map, and a
# browser's developer tools would ask for it in vain.
# Usage: cmake -DIN=FILE -DOUT=FILE -P nosourcemap.cmake
file(READ ${IN} text)
string(REGEX REPLACE "\n//# sourceMappingURL=[^\n]*\n?$" "\n" text "${text}")
file(WRITE ${OUT} "${text}")
