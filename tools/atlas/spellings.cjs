// Spellings of a place name without its special letters, as people write them on a
// keyboard that lacks them: Königsbrunn as Koenigsbrunn, Süßen as Suessen, Ålborg as
// Aalborg, Søborg as Soeborg. The search key folds these letters to their base letters
// (KONIGSBRUNN), so these spellings are found only as alternate names of their own.
'use strict';

const REPLACE = new Map([
  ['ä', 'ae'], ['ö', 'oe'], ['ü', 'ue'], ['ß', 'ss'], ['å', 'aa'], ['æ', 'ae'], ['ø', 'oe'],
  ['Ä', 'Ae'], ['Ö', 'Oe'], ['Ü', 'Ue'], ['ẞ', 'SS'], ['Å', 'Aa'], ['Æ', 'Ae'], ['Ø', 'Oe'],
]);
const SPECIAL = /[äöüßåæøÄÖÜẞÅÆØ]/;

// The transliterated spelling, or none when the name has no such letter.
function spellingsOf(name) {
  const composed = name.normalize('NFC');
  if (!SPECIAL.test(composed)) return [];
  return [[...composed].map(ch => REPLACE.get(ch) || ch).join('')];
}

module.exports = { spellingsOf };
