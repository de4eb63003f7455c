// Popup menus (the system menu): entries as the program gives them, chosen
// with the mouse, the arrow keys and Enter, or an entry's mnemonic.

var tobrelMenus = (function () {
  'use strict';

  let openMenu = null;

  function closeMenu(restore) {
    if (!openMenu) return;
    const m = openMenu;
    openMenu = null;
    document.removeEventListener('mousedown', m.outside, true);
    m.el.remove();
    if (restore && m.restore && document.contains(m.restore)) m.restore.focus();
  }

  // Closes the menu open over dialog `d`, or with null any menu.
  function closeMenuOf(d) {
    if (openMenu && (d === null || openMenu.dialog === d)) closeMenu(false);
  }

  function makeItem(entry, choose) {
    const item = document.createElement('div');
    item.setAttribute('role', 'menuitem');
    item.tabIndex = -1;
    const label = document.createElement('span');
    label.className = 'tobrel-item-text';
    tobrelControls.appendMnemonicText(label, entry.text, true);
    item.append(label);
    if (entry.shortcut) {
      const key = document.createElement('span');
      key.className = 'tobrel-key';
      key.textContent = entry.shortcut;
      key.setAttribute('aria-hidden', 'true');
      item.append(key);
      item.setAttribute('aria-keyshortcuts', entry.shortcut);
    }
    if (!entry.enabled) item.setAttribute('aria-disabled', 'true');
    const u = label.querySelector('u');
    const shown = { el: item, id: entry.id, enabled: entry.enabled,
                    mnemonic: u ? u.textContent.toLowerCase() : '' };
    item.addEventListener('click', () => choose(shown, true));
    item.addEventListener('mousemove', () => item.focus());
    return shown;
  }

  function onMenuKey(e, items, choose) {
    e.preventDefault();
    e.stopPropagation();
    const at = items.findIndex((it) => it.el === document.activeElement);
    if (e.key === 'ArrowDown' || e.key === 'ArrowUp') {
      const step = e.key === 'ArrowDown' ? 1 : -1;
      const next = at < 0 ? (step > 0 ? 0 : items.length - 1) : (at + step + items.length) % items.length;
      items[next].el.focus();
    } else if (e.key === 'Enter' || e.key === ' ') {
      if (at >= 0) choose(items[at], false);
    } else if (e.key === 'Escape' || (e.key === 'Alt' && !e.repeat)) {
      closeMenu(true);
    } else {
      const ch = tobrelKeyboard.mnemonicOf(e);
      const hit = ch && items.find((it) => it.mnemonic === String.fromCharCode(ch));
      if (hit) choose(hit, false);
    }
  }

  // entries: [{ id, separator, enabled, text, shortcut }], at (x, y) on the page.
  function showMenu(handle, entries, x, y, byKeyboard) {
    const d = tobrelFrame.dialogs.get(handle);
    closeMenu(false);
    const menu = document.createElement('div');
    menu.className = 'tobrel-menu';
    menu.setAttribute('role', 'menu');
    menu.setAttribute('aria-label', 'System');
    menu.tabIndex = -1;
    const items = [];
    // Chosen with the mouse, the command carries the menu's place.
    function choose(item, byMouse) {
      if (!item.enabled) return;
      closeMenu(true);
      tobrelBridge.post(tobrelProtocol.ActionKind.Menu, handle, 0, item.id, byMouse ? x : 0,
                        byMouse ? y : 0);
    }
    for (const entry of entries) {
      if (entry.separator) {
        const separator = document.createElement('div');
        separator.setAttribute('role', 'separator');
        menu.append(separator);
        continue;
      }
      const item = makeItem(entry, choose);
      items.push(item);
      menu.append(item.el);
    }
    menu.addEventListener('keydown', (e) => onMenuKey(e, items, choose));
    const outside = (e) => { if (!menu.contains(e.target)) closeMenu(true); };
    document.addEventListener('mousedown', outside, true);
    openMenu = { el: menu, dialog: d, outside: outside, restore: document.activeElement };
    menu.style.left = x + 'px';
    menu.style.top = y + 'px';
    tobrelFrame.desktop.append(menu);
    // Kept on the desktop, in its pixels.
    const v = tobrelScale.desktopSize();
    if (x + menu.offsetWidth > v.width) {
      menu.style.left = Math.max(0, v.width - menu.offsetWidth) + 'px';
    }
    if (y + menu.offsetHeight > v.height) {
      menu.style.top = Math.max(0, v.height - menu.offsetHeight) + 'px';
    }
    if (byKeyboard && items.length) items[0].el.focus();
    else menu.focus();
  }

  tobrelPage.showMenu = showMenu;

  return { closeMenuOf: closeMenuOf };
})();
