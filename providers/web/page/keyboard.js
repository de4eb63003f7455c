// What a key event is for the dialog manager: the key, its mnemonic
// character and the modifiers, as the program's dialog manager reads them
// (the program answers whether it takes it: tobrelProgram.isDialogKey).
//
// Pure functions of the event's fields: tested under node.

var tobrelKeyboard = (function () {
  'use strict';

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

  // The key and its character: { key, character } with the protocol's Key.
  function strokeOf(e) {
    const Key = tobrelProtocol.Key;
    const named = { Tab: Key.Tab, Enter: Key.Enter, Escape: Key.Escape, ArrowLeft: Key.Left,
                    ArrowRight: Key.Right, ArrowUp: Key.Up, ArrowDown: Key.Down,
                    Backspace: Key.Backspace, F4: Key.F4 }[keyOf(e)];
    if (named !== undefined) return { key: named, character: 0 };
    if (e.code === 'Space' || e.key === ' ') return { key: Key.Space, character: 0 };
    const ch = mnemonicOf(e);
    return ch ? { key: Key.Character, character: ch } : { key: Key.Other, character: 0 };
  }

  function modifiersOf(e) {
    return { shift: !!e.shiftKey, ctrl: !!e.ctrlKey, alt: !!e.altKey, meta: !!e.metaKey };
  }

  return { keyOf: keyOf, mnemonicOf: mnemonicOf, strokeOf: strokeOf, modifiersOf: modifiersOf };
})();
