// The map of both page templates: land and country borders of the world outline that
// is shipped with the program (no tiles, nothing from the network), the click that the
// program polls through the element "coord", and the title "map-ready" once the map
// has been drawn.
//
// The outline comes in three scales, each in a script of its own beside this one that
// stores the TopoJSON text in kestromOutlines. A scale's script is loaded when the map
// first reaches a zoom that shows it, so that a map opened over the whole world never
// reads the finest outline and a map opened at a city reads only that one.

var kestromOutlines = kestromOutlines || {};

// Natural Earth scales by zoom: a layer shows above minZoom, up to and including maxZoom.
var kestromScales = [
  {name: '110m', minZoom: -1, maxZoom: 3},
  {name: '50m', minZoom: 3, maxZoom: 5},
  {name: '10m', minZoom: 5, maxZoom: 99}
];

// The furthest zoom: streets of a city, as far as the finest outline makes sense.
var kestromMaxZoom = 12;

function kestromScaleOf(zoom) {
  for (var i = 0; i < kestromScales.length; ++i)
    if (zoom <= kestromScales[i].maxZoom)
      return kestromScales[i];
  return kestromScales[kestromScales.length - 1];
}

// Features of one object of an outline in web-Mercator. Every call reads its own copy of
// the TopoJSON: OpenLayers turns the shared arcs into degrees in place, so a second read
// of the same object would move every shape again. The poles lie at infinity in
// web-Mercator: latitudes are held within 85 degrees, as the map itself ends there. A
// shape that crosses the date line (Fiji, Chukotka) would be joined across the whole map:
// its longitudes are unwrapped, and the map draws what lies beyond 180 degrees in the
// neighbouring world.
function kestromFeatures(scale, layer) {
  function fixRing(ring) {
    for (var i = 0; i < ring.length; ++i) {
      if (i > 0) {
        var d = ring[i][0] - ring[i - 1][0];
        if (d > 180) ring[i][0] -= 360;
        else if (d < -180) ring[i][0] += 360;
      }
      ring[i][1] = Math.max(-85, Math.min(85, ring[i][1]));
    }
  }
  var topology = JSON.parse(kestromOutlines[scale]);
  var features = new ol.format.TopoJSON({layers: [layer]}).readFeatures(topology);
  features.forEach(function (f) {
    var g = f.getGeometry();
    var c = g.getCoordinates();
    if (g.getType() === 'Polygon')
      c.forEach(fixRing);
    else if (g.getType() === 'MultiPolygon')
      c.forEach(function (p) { p.forEach(fixRing); });
    g.setCoordinates(c);
    g.transform('EPSG:4326', 'EPSG:3857');
  });
  return features;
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
  var shown = {};

  function addScale(scale) {
    if (shown[scale.name])
      return;
    shown[scale.name] = true;
    land.getLayers().push(new ol.layer.Vector({
      source: new ol.source.Vector({features: kestromFeatures(scale.name, 'land')}),
      style: new ol.style.Style({fill: new ol.style.Fill({color: '#f2efe6'})}),
      minZoom: scale.minZoom,
      maxZoom: scale.maxZoom
    }));
    borders.getLayers().push(new ol.layer.Vector({
      // Antarctica's border would only trace the edge of the map.
      source: new ol.source.Vector({
        features: kestromFeatures(scale.name, 'countries').filter(function (f) { return f.getId() !== '010'; })
      }),
      style: new ol.style.Style({stroke: new ol.style.Stroke({color: '#8c8470', width: 0.8})}),
      minZoom: scale.minZoom,
      maxZoom: scale.maxZoom
    }));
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
  // The scale of each zoom the user goes to, once.
  map.getView().on('change:resolution', function () {
    var scale = kestromScaleOf(map.getView().getZoom());
    kestromLoadScale(scale, function () { addScale(scale); });
  });
  // Ready once the first scale is drawn.
  var first = kestromScaleOf(map.getView().getZoom());
  kestromLoadScale(first, function () {
    addScale(first);
    map.once('rendercomplete', function () { document.title = 'map-ready'; });
    map.render();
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
