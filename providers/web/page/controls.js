// The controls of a dialog as DOM elements: push buttons, group boxes,
// edits, static texts and pictures, with their texts, focus and selection.

var tobrelControls = (function () {
  'use strict';

  const Kind = tobrelProtocol.ControlKind;
  const Align = tobrelProtocol.Align;

  // Text with "&x" shown as an underlined x and "&&" as one "&".
  // A word-wrapped label's text comes broken into its lines, one a row, as
  // the program lays it out; each line is drawn as it stands, on a row of
  // its own, so that every engine breaks it the same way.
  function appendLabelText(element, text, prefix, noWrap) {
    if (noWrap) {
      appendMnemonicText(element, text, prefix);
      return;
    }
    for (const line of text.split('\n')) {
      const row = document.createElement('span');
      row.className = 'tobrel-line';
      appendMnemonicText(row, line, prefix);
      element.append(row);
    }
  }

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

  // An image file as a data: URL, which needs no revoking.
  function imageUrl(file, type) {
    let binary = '';
    for (let i = 0; i < file.length; i += 4096) {
      binary += String.fromCharCode.apply(null, file.subarray(i, Math.min(file.length, i + 4096)));
    }
    return 'data:' + type + ';base64,' + btoa(binary);
  }

  // The control of dialog `d` that holds `element`, or null.
  function controlOf(d, element) {
    for (const c of d.order) {
      if (c.el === element || (c.el && c.el.contains(element) && c.el !== element)) return c;
    }
    return null;
  }

  function isShown(c) { return !c.hidden; }

  function controlElement(handle, id) {
    const d = tobrelFrame.dialogs.get(handle);
    const c = d && d.byId.get(id);
    return c ? c.el : null;
  }

  function alignText(el, align) {
    if (align === Align.Center) el.style.textAlign = 'center';
    if (align === Align.Right) el.style.textAlign = 'right';
  }

  function makeEdit(handle, s) {
    const el = document.createElement(s.multiLine ? 'textarea' : 'input');
    if (!s.multiLine) el.type = s.password ? 'password' : 'text';
    el.className = 'tobrel-edit';
    el.autocomplete = 'off';
    el.spellcheck = false;
    el.setAttribute('autocorrect', 'off');
    el.setAttribute('autocapitalize', 'off');
    el.readOnly = s.readOnly;
    if (s.textLimit > 0) el.maxLength = s.textLimit;
    alignText(el, s.align);
    if (s.multiLine && !s.verticalScroll) el.style.overflowY = 'hidden';
    if (s.live) el.setAttribute('aria-live', 'polite');
    el.value = s.text;
    el.addEventListener('input', () => tobrelBridge.post(tobrelProtocol.ActionKind.Input, handle, s.id));
    if (!s.multiLine) el.addEventListener('paste', (e) => tobrelClipboard.onPaste(el, e));
    return el;
  }

  function createControl(handle, s) {
    const d = tobrelFrame.dialogs.get(handle);
    let el;
    if (s.kind === Kind.PushButton) {
      el = document.createElement('button');
      el.type = 'button';
      el.className = 'tobrel-button' + (s.isDefault ? ' tobrel-default' : '');
      appendMnemonicText(el, s.text, true);
      el.addEventListener('click', () => tobrelBridge.post(tobrelProtocol.ActionKind.Click, handle, s.id));
    } else if (s.kind === Kind.GroupBox) {
      el = document.createElement('div');
      el.className = 'tobrel-group';
      el.setAttribute('role', 'group');
      const legend = document.createElement('span');
      appendMnemonicText(legend, s.text, true);
      legend.style.top = '-7px';
      el.append(legend);
      el.setAttribute('aria-label', legend.textContent);
    } else if (s.kind === Kind.Edit) {
      el = makeEdit(handle, s);
    } else if (s.kind === Kind.StaticText) {
      el = document.createElement('div');
      el.className = 'tobrel-label' + (s.noWrap ? ' tobrel-nowrap' : '');
      alignText(el, s.align);
      appendLabelText(el, s.text, s.prefix, s.noWrap);
    } else if (s.kind === Kind.Picture) {
      el = document.createElement('img');
      el.className = 'tobrel-picture';
      el.setAttribute('role', 'img');
      el.alt = d.title.textContent;
      el.draggable = false;
    } else {
      el = document.createElement('div');
    }
    el.id = 'tobrel-' + handle + '-' + (d.order.length + 1);
    el.dataset.controlId = String(s.id);
    el.style.left = s.x + 'px';
    el.style.top = s.y + 'px';
    el.style.width = s.cx + 'px';
    el.style.height = s.cy + 'px';
    if (s.disabled) el.disabled = true;
    if (s.hidden) el.hidden = true;
    if (s.kind === Kind.PushButton || s.kind === Kind.Edit) el.tabIndex = -1;  // the dialog manager tabs
    const c = { id: s.id, kind: s.kind, hidden: s.hidden, mnemonic: s.mnemonic, prefix: s.prefix,
                noWrap: s.noWrap, el: el };
    d.order.push(c);
    d.byId.set(s.id, c);
    d.client.append(el);
  }

  function labelControl(handle, index, labelIndex, shortcut) {
    const d = tobrelFrame.dialogs.get(handle);
    const c = d.order[index];
    if (labelIndex >= 0) c.el.setAttribute('aria-labelledby', d.order[labelIndex].el.id);
    if (shortcut) c.el.setAttribute('aria-keyshortcuts', 'Alt+' + String.fromCharCode(shortcut).toUpperCase());
  }

  function setPicture(handle, id, file, isIcon, w, h) {
    const el = controlElement(handle, id);
    el.src = imageUrl(file, isIcon ? 'image/x-icon' : 'image/bmp');
    el.style.width = w + 'px';
    el.style.height = h + 'px';
  }

  function controlText(handle, id) {
    const el = controlElement(handle, id);
    return el && 'value' in el ? el.value : '';
  }

  // An edit's text; a label's, button's or group box's caption drawn again.
  function setControlText(handle, id, value) {
    const c = tobrelFrame.dialogs.get(handle).byId.get(id);
    const el = c.el;
    if (el.tagName === 'TEXTAREA') {
      el.value = value.replace(/\r\n/g, '\n');
    } else if (el.tagName === 'INPUT') {
      el.value = value;
    } else if (c.kind === Kind.GroupBox) {
      const legend = el.firstChild;
      legend.replaceChildren();
      appendMnemonicText(legend, value, true);
      el.setAttribute('aria-label', legend.textContent);
    } else if (c.kind === Kind.PushButton) {
      el.replaceChildren();
      appendMnemonicText(el, value, true);
    } else if (c.kind === Kind.StaticText) {
      el.replaceChildren();
      appendLabelText(el, value, c.prefix, c.noWrap);
    }
  }

  function focusControl(handle, id, selectAll) {
    const el = controlElement(handle, id);
    if (!el) return;
    el.focus();
    if (selectAll && el.select) el.select();
  }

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

  function copySelection(handle, id) { tobrelClipboard.copySelection(controlElement(handle, id)); }

  Object.assign(tobrelPage, {
    createControl: createControl, labelControl: labelControl, setPicture: setPicture,
    controlText: controlText, setControlText: setControlText, focusControl: focusControl,
    setSelection: setSelection, copySelection: copySelection,
  });

  return { appendMnemonicText: appendMnemonicText, imageUrl: imageUrl, controlOf: controlOf,
           isShown: isShown };
})();
