// UTC offsets of IANA zones from 1970 on, sampled daily at noon UTC through ICU, to tell
// whether moving a place from one zone to another changes its clock time.
'use strict';

const DAY = 86400000;
const FROM = Date.UTC(1970, 0, 1, 12);
const TO = Date.UTC(2037, 11, 31, 12);

function offsetReader(zone) {
  let format;
  try {
    format = new Intl.DateTimeFormat('en-US', { timeZone: zone, timeZoneName: 'longOffset' });
  } catch (e) {
    return null;
  }
  return ms => {
    const text = format.formatToParts(new Date(ms)).find(p => p.type === 'timeZoneName').value;
    const m = /^GMT(?:([+-])(\d\d):(\d\d))?$/.exec(text);
    if (!m || !m[1]) return 0;
    return (m[1] === '-' ? -1 : 1) * (Number(m[2]) * 60 + Number(m[3]));
  };
}

function offsetComparer() {
  const samples = new Map(); // zone -> Int16Array of minutes, or null for an unknown zone
  const offsetsOf = zone => {
    if (!samples.has(zone)) {
      const read = offsetReader(zone);
      let list = null;
      if (read) {
        list = new Int16Array(Math.floor((TO - FROM) / DAY) + 1);
        for (let i = 0; i < list.length; i++) list[i] = read(FROM + i * DAY);
      }
      samples.set(zone, list);
    }
    return samples.get(zone);
  };
  const today = Math.min(Math.floor((Date.now() - FROM) / DAY), Math.floor((TO - FROM) / DAY));
  // The first day (YYYY-MM-DD) whose offsets differ, whether they differ today, and the
  // offsets then; first null when the two zones agree at every sampled day.
  return (a, b) => {
    const x = offsetsOf(a), y = offsetsOf(b);
    if (!x || !y) return { first: 'unknown zone', today: true, before: 0, after: 0 };
    for (let i = 0; i < x.length; i++)
      if (x[i] !== y[i])
        return { first: new Date(FROM + i * DAY).toISOString().slice(0, 10), today: x[today] !== y[today],
                 before: x[i], after: y[i] };
    return { first: null, today: false, before: 0, after: 0 };
  };
}

module.exports = { offsetComparer };
