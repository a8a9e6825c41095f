# Turns the TopoJSON world outline into a script that the page loads with a <script>
# element (a page opened from a file cannot fetch the file beside it). The data goes
# through JSON.parse of a string, which the browser reads much faster than the same data
# as an object literal.
file(READ ${IN} topo)
string(REPLACE "\\" "\\\\" topo "${topo}")
string(REPLACE "'" "\\'" topo "${topo}")
string(REPLACE "\n" "" topo "${topo}")
file(WRITE ${OUT} "var kestromWorld = JSON.parse('${topo}');\n")
