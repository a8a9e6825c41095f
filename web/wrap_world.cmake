# Turns a TopoJSON world outline into a script that the page loads with a <script>
# element (a page opened from a file cannot fetch the file beside it). The script keeps
# the text; the page reads it with JSON.parse, which the browser does much faster than
# it would read the same data as an object literal, and which gives every reader a copy
# of its own.
file(READ ${IN} topo)
string(REPLACE "\\" "\\\\" topo "${topo}")
string(REPLACE "'" "\\'" topo "${topo}")
string(REPLACE "\n" "" topo "${topo}")
file(WRITE ${OUT} "var kestromOutlines = kestromOutlines || {};\nkestromOutlines['${SCALE}'] = '${topo}';\n")
