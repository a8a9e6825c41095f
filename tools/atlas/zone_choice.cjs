// The zone a place of the atlas keeps. A place gets a zone of its own country: geo-tz's
// boundary polygons decide inside a country (county and province lines), but where they
// name a zone that IANA lists only for another country (a point just across a border, a
// de-facto line), GeoNames' zone of the place's country is taken instead.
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

// The zones IANA lists for each country code: zone1970.tab (codes joined by commas) and
// zone.tab (one code, also the zones that differ only before 1970) together. A missing
// file adds nothing.
function countryZones(zoneinfoDir) {
  const byCountry = new Map();
  for (const name of ['zone1970.tab', 'zone.tab']) {
    let text = '';
    try { text = fs.readFileSync(path.join(zoneinfoDir, name), 'utf8'); } catch (e) { continue; }
    for (const line of text.split('\n')) {
      if (!line || line.startsWith('#')) continue;
      const [codes, , zone] = line.split('\t');
      if (!codes || !zone) continue;
      for (const cc of codes.split(',')) {
        if (!byCountry.has(cc)) byCountry.set(cc, new Set());
        byCountry.get(cc).add(zone);
      }
    }
  }
  return cc => byCountry.get(cc) || new Set();
}

// Areas that a country's records hold but whose clocks have followed a zone IANA lists for
// another code since before 1970: the British bases on Cyprus, the Golan villages (Israeli
// clocks since 1967) and Western Sahara (the zone IANA keeps for it). There the boundary
// polygons name the clocks in use, and the filing country's zone would be an hour or two off.
// Abkhazia is not among them: it kept Tbilisi's clocks until the 1990s.
const CLOCKS_IN_USE = new Map([
  ['GB', new Set(['Asia/Nicosia'])],
  ['SY', new Set(['Asia/Jerusalem'])],
  ['MA', new Set(['Africa/El_Aaiun'])],
]);

// The zone IANA names after the city: "Asia/Nicosia" for Nicosia.
function zoneCity(zone) {
  return zone.slice(zone.lastIndexOf('/') + 1).replace(/_/g, ' ').toLowerCase();
}

// place: { geoTz: geo-tz's answers (the first counts), geoNames: GeoNames' zone, country:
// its code, capital: true for a country's capital, names: the place's names }.
// ctx: { isKnown: a zoneChecker, zonesOf: countryZones }. Gives the zone and the rule that
// decided it:
//   'geo-tz'     geo-tz's zone is one of the country's (disagree: GeoNames names another)
//   'capital'    a capital whose point lies across an internal zone line: the country's
//                zone IANA names after it
//   'in use'     geo-tz's zone is that of the clocks in use in an area the country's
//                records hold (CLOCKS_IN_USE)
//   'geonames'   geo-tz's zone belongs to another country, or is an ocean zone or none;
//                GeoNames' zone is known
//   'foreign'    neither zone is one IANA lists for the country: geo-tz's zone is kept
//                (GeoNames' where geo-tz has none) and the generator reports the place
//   'ocean'      geo-tz's ocean zone, as GeoNames gives no known one
//   'none'       no zone at all (zone null): the generator leaves the place out
function choosePlaceZone(place, ctx) {
  const geoTz = place.geoTz;
  const geo = Array.isArray(geoTz) && geoTz.length > 0 ? geoTz[0] : null;
  const land = geo && !geo.startsWith('Etc/') ? geo : null;
  const geoNames = ctx.isKnown(place.geoNames) ? place.geoNames : null;
  const own = ctx.zonesOf(place.country);
  const result = (zone, source) => ({ zone, source, disagree: !!(zone && geoNames && geoNames !== zone) });
  if (place.capital && own.size > 1 && land !== null && own.has(land)) {
    const names = new Set((place.names || []).filter(Boolean).map(n => n.toLowerCase()));
    const named = [...own].find(z => names.has(zoneCity(z)) && ctx.isKnown(z));
    if (named && named !== land) return result(named, 'capital');
  }
  if (land && own.has(land)) return result(land, 'geo-tz');
  if (land && CLOCKS_IN_USE.has(place.country) && CLOCKS_IN_USE.get(place.country).has(land) && ctx.isKnown(land))
    return result(land, 'in use');
  if (geoNames && own.has(geoNames)) return result(geoNames, 'geonames');
  if (land) return result(land, 'foreign');
  if (geoNames) return result(geoNames, own.size > 0 ? 'foreign' : 'geonames');
  if (geo) return result(geo, 'ocean');
  return result(null, 'none');
}

// The rule the atlas used before the country check: geo-tz's land zone, else GeoNames'
// known zone, else geo-tz's ocean zone. Kept to list the places the country check moves.
function previousZone(geoTz, geoNamesZone, isKnown) {
  const geo = Array.isArray(geoTz) && geoTz.length > 0 ? geoTz[0] : null;
  if (geo && !geo.startsWith('Etc/')) return geo;
  if (isKnown(geoNamesZone)) return geoNamesZone;
  return geo;
}

module.exports = { choosePlaceZone, countryZones, previousZone, zoneChecker };
