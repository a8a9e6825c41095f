// The map of both page templates: land and country borders of the world outline that
// is shipped with the program (no tiles, nothing from the network), the click that the
// program polls through the element "coord", and the title "map-ready" once the map
// has been drawn.
//
// The outline comes in three scales, each in a script of its own beside this one that
// stores the TopoJSON text in kestromOutlines. A scale's script is loaded and read once,
// when the map first reaches a zoom that shows it, so that a map opened over the whole
// world never reads the finest outline. The coarsest is read first in any case: it is
// small, and stays on the map until a finer one is ready.

var kestromOutlines = kestromOutlines || {};

// Natural Earth scales by zoom: a scale is wanted up to and including maxZoom.
var kestromScales = [
  {name: '110m', maxZoom: 3},
  {name: '50m', maxZoom: 5},
  {name: '10m', maxZoom: 99}
];

// The furthest zoom: streets of a city, as far as the finest outline makes sense.
var kestromMaxZoom = 12;

function kestromScaleOf(zoom) {
  for (var i = 0; i < kestromScales.length; ++i)
    if (zoom <= kestromScales[i].maxZoom)
      return kestromScales[i];
  return kestromScales[kestromScales.length - 1];
}

// The poles lie at infinity in web-Mercator: latitudes are held just beyond the map's
// edge (85.05 degrees), so that land reaches the edge and nothing lies at infinity.
var kestromPoleLat = 85.2;
var kestromEarthRadius = 6378137;

var kestromMetresPerDegree = kestromEarthRadius * Math.PI / 180;

// The map's vertical coordinate of a latitude (web Mercator, metres), held within
// kestromPoleLat.
function kestromMapY(lat) {
  var phi = Math.max(-kestromPoleLat, Math.min(kestromPoleLat, lat)) * Math.PI / 180;
  return kestromEarthRadius * Math.log(Math.tan(Math.PI / 4 + phi / 2));
}

// The arcs of a topology, each point as four numbers: longitude and latitude in degrees
// and the web-Mercator x and y they give (what ol.proj.fromLonLat gives, without a
// lookup and an array for every point). TopoJSON keeps the arcs quantised, each point
// as the step from the one before.
function kestromArcs(topology) {
  var t = topology.transform || {scale: [1, 1], translate: [0, 0]};
  var delta = !!topology.transform;
  return topology.arcs.map(function (arc) {
    var out = new Float64Array(arc.length * 4);
    var x = 0, y = 0;
    for (var i = 0; i < arc.length; ++i) {
      x = delta ? x + arc[i][0] : arc[i][0];
      y = delta ? y + arc[i][1] : arc[i][1];
      var lon = x * t.scale[0] + t.translate[0], lat = y * t.scale[1] + t.translate[1];
      out[4 * i] = lon;
      out[4 * i + 1] = lat;
      out[4 * i + 2] = lon * kestromMetresPerDegree;
      out[4 * i + 3] = kestromMapY(lat);
    }
    return out;
  });
}

// The polygons of a geometry as lists of rings of arc indices.
function kestromPolygons(g) {
  return g.type === 'Polygon' ? [g.arcs] : g.type === 'MultiPolygon' ? g.arcs : [];
}

// Calls visit(arc, point index) for each point of a ring in order (~i: arc i
// backwards); each arc begins where the one before ended.
function kestromEachRingPoint(arcs, ring, visit) {
  for (var k = 0; k < ring.length; ++k) {
    var a = ring[k];
    var arc = arcs[a < 0 ? ~a : a];
    var n = arc.length / 4;
    for (var j = k === 0 ? 0 : 1; j < n; ++j)
      visit(arc, a < 0 ? n - 1 - j : j);
  }
}

// A ring that runs along a pole alone, where the data close a polar shape as a ring of
// its own: the closing along the map's edge does that already.
function kestromOnPole(arcs, ring) {
  return ring.every(function (a) {
    var arc = arcs[a < 0 ? ~a : a];
    for (var i = 1; i < arc.length; i += 4)
      if (Math.abs(arc[i]) < 89.9)
        return false;
    return true;
  });
}

// Appends a ring of the land to flat map coordinates. A shape that crosses the date line
// (Fiji, Chukotka) would be joined across the whole map: its longitudes are unwrapped,
// and the map draws what lies beyond 180 degrees in the neighbouring world. A ring
// around a pole (Antarctica) then ends a whole turn from where it began: it is closed
// along the map's edge, not straight back across the continent.
function kestromPushRing(flat, arcs, ring) {
  var first = null, prev = 0, lon = 0, sumLat = 0;
  kestromEachRingPoint(arcs, ring, function (arc, i) {
    var here = arc[4 * i];
    if (first === null) {
      first = [here, arc[4 * i + 1], arc[4 * i + 3]];
      lon = here;
    } else {
      var d = here - prev;
      lon += d > 180 ? d - 360 : d < -180 ? d + 360 : d;
    }
    prev = here;
    sumLat += arc[4 * i + 1];
    flat.push(lon * kestromMetresPerDegree, arc[4 * i + 3]);
  });
  if (first && Math.abs(lon - first[0]) > 180) {
    var pole = kestromMapY(sumLat < 0 ? -90 : 90);
    flat.push(lon * kestromMetresPerDegree, pole, first[0] * kestromMetresPerDegree, pole,
              first[0] * kestromMetresPerDegree, first[2]);
  }
}

// The land of a topology as one feature in map coordinates.
function kestromLand(topology, arcs) {
  var flat = [], endss = [];
  topology.objects.land.geometries.forEach(function (g) {
    kestromPolygons(g).forEach(function (rings) {
      var ends = [];
      rings.forEach(function (ring) {
        if (!kestromOnPole(arcs, ring)) {
          kestromPushRing(flat, arcs, ring);
          ends.push(flat.length);
        }
      });
      if (ends.length)
        endss.push(ends);
    });
  });
  return [new ol.Feature(new ol.geom.MultiPolygon(flat, 'XY', endss))];
}

// For each arc of the countries: the one country it belongs to, or -1 where it is shared
// by two (a border).
function kestromArcOwners(countries) {
  var owner = {};
  countries.geometries.forEach(function (g, gi) {
    kestromPolygons(g).forEach(function (rings) {
      rings.forEach(function (ring) {
        ring.forEach(function (a) {
          var i = a < 0 ? ~a : a;
          if (!(i in owner))
            owner[i] = gi;
          else if (owner[i] !== gi)
            owner[i] = -1;
        });
      });
    });
  });
  return owner;
}

// The data cut the world along 180 degrees and close the polar shape along the pole: a
// step along such a cut, or across it, is no coast and no border.
function kestromOnCut(lon0, lat0, lon1, lat1) {
  var edge = 180 - 1e-6;
  return Math.abs(lon1 - lon0) > 180 || (Math.abs(lon0) >= edge && Math.abs(lon1) >= edge && lon0 * lon1 > 0) ||
      (Math.abs(lat0) >= 89.9 && Math.abs(lat1) >= 89.9);
}

// Borders where two countries meet and coasts where a country meets the sea, from the
// countries' arcs, each drawn once and none along the data's cuts.
function kestromLines(topology, arcs) {
  var owner = kestromArcOwners(topology.objects.countries);
  var flat = [], ends = [];
  function endPiece(start) {
    if (flat.length - start >= 4)
      ends.push(flat.length);
    else
      flat.length = start;
    return flat.length;
  }
  Object.keys(owner).forEach(function (i) {
    var arc = arcs[i];
    var start = flat.length;
    for (var j = 0; j < arc.length; j += 4) {
      if (j > 0 && kestromOnCut(arc[j - 4], arc[j - 3], arc[j], arc[j + 1]))
        start = endPiece(start);
      flat.push(arc[j + 2], arc[j + 3]);
    }
    endPiece(start);
  });
  return [new ol.Feature(new ol.geom.MultiLineString(flat, 'XY', ends))];
}

// Land and lines of one scale, from one reading of its text.
function kestromOutline(scale) {
  var topology = JSON.parse(kestromOutlines[scale]);
  var arcs = kestromArcs(topology);
  return {land: kestromLand(topology, arcs), lines: kestromLines(topology, arcs)};
}

// Loads the script of a scale once; ready runs when its text is there.
function kestromLoadScale(scale, ready) {
  if (kestromOutlines[scale.name]) {
    ready();
    return;
  }
  var pending = kestromLoadScale.pending || (kestromLoadScale.pending = {});
  if (pending[scale.name]) {
    pending[scale.name].push(ready);
    return;
  }
  pending[scale.name] = [ready];
  var script = document.createElement('script');
  script.src = 'map/world-' + scale.name + '.js';
  script.onload = function () {
    var waiting = pending[scale.name];
    delete pending[scale.name];
    waiting.forEach(function (f) { f(); });
  };
  document.head.appendChild(script);
}

// texts: the tooltips of the zoom buttons in the program's language ({zoomIn, zoomOut}).
function kestromMap(centre, zoom, texts) {
  texts = texts || {};
  var land = new ol.layer.Group();
  var borders = new ol.layer.Group();
  var loaded = {}; // the layers of each scale read so far: {land, lines}

  function addScale(scale) {
    if (loaded[scale.name])
      return;
    var outline = kestromOutline(scale.name);
    var layers = {
      land: new ol.layer.Vector({
        source: new ol.source.Vector({features: outline.land}),
        style: new ol.style.Style({fill: new ol.style.Fill({color: '#f2efe6'})}),
        visible: false
      }),
      lines: new ol.layer.Vector({
        source: new ol.source.Vector({features: outline.lines}),
        style: new ol.style.Style({stroke: new ol.style.Stroke({color: '#8c8470', width: 0.8})}),
        visible: false
      })
    };
    land.getLayers().push(layers.land);
    borders.getLayers().push(layers.lines);
    loaded[scale.name] = layers;
  }

  // The scale the zoom wants when it has been read; until then the read one nearest to
  // it stays on the map, so that it never shows an empty sea.
  function showBest() {
    var want = kestromScales.indexOf(kestromScaleOf(map.getView().getZoom()));
    var best = -1;
    kestromScales.forEach(function (scale, i) {
      if (loaded[scale.name] && (best < 0 || Math.abs(i - want) <= Math.abs(best - want)))
        best = i;
    });
    kestromScales.forEach(function (scale, i) {
      if (loaded[scale.name]) {
        loaded[scale.name].land.setVisible(i === best);
        loaded[scale.name].lines.setVisible(i === best);
      }
    });
    // The scale on the map, for whoever watches the page (the program's tests).
    map.set('kestromScale', best < 0 ? '' : kestromScales[best].name);
    return best === want;
  }

  // Reads the scale the zoom wants, once; shows the best one meanwhile.
  function update(done) {
    var scale = kestromScaleOf(map.getView().getZoom());
    showBest();
    kestromLoadScale(scale, function () {
      addScale(scale);
      if (showBest() && done)
        done();
    });
  }

  var makeControls = typeof ol.control.defaults === 'function' ? ol.control.defaults : ol.control.defaults.defaults;
  var zoomOptions = {};
  if (texts.zoomIn) zoomOptions.zoomInTipLabel = texts.zoomIn;
  if (texts.zoomOut) zoomOptions.zoomOutTipLabel = texts.zoomOut;
  var map = new ol.Map({
    target: 'map',
    controls: makeControls({zoomOptions: zoomOptions}),
    layers: [
      land,
      new ol.layer.Graticule({
        strokeStyle: new ol.style.Stroke({color: 'rgba(60,80,110,0.25)', width: 1}),
        showLabels: false
      }),
      borders
    ],
    view: new ol.View({
      center: ol.proj.fromLonLat(centre),
      zoom: zoom,
      maxZoom: kestromMaxZoom
    })
  });
  map.on('singleclick', function (e) {
    var ll = ol.proj.toLonLat(e.coordinate);
    var lon = ((ll[0] + 180) % 360 + 360) % 360 - 180;
    document.getElementById('coord').setAttribute('value', lon.toFixed(5) + ',' + ll[1].toFixed(5));
  });
  map.getView().on('change:resolution', function () { update(); });
  // The coarsest outline first, which is read in a moment, then the one the zoom wants;
  // ready once that is drawn.
  kestromLoadScale(kestromScales[0], function () {
    addScale(kestromScales[0]);
    update(function () {
      map.once('rendercomplete', function () { document.title = 'map-ready'; });
      map.render();
    });
  });
  return map;
}

// A mark at the place the map was opened for.
function kestromMarker(map, lonLat) {
  var src = new ol.source.Vector({features: [new ol.Feature(new ol.geom.Point(ol.proj.fromLonLat(lonLat)))]});
  map.addLayer(new ol.layer.Vector({
    source: src,
    style: new ol.style.Style({
      image: new ol.style.Circle({
        radius: 6,
        fill: new ol.style.Fill({color: '#c0392b'}),
        stroke: new ol.style.Stroke({color: '#ffffff', width: 2})
      })
    })
  }));
}
