// Which keys the dialog manager takes, decided on the page while the key
// event is handled. The program has asked its rules in advance (see
// Dialog::DescribeDialogKeys) and given a table: for the dialog itself and
// then each control, one '1' or '0' per modifier combination (Shift 1,
// Ctrl 2, Alt 4, Meta 8) for Tab, Enter, Escape and Space, then for each
// mnemonic character of the dialog, then for any other character.
//
// Pure functions of the event's fields: tested under node.

var tobrelKeyboard = (function () {
  'use strict';

  function modifiers(e) {
    return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
  }

  // The key's name. WebKitGTK names Shift+Tab "Unidentified" (X calls it
  // ISO_Left_Tab); the physical key tells.
  function keyOf(e) {
    return e.key === 'Unidentified' && e.code === 'Tab' ? 'Tab' : e.key;
  }

  // The character a key stands for as a mnemonic, lower case, 0 for none:
  // the Latin letter or digit typed; where the layout types another script
  // (Cyrillic, Greek) or Alt makes another character, the letter or digit of
  // the physical key, so that Alt+A reaches "&A" with a Russian layout too;
  // else the character typed.
  function mnemonicOf(e) {
    const key = e.key || '';
    if (/^[A-Za-z0-9]$/.test(key)) return key.toLowerCase().charCodeAt(0);
    const code = e.code || '';
    if (/^Key[A-Z]$/.test(code)) return code.charCodeAt(3) + 32;
    if (/^Digit[0-9]$/.test(code)) return code.charCodeAt(5);
    return key.length === 1 ? key.toLowerCase().charCodeAt(0) : 0;
  }

  // keys: { chars: the dialog's mnemonic characters, table } as the program
  // gave them; place: 0 for the dialog itself, else the focused control's
  // index in template order plus 1. Returns { take, key, character }.
  function decide(keys, place, e) {
    const Key = tobrelProtocol.Key;
    const mods = modifiers(e);
    const stride = 16 * (4 + keys.chars.length + 1);
    const row = (n) => keys.table[place * stride + n * 16 + mods] === '1';
    const named = { Tab: [0, Key.Tab], Enter: [1, Key.Enter], Escape: [2, Key.Escape] }[keyOf(e)];
    if (named !== undefined) return { take: row(named[0]), key: named[1], character: 0 };
    if (e.code === 'Space') return { take: row(3), key: Key.AltSpace, character: 0 };
    const ch = mnemonicOf(e);
    if (!ch) return { take: false, key: 0, character: 0 };
    const at = keys.chars.indexOf(String.fromCharCode(ch));
    return { take: row(at >= 0 ? 4 + at : 4 + keys.chars.length), key: Key.Mnemonic, character: ch };
  }

  return { keyOf: keyOf, modifiers: modifiers, mnemonicOf: mnemonicOf, decide: decide };
})();
