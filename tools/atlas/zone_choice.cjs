// The zone a place of the atlas keeps: geo-tz's answer where it is a zone of a country;
// where geo-tz answers an ocean zone (Etc/GMT-1: the point lies just outside the land
// polygons) or nothing, GeoNames' own zone when the system's tz database knows it.
'use strict';
const fs = require('fs');
const path = require('path');

// A test whether the tz database in the folder has a zone of that name. Names come from
// the downloaded data, so only plain zone names are looked up, never a path out of the folder.
function zoneChecker(zoneinfoDir) {
  const known = new Map();
  return zone => {
    if (typeof zone !== 'string' || !zone || zone.includes('..') || !/^[A-Za-z0-9_+\-\/]+$/.test(zone)) return false;
    if (!known.has(zone)) {
      let file = false;
      try { file = fs.statSync(path.join(zoneinfoDir, zone)).isFile(); } catch (e) { file = false; }
      known.set(zone, file);
    }
    return known.get(zone);
  };
}

// geoTzZones: geo-tz's answers for the point (the first counts); geoNamesZone: GeoNames'
// zone of the place; isKnown: a zoneChecker. Gives the zone and where it came from:
//   'geo-tz'   geo-tz's zone of a country (disagree: GeoNames names another known zone)
//   'geonames' geo-tz gave an ocean zone or none, GeoNames' zone is known
//   'ocean'    geo-tz's ocean zone, as GeoNames gives no known one
//   'none'     no zone at all (zone null): the generator leaves the place out and counts it
function chooseZone(geoTzZones, geoNamesZone, isKnown) {
  const geo = Array.isArray(geoTzZones) && geoTzZones.length > 0 ? geoTzZones[0] : null;
  if (geo && !geo.startsWith('Etc/'))
    return { zone: geo, source: 'geo-tz', disagree: isKnown(geoNamesZone) && geoNamesZone !== geo };
  if (isKnown(geoNamesZone)) return { zone: geoNamesZone, source: 'geonames', disagree: false };
  if (geo) return { zone: geo, source: 'ocean', disagree: false };
  return { zone: null, source: 'none', disagree: false };
}

module.exports = { chooseZone, zoneChecker };
