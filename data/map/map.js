// The map of both page templates: land and country borders of the world outline that
// is shipped with the program (no tiles, nothing from the network), the click that the
// program polls through the element "coord", and the title "map-ready" once the map
// has been drawn.

// Features of one object of the outline in web-Mercator. The poles lie at infinity there:
// latitudes are held within 85 degrees, as the map itself ends there. A shape that crosses
// the date line (Fiji, Chukotka) would be joined across the whole map: its longitudes are
// unwrapped, and the map draws what lies beyond 180 degrees in the neighbouring world.
function kestromFeatures(layer) {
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
  var features = new ol.format.TopoJSON({layers: [layer]}).readFeatures(kestromWorld);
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

function kestromMap(centre, zoom) {
  var land = kestromFeatures('land');
  // Antarctica's border would only trace the edge of the map.
  var borders = kestromFeatures('countries').filter(function (f) { return f.getId() !== '010'; });
  var map = new ol.Map({
    target: 'map',
    layers: [
      new ol.layer.Vector({
        source: new ol.source.Vector({features: land}),
        style: new ol.style.Style({fill: new ol.style.Fill({color: '#f2efe6'})})
      }),
      new ol.layer.Graticule({
        strokeStyle: new ol.style.Stroke({color: 'rgba(60,80,110,0.25)', width: 1}),
        showLabels: false
      }),
      new ol.layer.Vector({
        source: new ol.source.Vector({features: borders}),
        style: new ol.style.Style({stroke: new ol.style.Stroke({color: '#8c8470', width: 0.8})})
      })
    ],
    view: new ol.View({
      center: ol.proj.fromLonLat(centre),
      zoom: zoom,
      // The shipped outline has no more detail than this.
      maxZoom: 6
    })
  });
  map.on('singleclick', function (e) {
    var ll = ol.proj.toLonLat(e.coordinate);
    var lon = ((ll[0] + 180) % 360 + 360) % 360 - 180;
    document.getElementById('coord').setAttribute('value', lon.toFixed(5) + ',' + ll[1].toFixed(5));
  });
  map.once('rendercomplete', function () { document.title = 'map-ready'; });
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
