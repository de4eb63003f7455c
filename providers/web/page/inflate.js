// The page holds its WebAssembly deflated (a zlib stream, RFC 1950 and
// 1951): less page for the engine to read before it draws the first frame.
// The engine inflates it itself where it can (DecompressionStream); this is
// the inflater for an engine that cannot, and for the page's build, which
// runs the page where there is none. It reads a bit at a time: small rather
// than fast, and only ever run once, after the first frame.

var tobrelInflate = (function () {
  'use strict';

  // Lengths and distances: the base of each symbol and its extra bits.
  const kLengthBase = [3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 15, 17, 19, 23, 27, 31, 35, 43, 51, 59, 67,
                       83, 99, 115, 131, 163, 195, 227, 258];
  const kLengthExtra = [0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3, 4, 4, 4, 4, 5,
                        5, 5, 5, 0];
  const kDistanceBase = [1, 2, 3, 4, 5, 7, 9, 13, 17, 25, 33, 49, 65, 97, 129, 193, 257, 385, 513,
                         769, 1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577];
  const kDistanceExtra = [0, 0, 0, 0, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 10, 10,
                          11, 11, 12, 12, 13, 13];
  // The order in which a block gives the lengths of its code-length code.
  const kLengthOrder = [16, 17, 18, 0, 8, 7, 9, 6, 10, 5, 11, 4, 12, 3, 13, 2, 14, 1, 15];

  // The canonical Huffman code of `lengths` (one per symbol, 0: unused):
  // how many codes each length has, and the symbols in the codes' order.
  function huffman(lengths) {
    const counts = new Array(16).fill(0);
    for (const n of lengths) counts[n]++;
    counts[0] = 0;
    const next = [0];
    for (let n = 1; n < 16; n++) next[n] = next[n - 1] + counts[n - 1];
    const symbols = [];
    lengths.forEach((n, symbol) => { if (n) symbols[next[n]++] = symbol; });
    return { counts: counts, symbols: symbols };
  }

  const kFixedLengths = huffman(Array.from({ length: 288 }, (_, s) =>
    s < 144 ? 8 : s < 256 ? 9 : s < 280 ? 7 : 8));
  const kFixedDistances = huffman(new Array(30).fill(5));

  // The bytes that the zlib stream `packed` (a Uint8Array) holds; throws on
  // a stream that is not one.
  function inflate(packed) {
    if (packed.length < 2 || (packed[0] & 0x0f) !== 8 || ((packed[0] << 8) | packed[1]) % 31 !== 0 ||
        (packed[1] & 0x20)) {
      throw new Error('not a zlib stream');
    }
    let at = 2, bit = 0;
    let out = new Uint8Array(Math.max(1024, packed.length * 3)), size = 0;

    function bits(count) {
      let value = 0;
      for (let i = 0; i < count; i++) {
        if (at >= packed.length) throw new Error('the zlib stream ends early');
        value |= ((packed[at] >> bit) & 1) << i;
        if (++bit === 8) { bit = 0; at++; }
      }
      return value;
    }
    // One symbol of `code`, its bits read from the first (most significant).
    function symbol(code) {
      let value = 0, first = 0, index = 0;
      for (let n = 1; n < 16; n++) {
        value |= bits(1);
        const count = code.counts[n];
        if (value - first < count) return code.symbols[index + value - first];
        index += count;
        first = (first + count) << 1;
        value <<= 1;
      }
      throw new Error('a code the block does not have');
    }
    function room(more) {
      if (size + more <= out.length) return;
      const larger = new Uint8Array(Math.max(out.length * 2, size + more));
      larger.set(out.subarray(0, size));
      out = larger;
    }
    function stored() {
      if (bit) { bit = 0; at++; }
      if (at + 4 > packed.length) throw new Error('the zlib stream ends early');
      const length = packed[at] | (packed[at + 1] << 8);
      if ((length ^ 0xffff) !== (packed[at + 2] | (packed[at + 3] << 8))) {
        throw new Error('a stored block whose length does not check');
      }
      at += 4;
      if (at + length > packed.length) throw new Error('the zlib stream ends early');
      room(length);
      out.set(packed.subarray(at, at + length), size);
      size += length;
      at += length;
    }
    function dynamicCodes() {
      const literals = bits(5) + 257, distances = bits(5) + 1, lengthCodes = bits(4) + 4;
      const lengthLengths = new Array(19).fill(0);
      for (let i = 0; i < lengthCodes; i++) lengthLengths[kLengthOrder[i]] = bits(3);
      const lengthCode = huffman(lengthLengths);
      const lengths = [];
      while (lengths.length < literals + distances) {
        const s = symbol(lengthCode);
        if (s < 16) {
          lengths.push(s);
        } else {
          if (s === 16 && !lengths.length) throw new Error('a repeat with nothing before it');
          const [value, times] = s === 16 ? [lengths[lengths.length - 1], 3 + bits(2)]
                               : s === 17 ? [0, 3 + bits(3)] : [0, 11 + bits(7)];
          for (let i = 0; i < times; i++) lengths.push(value);
        }
      }
      if (lengths.length !== literals + distances) throw new Error('code lengths past the end');
      return [huffman(lengths.slice(0, literals)), huffman(lengths.slice(literals))];
    }
    function compressed(lengthCode, distanceCode) {
      for (;;) {
        const s = symbol(lengthCode);
        if (s < 256) {
          room(1);
          out[size++] = s;
        } else if (s === 256) {
          return;
        } else {
          if (s > 285) throw new Error('a length the format does not have');
          const length = kLengthBase[s - 257] + bits(kLengthExtra[s - 257]);
          const d = symbol(distanceCode);
          if (d > 29) throw new Error('a distance the format does not have');
          const distance = kDistanceBase[d] + bits(kDistanceExtra[d]);
          if (distance > size) throw new Error('a distance before the start');
          room(length);
          for (let i = 0; i < length; i++, size++) out[size] = out[size - distance];
        }
      }
    }

    let last;
    do {
      last = bits(1);
      const type = bits(2);
      if (type === 0) stored();
      else if (type === 1) compressed(kFixedLengths, kFixedDistances);
      else if (type === 2) compressed(...dynamicCodes());
      else throw new Error('a block of a type the format does not have');
    } while (!last);
    return out.slice(0, size);
  }

  return inflate;
})();
