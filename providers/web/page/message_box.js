// Message boxes: the frame, the warning sign, the text and an OK button,
// placed where the program says.

(function () {
  'use strict';

  const boxes = new Map();  // the program's key -> { box, ok }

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

  function messageBox(key, owner, text, caption, warning) {
    const parts = tobrelFrame.makeFrame(caption, true);
    const box = parts.frame;
    box.setAttribute('role', 'alertdialog');
    box.setAttribute('aria-modal', 'true');
    const body = document.createElement('div');
    body.className = 'tobrel-box-body';
    body.style.font = tobrelFrame.lastFont();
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
    ok.style.font = tobrelFrame.lastFont();
    ok.textContent = 'OK';
    buttons.append(ok);
    const client = document.createElement('div');
    client.style.background = '#d4d0c8';
    client.append(body, buttons);
    box.append(client);
    const ownerDialog = owner ? tobrelFrame.dialogs.get(owner) : null;
    const restore = document.activeElement;
    if (ownerDialog) ownerDialog.frame.inert = true;
    const done = () => {
      if (!boxes.has(key)) return;
      boxes.delete(key);
      box.remove();
      if (ownerDialog) ownerDialog.frame.inert = false;
      if (restore && document.contains(restore)) restore.focus();
      tobrelBridge.post(tobrelProtocol.ActionKind.BoxDone, 0, key, 1);
    };
    ok.addEventListener('click', done);
    if (parts.close) parts.close.addEventListener('click', done);
    box.addEventListener('keydown', (e) => {
      if (e.key === 'Enter' || e.key === 'Escape') {
        e.preventDefault();
        done();
      } else if (tobrelKeyboard.keyOf(e) === 'Tab') {
        e.preventDefault();  // the only button keeps the focus
      }
    });
    parts.caption.addEventListener('mousedown', (e) => {
      if (e.button === 0 && e.target !== parts.close) {
        e.preventDefault();
        tobrelFrame.dragWithMouse(box, e);
      }
    });
    tobrelFrame.desktop.append(box);
    boxes.set(key, { box: box, ok: ok });
    return { width: box.offsetWidth, height: box.offsetHeight };
  }

  // Places the box where the program says and gives it the keyboard.
  function showMessageBox(key, x, y) {
    const b = boxes.get(key);
    b.box.style.left = x + 'px';
    b.box.style.top = y + 'px';
    b.box.style.visibility = 'visible';
    b.ok.focus();
  }

  Object.assign(tobrelPage, { messageBox: messageBox, showMessageBox: showMessageBox });
})();
