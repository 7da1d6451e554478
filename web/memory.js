// The program's list as it stands in its WebAssembly memory, read for the page's view of it
// (listes-memoire.js) and for the tests: from the variable Liste along Suivant, with the layout
// that the program gives (Memory.h); nothing here knows the layout itself. Added after the
// program's script (--post-js), as Module.listesMemory.

Module['listesMemory'] = {
  // {liste: the address of Liste, valeur and suivant: the offsets in a cell, size: a cell's}
  layout: function () {
    var at = _listes_memory_layout() >> 2;
    return {liste: HEAPU32[at], valeur: HEAPU32[at + 1], suivant: HEAPU32[at + 2],
            size: HEAPU32[at + 3]};
  },

  // The chain from Liste: its first address (0: nil) and, in list order, each cell's address,
  // value and next address (0: nil). A chain longer than the memory can hold, which only a
  // cycle makes, stops there.
  read: function () {
    var layout = Module['listesMemory'].layout();
    var heap32 = HEAP32;
    var heapu32 = HEAPU32;
    var first = heapu32[layout.liste >> 2];
    var most = Math.floor(heapu32.byteLength / layout.size);
    var addresses = [];
    var values = [];
    var links = [];
    for (var at = first; at !== 0 && addresses.length < most;) {
      var next = heapu32[(at + layout.suivant) >> 2];
      addresses.push(at);
      values.push(heap32[(at + layout.valeur) >> 2]);
      links.push(next);
      at = next;
    }
    return {liste: first, size: layout.size, addresses: addresses, values: values,
            links: links};
  },

  // What the program allocated and released since the last take, in order, and empties the
  // record: [address, released, value] triples, the value that of a released block of a cell's
  // size or more, as it was before its release (else undefined), and how many entries the
  // record dropped, for want of memory to grow into.
  take: function () {
    var record = _listes_memory_record() >> 2;
    var count = HEAPU32[record];
    var first = HEAPU32[record + 3] >> 2;
    var entries = [];
    for (var i = 0; i < count; ++i) {
      var at = first + 2 * i;
      var entry = HEAPU32[at];
      entries.push([(entry & ~3) >>> 0, (entry & 1) === 1,
                    (entry & 2) === 2 ? HEAP32[at + 1] : undefined]);
    }
    var dropped = HEAPU32[record + 1];
    HEAPU32[record] = 0;
    HEAPU32[record + 1] = 0;
    return {entries: entries, dropped: dropped};
  },
};
