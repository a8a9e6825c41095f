// The atlas generator's choice of a place's zone, on a small tz folder of its own, and on
// the system's tzdata for the country lists IANA gives:
//   node tests/atlas/tst_zone_choice.cjs
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { choosePlaceZone, countryZones, previousZone, zoneChecker } = require('../../tools/atlas/zone_choice.cjs');
const { spellingsOf } = require('../../tools/atlas/spellings.cjs');

let failed = 0;
function check(name, fn) {
  try {
    fn();
    console.log('PASS   ' + name);
  } catch (e) {
    failed++;
    console.log('FAIL!  ' + name + '\n' + e.message);
  }
}

const tz = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrom-zones-'));
try {
  const zones = ['Europe/Berlin', 'Europe/Oslo', 'America/New_York', 'America/Chicago', 'America/Indiana/Vincennes',
                 'America/Panama', 'America/Costa_Rica', 'Asia/Nicosia', 'Asia/Famagusta', 'Etc/GMT-1'];
  for (const zone of zones)
    fs.mkdirSync(path.dirname(path.join(tz, zone)), { recursive: true }), fs.writeFileSync(path.join(tz, zone), 'TZif');
  fs.writeFileSync(path.join(path.dirname(tz), path.basename(tz) + '-outside'), 'TZif');
  // zone1970.tab joins countries with commas; zone.tab adds a zone that differs only before 1970.
  fs.writeFileSync(path.join(tz, 'zone1970.tab'), '# comment\nDE,NO\t+5230+01322\tEurope/Berlin\n' +
    'US\t+404251-0740023\tAmerica/New_York\nUS\t+415100-0873900\tAmerica/Chicago\n' +
    'US\t+384038-0873143\tAmerica/Indiana/Vincennes\nPA,CA\t+0858-07932\tAmerica/Panama\n' +
    'CR\t+0956-08405\tAmerica/Costa_Rica\nCY\t+3510+03322\tAsia/Nicosia\nCY\t+3507+03357\tAsia/Famagusta\n');
  fs.writeFileSync(path.join(tz, 'zone.tab'), 'NO\t+5955+01045\tEurope/Oslo\n');
  const ctx = { isKnown: zoneChecker(tz), zonesOf: countryZones(tz) };
  const place = (country, geoTz, geoNames, extra = {}) => ({ country, geoTz, geoNames, ...extra });

  // [case, place, zone, source, disagree]
  const cases = [
    ['ocean zone: GeoNames\' zone', place('NO', ['Etc/GMT-1'], 'Europe/Oslo'), 'Europe/Oslo', 'geonames', false],
    ['no answer: GeoNames\' zone', place('DE', [], 'Europe/Berlin'), 'Europe/Berlin', 'geonames', false],
    ['geo-tz\'s zone of the country wins inside it', place('US', ['America/Indiana/Vincennes'], 'America/Chicago'),
     'America/Indiana/Vincennes', 'geo-tz', true],
    ['a zone listed for several countries counts for each', place('NO', ['Europe/Berlin'], 'Europe/Oslo'), 'Europe/Berlin', 'geo-tz', true],
    ['a zone only zone.tab lists counts', place('NO', ['Europe/Oslo'], 'Europe/Berlin'), 'Europe/Oslo', 'geo-tz', true],
    ['another country\'s zone: GeoNames\' zone of the place\'s country', place('CR', ['America/Panama'], 'America/Costa_Rica'),
     'America/Costa_Rica', 'geonames', false],
    ['only the first answer counts', place('NO', ['Europe/Oslo', 'Europe/Berlin'], ''), 'Europe/Oslo', 'geo-tz', false],
    ['neither zone the country\'s: geo-tz\'s kept and reported', place('CR', ['Europe/Berlin'], 'America/Panama'),
     'Europe/Berlin', 'foreign', true],
    ['a country IANA does not list: geo-tz\'s kept and reported', place('XK', ['Europe/Berlin'], 'Europe/Oslo'),
     'Europe/Berlin', 'foreign', true],
    ['ocean zone kept when GeoNames has none', place('NO', ['Etc/GMT-1'], ''), 'Etc/GMT-1', 'ocean', false],
    ['ocean zone kept over an unknown name', place('NO', ['Etc/GMT-1'], 'Mars/Olympus_Mons'), 'Etc/GMT-1', 'ocean', false],
    ['both missing: no zone, the place is left out', place('NO', [], ''), null, 'none', false],
    ['both missing, nothing from geo-tz at all', place('NO', undefined, undefined), null, 'none', false],
    ['a folder is no zone', place('NO', [], 'Europe'), null, 'none', false],
    ['no path out of the tz folder', place('NO', [], '../' + path.basename(tz) + '-outside'), null, 'none', false],
    ['an unknown GeoNames zone does not count as disagreeing', place('DE', ['Europe/Berlin'], 'Mars/Olympus_Mons'),
     'Europe/Berlin', 'geo-tz', false],
    ['a capital across an internal line takes the zone named after it',
     place('CY', ['Asia/Famagusta'], 'Asia/Famagusta', { capital: true, names: ['Nicosia', 'Lefkosia'] }), 'Asia/Nicosia', 'capital', true],
    ['the capital rule matches any of its names',
     place('CY', ['Asia/Famagusta'], 'Asia/Nicosia', { capital: true, names: ['Lefkosia', 'nicosia'] }), 'Asia/Nicosia', 'capital', false],
    ['another place of that name is no capital',
     place('CY', ['Asia/Famagusta'], 'Asia/Nicosia', { names: ['Nicosia'] }), 'Asia/Famagusta', 'geo-tz', true],
    ['a capital no zone is named after keeps geo-tz\'s zone',
     place('US', ['America/New_York'], 'America/New_York', { capital: true, names: ['Washington'] }), 'America/New_York', 'geo-tz', false],
  ];
  for (const [name, p, zone, source, disagree] of cases)
    check(name, () => assert.deepStrictEqual(choosePlaceZone(p, ctx), { zone, source, disagree }));

  check('the previous rule: land zone, else GeoNames\', else ocean', () => {
    assert.strictEqual(previousZone(['America/Panama'], 'America/Costa_Rica', ctx.isKnown), 'America/Panama');
    assert.strictEqual(previousZone(['Etc/GMT-1'], 'Europe/Oslo', ctx.isKnown), 'Europe/Oslo');
    assert.strictEqual(previousZone(['Etc/GMT-1'], '', ctx.isKnown), 'Etc/GMT-1');
    assert.strictEqual(previousZone([], '', ctx.isKnown), null);
  });
} finally {
  fs.rmSync(tz, { recursive: true, force: true });
  fs.rmSync(tz + '-outside', { force: true });
}

// The system's tzdata: the border places that the boundary polygons put into a neighbour.
const system = '/usr/share/zoneinfo';
if (fs.existsSync(path.join(system, 'zone1970.tab'))) {
  const ctx = { isKnown: zoneChecker(system), zonesOf: countryZones(system) };
  // [place, country, geo-tz's zone, GeoNames' zone, zone]
  const border = [
    ['Canoas', 'CR', 'America/Panama', 'America/Costa_Rica', 'America/Costa_Rica'],
    ['Hekou', 'CN', 'Asia/Bangkok', 'Asia/Shanghai', 'Asia/Shanghai'],
    ['a West Bank village', 'PS', 'Asia/Jerusalem', 'Asia/Hebron', 'Asia/Hebron'],
    ['Vincennes', 'US', 'America/Indiana/Vincennes', 'America/Indiana/Indianapolis', 'America/Indiana/Vincennes'],
    ['Port Hawkesbury', 'CA', 'America/Glace_Bay', 'America/Halifax', 'America/Glace_Bay'],
    ['Ceuta', 'ES', 'Africa/Ceuta', 'Europe/Madrid', 'Africa/Ceuta'],
    ['Famagusta', 'CY', 'Asia/Famagusta', 'Asia/Nicosia', 'Asia/Famagusta'],
    ['Simferopol', 'UA', 'Europe/Simferopol', 'Europe/Simferopol', 'Europe/Simferopol'],
    ['Büsingen', 'DE', 'Europe/Busingen', 'Europe/Berlin', 'Europe/Busingen'],
    // Areas whose clocks follow another code's zone: the polygons' zone is kept.
    ['Akrotiri, a British base on Cyprus', 'GB', 'Asia/Nicosia', 'Europe/London', 'Asia/Nicosia'],
    ['Mas‘adah on the Golan', 'SY', 'Asia/Jerusalem', 'Asia/Damascus', 'Asia/Jerusalem'],
    ['Smara, Western Sahara', 'MA', 'Africa/El_Aaiun', 'Africa/Casablanca', 'Africa/El_Aaiun'],
    // ...but only that zone of that country: Abkhazia kept Tbilisi's clocks in Soviet times.
    ['Gagra, Abkhazia', 'GE', 'Europe/Moscow', 'Asia/Tbilisi', 'Asia/Tbilisi'],
    ['a Moroccan place the polygons put in Algeria', 'MA', 'Africa/Algiers', 'Africa/Casablanca', 'Africa/Casablanca'],
  ];
  for (const [name, cc, geo, geoNames, zone] of border)
    check('tzdata: ' + name, () => assert.strictEqual(choosePlaceZone({ country: cc, geoTz: [geo], geoNames }, ctx).zone, zone));
}

check('spellings without special letters', () => {
  assert.deepStrictEqual(spellingsOf('Königsbrunn'), ['Koenigsbrunn']);
  assert.deepStrictEqual(spellingsOf('Süßen'), ['Suessen']);
  assert.deepStrictEqual(spellingsOf('Ålesund'), ['Aalesund']);
  assert.deepStrictEqual(spellingsOf('Næstved'), ['Naestved']);
  assert.deepStrictEqual(spellingsOf('Søborg'), ['Soeborg']);
  assert.deepStrictEqual(spellingsOf('O\u0308hringen'), ['Oehringen']); // decomposed Ö
  assert.deepStrictEqual(spellingsOf('Berlin'), []);
});

console.log(failed ? `${failed} failed` : 'all passed');
process.exit(failed ? 1 : 0);
