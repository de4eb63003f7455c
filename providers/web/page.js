// The page side of the browser provider: dialogs, controls, the system menu
// and message boxes as DOM elements, and the queue of user actions that the
// program's modal loops wait on.
//
// The program (WebAssembly) decides what an action means; this side draws,
// and tells the keys the dialog manager takes from those the focused element
// keeps, because that must be known while the key event is being handled.
// Every frame is drawn by the page: caption with the small icon and the
// title, and the close box.

/* global Module, HEAP32, HEAPU8, HEAPU16, addRunDependency, removeRunDependency */

// The program starts once the dialog font is ready: its metrics size the dialogs.
Module['preRun'] = [function () {
  addRunDependency('tobrel-font');
  Module['tobrelFontReady'].then(function () { removeRunDependency('tobrel-font'); });
}];

var tobrelPage = (function () {
  'use strict';

  const desktop = Module['tobrelDesktop'];
  const font = Module['tobrelFont'];
  const kFrame = 3;     // the modal frame's width on each side, pixels
  const kCaption = 18;  // the caption's height

  // User actions, as the program reads them: [kind, window, id, a, b].
  // CLOSEBOX is the system command Close: from the close box or Alt+F4.
  const Action = { INPUT: 1, CLICK: 2, KEY: 3, SYSMENU: 4, MENU: 5, CLOSEBOX: 6, BOXDONE: 7 };
  const Key = { TAB: 1, ENTER: 2, ESCAPE: 3, ALTSPACE: 4, MNEMONIC: 5 };
  const Kind = { BUTTON: 0, GROUP: 1, EDIT: 2, LABEL: 3, PICTURE: 4, OTHER: 5 };
  // Control flags, as the program passes them.
  const Flag = {
    DEFAULT: 1, READONLY: 2, MULTILINE: 4, VSCROLL: 8, DISABLED: 16, HIDDEN: 32,
    NOWRAP: 64, CENTER: 128, RIGHT: 256, WANTRETURN: 512, LIVE: 1024, PASSWORD: 2048,
  };

  const dialogs = new Map();  // window handle -> dialog
  const queue = [];
  let wake = null;
  let openMenu = null;

  function post(action) {
    if (wake) {
      const w = wake;
      wake = null;
      w(action);
    } else {
      queue.push(action);
    }
  }

  function nextAction() {
    if (queue.length) return Promise.resolve(queue.shift());
    return new Promise((resolve) => { wake = resolve; });
  }

  // A UTF-16 text of `length` units at `pointer` in the program's memory.
  function text(pointer, length) {
    let out = '';
    for (let i = 0; i < length; i += 4096) {
      const end = Math.min(length, i + 4096);
      out += String.fromCharCode.apply(null, HEAPU16.subarray((pointer >> 1) + i, (pointer >> 1) + end));
    }
    return out;
  }

  function latin1(pointer, length) {
    return String.fromCharCode.apply(null, HEAPU8.subarray(pointer, pointer + length));
  }

  function fontCss(px) { return px + 'px "Tobrel Sans"'; }

  // The dialog base units of the font at `px` pixels, as the system measures
  // them: the average width of the Latin letters, rounded the documented way,
  // and the character cell from the Windows ascent and descent, each rounded
  // out to whole pixels.
  function measure(px) {
    const context = document.createElement('canvas').getContext('2d');
    context.font = fontCss(px);
    const width = Math.round(
      context.measureText('ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz').width);
    const scale = px / font.unitsPerEm;
    const cy = Math.ceil(font.winAscent * scale - 1e-9) + Math.ceil(font.winDescent * scale - 1e-9);
    return { cx: ((width / 26 | 0) + 1) >> 1, cy: cy };
  }

  // Text with "&x" shown as an underlined x and "&&" as one "&".
  function appendMnemonicText(element, text, prefix) {
    if (!prefix) {
      element.textContent = text;
      return;
    }
    let run = '';
    for (let i = 0; i < text.length; ++i) {
      if (text[i] === '&' && i + 1 < text.length) {
        ++i;
        if (text[i] !== '&') {
          element.append(run);
          run = '';
          const u = document.createElement('u');
          u.textContent = text[i];
          element.append(u);
          continue;
        }
      }
      run += text[i];
    }
    element.append(run);
  }

  function frameRect(d) {
    return { x: d.frame.offsetLeft, y: d.frame.offsetTop,
             w: d.frame.offsetWidth, h: d.frame.offsetHeight };
  }

  function makeFrame(titleText, withClose) {
    const frame = document.createElement('div');
    frame.className = 'tobrel-frame';
    frame.style.visibility = 'hidden';
    const caption = document.createElement('div');
    caption.className = 'tobrel-caption';
    const icon = document.createElement('img');
    icon.className = 'tobrel-caption-icon';
    icon.alt = '';
    icon.hidden = true;
    const title = document.createElement('span');
    title.className = 'tobrel-title';
    title.id = 'tobrel-title-' + (++makeFrame.count);
    title.textContent = titleText;
    caption.append(icon, title);
    let close = null;
    if (withClose) {
      close = document.createElement('button');
      close.type = 'button';
      close.className = 'tobrel-close';
      close.tabIndex = -1;
      close.setAttribute('aria-label', 'Close');
      close.textContent = '\u00d7';
      caption.append(close);
    }
    frame.append(caption);
    frame.setAttribute('aria-labelledby', title.id);
    return { frame: frame, caption: caption, icon: icon, title: title, close: close };
  }
  makeFrame.count = 0;

  // Dragging the caption moves the window, as on Windows.
  function dragWithMouse(frame, startEvent) {
    const x0 = startEvent.clientX - frame.offsetLeft;
    const y0 = startEvent.clientY - frame.offsetTop;
    function move(e) {
      frame.style.left = (e.clientX - x0) + 'px';
      frame.style.top = (e.clientY - y0) + 'px';
    }
    function up() {
      document.removeEventListener('mousemove', move, true);
      document.removeEventListener('mouseup', up, true);
    }
    document.addEventListener('mousemove', move, true);
    document.addEventListener('mouseup', up, true);
  }

  function controlOf(d, element) {
    for (const c of d.order) {
      if (c.el === element || (c.el && c.el.contains(element) && c.el !== element)) return c;
    }
    return null;
  }

  function isShown(c) { return !(c.flags & Flag.HIDDEN); }

  // The key's name. WebKitGTK names Shift+Tab "Unidentified" (X calls it
  // ISO_Left_Tab); the physical key tells.
  function keyOf(e) {
    return e.key === 'Unidentified' && e.code === 'Tab' ? 'Tab' : e.key;
  }

  function mnemonicOf(e) {
    if (/^Key[A-Z]$/.test(e.code)) return e.code.charCodeAt(3) + 32;
    if (/^Digit[0-9]$/.test(e.code)) return e.code.charCodeAt(5);
    return e.key.length === 1 ? e.key.toLowerCase().charCodeAt(0) : 0;
  }

  // Whether a key is the dialog manager's, from the table the program made
  // with its rules (see DialogKeyTable): for the dialog itself and for each
  // control, one '1' or '0' per modifier combination (Shift 1, Ctrl 2, Alt 4,
  // Meta 8) for Tab, Enter, Escape and Space, then for each mnemonic
  // character, then for any other character.
  function setDialogKeys(handle, mnemonics, table) {
    const d = dialogs.get(handle);
    d.keyChars = mnemonics;
    d.keyTable = table;
  }

  function isDialogKey(d, focusIndex, e) {
    const mods = (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0) | (e.metaKey ? 8 : 0);
    const stride = 16 * (4 + d.keyChars.length + 1);
    const row = (n) => d.keyTable[focusIndex * stride + n * 16 + mods] === '1';
    const named = { Tab: 0, Enter: 1, Escape: 2 }[keyOf(e)];
    if (named !== undefined) return { key: named + 1, ch: 0, yes: row(named) };
    if (e.code === 'Space') return { key: Key.ALTSPACE, ch: 0, yes: row(3) };
    const ch = mnemonicOf(e);
    if (!ch) return { yes: false };
    const at = d.keyChars.indexOf(String.fromCharCode(ch));
    return { key: Key.MNEMONIC, ch: ch, yes: row(at >= 0 ? 4 + at : 4 + d.keyChars.length) };
  }

  // The keys a Win32 dialog takes before the focused control sees them.
  function onDialogKey(d, e) {
    if (d.frame.inert || e.defaultPrevented || !d.keyTable) return;
    // Alt+F4, the system menu's shortcut for Close, where the browser passes it on.
    if (e.key === 'F4' && e.altKey && !e.ctrlKey && !e.metaKey && !e.shiftKey && d.sysMenu) {
      e.preventDefault();
      post([Action.CLOSEBOX, d.handle, 0, 0, 0]);
      return;
    }
    const focused = controlOf(d, document.activeElement);
    const decision = isDialogKey(d, focused ? d.order.indexOf(focused) + 1 : 0, e);
    if (!decision.yes) return;
    e.preventDefault();
    e.stopPropagation();
    // A character that names no control is swallowed, as the dialog does.
    if (decision.key === Key.MNEMONIC &&
        !d.order.some((c) => c.mnemonic === decision.ch && isShown(c))) return;
    post([Action.KEY, d.handle, focused ? focused.id : 0, decision.key,
          decision.key === Key.TAB ? (e.shiftKey ? 1 : 0) : decision.ch]);
  }

  let boxFont = fontCss(10);  // message boxes take the last dialog's font

  function createDialog(handle, templateId, title, width, height, sysMenu, owner, fontPx, cellHeight) {
    const parts = makeFrame(title, sysMenu);
    const client = document.createElement('div');
    client.className = 'tobrel-client';
    client.setAttribute('role', 'dialog');
    client.setAttribute('aria-labelledby', parts.title.id);
    client.dataset.dialogId = String(templateId);
    parts.frame.dataset.dialogId = String(templateId);
    client.style.width = width + 'px';
    client.style.height = height + 'px';
    client.style.font = fontCss(fontPx);
    client.style.lineHeight = cellHeight + 'px';
    boxFont = fontCss(fontPx);
    const paint = document.createElement('div');  // what the program paints itself
    paint.className = 'tobrel-paint';
    paint.style.inset = '0';
    paint.style.pointerEvents = 'none';
    client.append(paint);
    parts.frame.append(client);
    parts.frame.style.left = '0px';
    parts.frame.style.top = '0px';
    const d = Object.assign(parts, {
      handle: handle, client: client, paint: paint, order: [], byId: new Map(),
      sysMenu: sysMenu, owner: owner ? dialogs.get(owner) : null, restoreFocus: null,
    });
    dialogs.set(handle, d);
    parts.frame.addEventListener('keydown', (e) => onDialogKey(d, e));
    parts.frame.addEventListener('contextmenu', (e) => {
      const c = controlOf(d, e.target);
      const onBackground = e.target === client || e.target === parts.icon ||
        (c && c.kind !== Kind.EDIT && c.kind !== Kind.BUTTON);
      if (!onBackground || parts.frame.inert) return;
      e.preventDefault();
      post([Action.SYSMENU, handle, 0, e.clientX, e.clientY]);
    });
    parts.icon.addEventListener('mousedown', (e) => {
      if (e.button !== 0 || parts.frame.inert) return;
      e.preventDefault();
      const r = parts.frame.getBoundingClientRect();
      post([Action.SYSMENU, handle, 0, Math.round(r.left), Math.round(r.top + kFrame + kCaption)]);
    });
    // The caption takes no focus from the controls; dragging it moves the window.
    parts.caption.addEventListener('mousedown', (e) => {
      e.preventDefault();
      if (e.button !== 0 || e.target === parts.icon || e.target === parts.close) return;
      dragWithMouse(parts.frame, e);
    });
    if (parts.close) parts.close.addEventListener('click', () => post([Action.CLOSEBOX, handle, 0, 0, 0]));
    // A click on the dialog's own surface leaves the focus where it was.
    client.addEventListener('mousedown', (e) => {
      const c = controlOf(d, e.target);
      if (!c || (c.kind !== Kind.EDIT && c.kind !== Kind.BUTTON)) e.preventDefault();
    });
    desktop.append(parts.frame);
  }

  function createControl(handle, id, kind, text, x, y, w, h, flags, mnemonic, prefix) {
    const d = dialogs.get(handle);
    let el;
    const c = { id: id, kind: kind, flags: flags, mnemonic: mnemonic, prefix: prefix, el: null };
    if (kind === Kind.BUTTON) {
      el = document.createElement('button');
      el.type = 'button';
      el.className = 'tobrel-button' + (flags & Flag.DEFAULT ? ' tobrel-default' : '');
      appendMnemonicText(el, text, true);
      el.addEventListener('click', () => post([Action.CLICK, handle, id, 0, 0]));
    } else if (kind === Kind.GROUP) {
      el = document.createElement('div');
      el.className = 'tobrel-group';
      el.setAttribute('role', 'group');
      const legend = document.createElement('span');
      appendMnemonicText(legend, text, true);
      legend.style.top = '-7px';
      el.append(legend);
      el.setAttribute('aria-label', legend.textContent);
    } else if (kind === Kind.EDIT) {
      el = document.createElement(flags & Flag.MULTILINE ? 'textarea' : 'input');
      if (!(flags & Flag.MULTILINE)) el.type = flags & Flag.PASSWORD ? 'password' : 'text';
      el.className = 'tobrel-edit';
      el.autocomplete = 'off';
      el.spellcheck = false;
      el.setAttribute('autocorrect', 'off');
      el.setAttribute('autocapitalize', 'off');
      el.readOnly = !!(flags & Flag.READONLY);
      if (flags & Flag.CENTER) el.style.textAlign = 'center';
      if (flags & Flag.RIGHT) el.style.textAlign = 'right';
      if ((flags & Flag.MULTILINE) && !(flags & Flag.VSCROLL)) el.style.overflowY = 'hidden';
      if (flags & Flag.LIVE) el.setAttribute('aria-live', 'polite');
      el.value = text;
      el.addEventListener('input', () => post([Action.INPUT, handle, id, 0, 0]));
    } else if (kind === Kind.LABEL) {
      el = document.createElement('div');
      el.className = 'tobrel-label' + (flags & Flag.NOWRAP ? ' tobrel-nowrap' : '');
      if (flags & Flag.CENTER) el.style.textAlign = 'center';
      if (flags & Flag.RIGHT) el.style.textAlign = 'right';
      appendMnemonicText(el, text, prefix);
    } else if (kind === Kind.PICTURE) {
      el = document.createElement('img');
      el.className = 'tobrel-picture';
      el.setAttribute('role', 'img');
      el.alt = d.title.textContent;
      el.draggable = false;
    } else {
      el = document.createElement('div');
    }
    el.id = 'tobrel-' + handle + '-' + (d.order.length + 1);
    el.dataset.controlId = String(id);
    el.style.left = x + 'px';
    el.style.top = y + 'px';
    el.style.width = w + 'px';
    el.style.height = h + 'px';
    if (flags & Flag.DISABLED) el.disabled = true;
    if (flags & Flag.HIDDEN) el.hidden = true;
    if (kind === Kind.BUTTON || kind === Kind.EDIT) el.tabIndex = -1;  // the dialog manager tabs
    c.el = el;
    d.order.push(c);
    d.byId.set(id, c);
    d.client.append(el);
  }

  // Names an edit after its label and gives the keys that lead to it.
  function labelControl(handle, index, labelIndex, shortcut) {
    const d = dialogs.get(handle);
    const c = d.order[index];
    if (labelIndex >= 0) c.el.setAttribute('aria-labelledby', d.order[labelIndex].el.id);
    if (shortcut) c.el.setAttribute('aria-keyshortcuts', 'Alt+' + String.fromCharCode(shortcut).toUpperCase());
  }

  function imageUrl(pointer, length, type) {
    return URL.createObjectURL(new Blob([HEAPU8.slice(pointer, pointer + length)], { type: type }));
  }

  function setPicture(handle, id, pointer, length, isIcon, w, h) {
    const c = dialogs.get(handle).byId.get(id);
    c.el.src = imageUrl(pointer, length, isIcon ? 'image/x-icon' : 'image/bmp');
    c.el.style.width = w + 'px';
    c.el.style.height = h + 'px';
  }

  function setCaptionIcon(handle, pointer, length) {
    const d = dialogs.get(handle);
    if (!length) {
      d.icon.hidden = true;
      return;
    }
    d.icon.src = imageUrl(pointer, length, 'image/x-icon');
    d.icon.hidden = false;
  }

  function setTitle(handle, text) {
    const d = dialogs.get(handle);
    d.title.textContent = text;
  }

  function controlElement(handle, id) {
    const d = dialogs.get(handle);
    const c = d && d.byId.get(id);
    return c ? c.el : null;
  }

  function controlText(handle, id) {
    const el = controlElement(handle, id);
    return el && 'value' in el ? el.value : '';
  }

  // An edit's text; a label's, button's or group box's caption drawn again.
  function setControlText(handle, id, value) {
    const c = dialogs.get(handle).byId.get(id);
    const el = c.el;
    if (el.tagName === 'TEXTAREA') {
      el.value = value.replace(/\r\n/g, '\n');
    } else if (el.tagName === 'INPUT') {
      el.value = value;
    } else if (c.kind === Kind.GROUP) {
      const legend = el.firstChild;
      legend.replaceChildren();
      appendMnemonicText(legend, value, true);
      el.setAttribute('aria-label', legend.textContent);
    } else if (c.kind === Kind.BUTTON || c.kind === Kind.LABEL) {
      el.replaceChildren();
      appendMnemonicText(el, value, c.kind === Kind.BUTTON || c.prefix);
    }
  }

  function focusControl(handle, id, selectAll) {
    const el = controlElement(handle, id);
    if (!el) return;
    el.focus();
    if (selectAll && el.select) el.select();
  }

  function focusedControl(handle) {
    const d = dialogs.get(handle);
    const c = d ? controlOf(d, document.activeElement) : null;
    return c ? c.id : 0;
  }

  // UTF-16 positions: the program converts them from its own.
  function setSelection(handle, id, start, end) {
    const el = controlElement(handle, id);
    const n = el.value.length;
    if (start < 0) {
      el.setSelectionRange(n, n);  // a start of -1 takes the selection away
      return;
    }
    if (end < 0 || end > n) end = n;
    el.setSelectionRange(Math.min(start, n), end);
  }

  function selectedText(handle, id) {
    const el = controlElement(handle, id);
    return el.value.substring(el.selectionStart, el.selectionEnd);
  }

  // The clipboard API where the page may use it; where it is refused, the
  // edit's own copy command with the selection in place.
  function copySelection(handle, id) {
    const el = controlElement(handle, id);
    const text = selectedText(handle, id);
    if (!text) return;
    const fallback = () => {
      const active = document.activeElement;
      el.focus();
      try { document.execCommand('copy'); } catch (ignored) { /* nothing else to try */ }
      if (active && active !== el) active.focus();
    };
    if (navigator.clipboard && navigator.clipboard.writeText) {
      navigator.clipboard.writeText(text).catch(fallback);
    } else {
      fallback();
    }
  }

  function setPosition(handle, x, y) {
    const d = dialogs.get(handle);
    d.frame.style.left = x + 'px';
    d.frame.style.top = y + 'px';
  }

  function windowRect(handle, out) {
    const d = dialogs.get(handle);
    const r = frameRect(d);
    HEAP32[(out >> 2) + 0] = r.x;
    HEAP32[(out >> 2) + 1] = r.y;
    HEAP32[(out >> 2) + 2] = r.x + r.w;
    HEAP32[(out >> 2) + 3] = r.y + r.h;
  }

  function clientOrigin(handle, out) {
    const d = dialogs.get(handle);
    const r = frameRect(d);
    HEAP32[(out >> 2) + 0] = r.x + kFrame;
    HEAP32[(out >> 2) + 1] = r.y + kFrame + kCaption;
  }

  // Shows a dialog; a modal one over its owner makes the owner inert.
  function show(handle) {
    const d = dialogs.get(handle);
    if (d.owner) {
      d.owner.restoreFocus = document.activeElement;
      d.owner.frame.inert = true;
    }
    d.frame.style.visibility = 'visible';
  }

  function destroy(handle) {
    const d = dialogs.get(handle);
    if (!d) return;
    if (openMenu && openMenu.dialog === d) closeMenu(false);
    d.frame.remove();
    dialogs.delete(handle);
    if (d.owner) {
      d.owner.frame.inert = false;
      if (d.owner.restoreFocus) d.owner.restoreFocus.focus();
    }
  }

  // ---- The system menu ---------------------------------------------------

  function closeMenu(restore) {
    if (!openMenu) return;
    const m = openMenu;
    openMenu = null;
    document.removeEventListener('mousedown', m.outside, true);
    m.el.remove();
    if (restore && m.restore && document.contains(m.restore)) m.restore.focus();
  }

  // Items come as lines "id<TAB>flags<TAB>text", the text as the menu holds it.
  function showMenu(handle, items, x, y, byKeyboard) {
    const d = dialogs.get(handle);
    closeMenu(false);
    const menu = document.createElement('div');
    menu.className = 'tobrel-menu';
    menu.setAttribute('role', 'menu');
    menu.setAttribute('aria-label', 'System');
    menu.tabIndex = -1;
    const entries = [];
    for (const line of items.split('\n')) {
      if (!line) continue;
      const [id, flags, ...rest] = line.split('\t');
      if (Number(flags) & 0x800) {
        const separator = document.createElement('div');
        separator.setAttribute('role', 'separator');
        menu.append(separator);
        continue;
      }
      const item = document.createElement('div');
      item.setAttribute('role', 'menuitem');
      item.tabIndex = -1;
      const label = document.createElement('span');
      label.className = 'tobrel-item-text';
      appendMnemonicText(label, rest[0] || '', true);
      item.append(label);
      if (rest[1]) {
        const key = document.createElement('span');
        key.className = 'tobrel-key';
        key.textContent = rest[1];
        key.setAttribute('aria-hidden', 'true');
        item.append(key);
        item.setAttribute('aria-keyshortcuts', rest[1]);
      }
      if (Number(flags) & 3) item.setAttribute('aria-disabled', 'true');
      const u = label.querySelector('u');
      const entry = { el: item, id: Number(id), mnemonic: u ? u.textContent.toLowerCase() : '',
                      enabled: !(Number(flags) & 3) };
      item.addEventListener('click', () => choose(entry));
      item.addEventListener('mousemove', () => item.focus());
      entries.push(entry);
      menu.append(item);
    }
    function choose(entry) {
      if (!entry.enabled) return;
      closeMenu(true);
      post([Action.MENU, handle, entry.id, 0, 0]);
    }
    menu.addEventListener('keydown', (e) => {
      e.preventDefault();
      e.stopPropagation();
      const at = entries.findIndex((en) => en.el === document.activeElement);
      if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
        const step = e.key === 'ArrowDown' ? 1 : -1;
        const next = at < 0 ? (step > 0 ? 0 : entries.length - 1)
          : (at + step + entries.length) % entries.length;
        entries[next].el.focus();
      } else if (e.key === 'Enter' || e.key === ' ') {
        if (at >= 0) choose(entries[at]);
      } else if (e.key === 'Escape' || (e.key === 'Alt' && !e.repeat)) {
        closeMenu(true);
      } else if (e.key.length === 1) {
        const hit = entries.find((en) => en.mnemonic === e.key.toLowerCase());
        if (hit) choose(hit);
      }
    });
    const outside = (e) => { if (!menu.contains(e.target)) closeMenu(true); };
    document.addEventListener('mousedown', outside, true);
    openMenu = { el: menu, dialog: d, outside: outside, restore: document.activeElement };
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
    desktop.append(menu);
    // Kept inside the page.
    const r = menu.getBoundingClientRect();
    if (r.right > innerWidth) menu.style.left = Math.max(0, innerWidth - r.width) + 'px';
    if (r.bottom > innerHeight) menu.style.top = Math.max(0, innerHeight - r.height) + 'px';
    if (byKeyboard && entries.length) entries[0].el.focus();
    else menu.focus();
  }

  // Move from the system menu: the window follows the mouse until a click,
  // or the arrow keys move it until Enter; Escape puts it back.
  function startMove(handle) {
    const d = dialogs.get(handle);
    const frame = d.frame;
    const start = { x: frame.offsetLeft, y: frame.offsetTop };
    let last = null;
    const restore = document.activeElement;
    const grab = document.createElement('div');  // takes the mouse and keys meanwhile
    grab.tabIndex = -1;
    grab.style.cssText = 'position:fixed;inset:0;z-index:20;cursor:move';
    grab.setAttribute('aria-label', 'Moving ' + d.title.textContent);
    function moveBy(dx, dy) {
      frame.style.left = (frame.offsetLeft + dx) + 'px';
      frame.style.top = (frame.offsetTop + dy) + 'px';
    }
    function end(back) {
      if (back) {
        frame.style.left = start.x + 'px';
        frame.style.top = start.y + 'px';
      }
      grab.remove();
      if (restore && document.contains(restore)) restore.focus();
    }
    grab.addEventListener('mousemove', (e) => {
      if (last) moveBy(e.clientX - last.x, e.clientY - last.y);
      last = { x: e.clientX, y: e.clientY };
    });
    grab.addEventListener('mousedown', (e) => { e.preventDefault(); end(false); });
    grab.addEventListener('keydown', (e) => {
      e.preventDefault();
      const steps = { ArrowLeft: [-8, 0], ArrowRight: [8, 0], ArrowUp: [0, -8], ArrowDown: [0, 8] };
      if (steps[e.key]) moveBy(steps[e.key][0], steps[e.key][1]);
      else if (e.key === 'Enter') end(false);
      else if (e.key === 'Escape') end(true);
    });
    desktop.append(grab);
    grab.focus();
  }

  // ---- Message boxes -----------------------------------------------------

  // The warning sign: a yellow triangle with an exclamation mark.
  function warningSign() {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('width', '32');
    svg.setAttribute('height', '32');
    svg.setAttribute('viewBox', '0 0 32 32');
    svg.setAttribute('role', 'img');
    svg.setAttribute('aria-label', 'Warning');
    svg.style.flex = 'none';
    const shape = (name, attributes) => {
      const s = document.createElementNS(ns, name);
      for (const k in attributes) s.setAttribute(k, attributes[k]);
      svg.append(s);
    };
    shape('path', { d: 'M16 2 L30.5 29 H1.5 Z', fill: '#ffd800', stroke: '#000', 'stroke-width': '1.5',
                    'stroke-linejoin': 'round' });
    shape('path', { d: 'M14.2 10 H17.8 L17 21 H15 Z', fill: '#000' });
    shape('rect', { x: '14.5', y: '23', width: '3', height: '3', fill: '#000' });
    return svg;
  }

  const boxes = new Map();

  function messageBox(key, owner, text, caption, warning) {
    const parts = makeFrame(caption, true);
    const box = parts.frame;
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const body = document.createElement('div');
    body.className = 'tobrel-box-body';
    body.style.font = boxFont;
    const message = document.createElement('div');
    message.id = parts.title.id + '-text';
    message.textContent = text;
    if (warning) body.append(warningSign());
    body.append(message);
    box.setAttribute('aria-describedby', message.id);
    const buttons = document.createElement('div');
    buttons.className = 'tobrel-box-buttons';
    const ok = document.createElement('button');
    ok.type = 'button';
    ok.className = 'tobrel-button tobrel-default';
    ok.style.font = boxFont;
    ok.textContent = 'OK';
    buttons.append(ok);
    const client = document.createElement('div');
    client.style.background = '#d4d0c8';
    client.append(body, buttons);
    box.append(client);
    const ownerDialog = owner ? dialogs.get(owner) : null;
    const restore = document.activeElement;
    if (ownerDialog) ownerDialog.frame.inert = true;
    const done = () => {
      if (!boxes.has(key)) return;
      boxes.delete(key);
      box.remove();
      if (ownerDialog) ownerDialog.frame.inert = false;
      if (restore && document.contains(restore)) restore.focus();
      post([Action.BOXDONE, 0, key, 1, 0]);
    };
    ok.addEventListener('click', done);
    if (parts.close) parts.close.addEventListener('click', done);
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === 'Escape') {
        e.preventDefault();
        done();
      } else if (keyOf(e) === 'Tab') {
        e.preventDefault();  // the only button keeps the focus
      }
    });
    parts.caption.addEventListener('mousedown', (e) => {
      if (e.button === 0 && e.target !== parts.close) {
        e.preventDefault();
        dragWithMouse(box, e);
      }
    });
    desktop.append(box);
    boxes.set(key, { box: box, ok: ok });
    return { w: box.offsetWidth, h: box.offsetHeight };
  }

  // Places the box where the program says and gives it the keyboard.
  function showMessageBox(key, x, y) {
    const b = boxes.get(key);
    b.box.style.left = x + 'px';
    b.box.style.top = y + 'px';
    b.box.style.visibility = 'visible';
    b.ok.focus();
  }

  // ---- Painting ----------------------------------------------------------

  function beginPaint(handle) {
    const d = dialogs.get(handle);
    d.paint.replaceChildren();
  }

  function drawIcon(handle, pointer, length, x, y, size) {
    const d = dialogs.get(handle);
    const img = document.createElement('img');
    img.alt = '';
    img.src = imageUrl(pointer, length, 'image/x-icon');
    img.style.cssText = 'position:absolute;left:' + x + 'px;top:' + y + 'px;width:' + size +
      'px;height:' + size + 'px';
    d.paint.append(img);
  }

  function ended(code) {
    for (const handle of Array.from(dialogs.keys())) destroy(handle);
    closeMenu(false);
    const callback = Module['tobrelEnded'];
    if (callback) callback(code);
  }

  return {
    Action: Action, nextAction: nextAction, measure: measure, post: post,
    createDialog: createDialog, createControl: createControl, labelControl: labelControl,
    setPicture: setPicture, setCaptionIcon: setCaptionIcon, setTitle: setTitle,
    controlText: controlText, setControlText: setControlText, focusControl: focusControl,
    focusedControl: focusedControl, setSelection: setSelection, copySelection: copySelection,
    setPosition: setPosition, windowRect: windowRect, clientOrigin: clientOrigin, show: show,
    destroy: destroy, showMenu: showMenu, startMove: startMove, messageBox: messageBox,
    showMessageBox: showMessageBox, setDialogKeys: setDialogKeys, text: text, latin1: latin1,
    beginPaint: beginPaint, drawIcon: drawIcon, ended: ended,
    viewport: () => ({ w: innerWidth, h: innerHeight }),
  };
})();
