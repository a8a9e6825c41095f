// The atlas generator's choice of a place's zone, on a small tz folder of its own:
//   node tests/atlas/tst_zone_choice.cjs
'use strict';
const assert = require('assert');
const fs = require('fs');
const os = require('os');
const path = require('path');
const { chooseZone, zoneChecker } = require('../../tools/atlas/zone_choice.cjs');

const tz = fs.mkdtempSync(path.join(os.tmpdir(), 'kestrom-zones-'));
let failed = 0;
try {
  for (const zone of ['Europe/Berlin', 'Europe/Oslo', 'America/New_York', 'Etc/GMT-1'])
    fs.mkdirSync(path.dirname(path.join(tz, zone)), { recursive: true }), fs.writeFileSync(path.join(tz, zone), 'TZif');
  fs.writeFileSync(path.join(path.dirname(tz), path.basename(tz) + '-outside'), 'TZif');
  const known = zoneChecker(tz);

  // [case, geo-tz's answers, GeoNames' zone, zone, source, disagree]
  const cases = [
    ['ocean zone: GeoNames\' zone', ['Etc/GMT-1'], 'Europe/Oslo', 'Europe/Oslo', 'geonames', false],
    ['no answer: GeoNames\' zone', [], 'Europe/Berlin', 'Europe/Berlin', 'geonames', false],
    ['country zone wins over another', ['America/New_York'], 'Europe/Berlin', 'America/New_York', 'geo-tz', true],
    ['country zone, both agree', ['Europe/Berlin'], 'Europe/Berlin', 'Europe/Berlin', 'geo-tz', false],
    ['only the first answer counts', ['Europe/Oslo', 'Europe/Berlin'], '', 'Europe/Oslo', 'geo-tz', false],
    ['ocean zone kept when GeoNames has none', ['Etc/GMT-1'], '', 'Etc/GMT-1', 'ocean', false],
    ['ocean zone kept over an unknown name', ['Etc/GMT-1'], 'Mars/Olympus_Mons', 'Etc/GMT-1', 'ocean', false],
    ['both missing: no zone, the place is left out', [], '', null, 'none', false],
    ['both missing, nothing from geo-tz at all', undefined, undefined, null, 'none', false],
    ['a folder is no zone', [], 'Europe', null, 'none', false],
    ['no path out of the tz folder', [], '../' + path.basename(tz) + '-outside', null, 'none', false],
    ['an unknown GeoNames zone does not count as disagreeing', ['Europe/Berlin'], 'Mars/Olympus_Mons', 'Europe/Berlin', 'geo-tz', false],
  ];
  for (const [name, geo, geoNames, zone, source, disagree] of cases) {
    try {
      assert.deepStrictEqual(chooseZone(geo, geoNames, known), { zone, source, disagree });
      console.log('PASS   ' + name);
    } catch (e) {
      failed++;
      console.log('FAIL!  ' + name + '\n' + e.message);
    }
  }
} finally {
  fs.rmSync(tz, { recursive: true, force: true });
  fs.rmSync(tz + '-outside', { force: true });
}
console.log(failed ? `${failed} failed` : 'all passed');
process.exit(failed ? 1 : 0);
