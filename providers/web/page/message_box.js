// What a message box shows beyond a dialog's controls: the system's warning
// sign.

var tobrelMessageBox = (function () {
  'use strict';

  // The warning sign: a yellow triangle with an exclamation mark.
  function warningSign() {
    const ns = 'http://www.w3.org/2000/svg';
    const svg = document.createElementNS(ns, 'svg');
    svg.setAttribute('width', '32');
    svg.setAttribute('height', '32');
    svg.setAttribute('viewBox', '0 0 32 32');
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

  return { warningSign: warningSign };
})();
