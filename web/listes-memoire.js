// The list's memory beside the form, drawn as a course draws it: the variable Liste and each
// cell of the list as they stand in the running program's WebAssembly memory, a box of two
// fields, Valeur and Suivant, with an arrow from Suivant to the box that it points to. Read
// after each event that the program has handled, at most once a frame and twenty times a
// second. The reading is the program's script's (Module.listesMemory, from memory.js): from
// Liste along Suivant, with the layout that the program gives. Nothing here copies the list:
// the view keeps only what it read last, for what the next action released (freed memory is
// never read; a cell allocated and released between two readings has the value that the
// program recorded as it released it) and for the links that it changed.
//
// The marks of the last action that changed the list (new cells, changed links with the old
// ones dashed, released cells in place, greyed) stay until the list changes again. Only the
// rows in view are in the document: the list is a window onto the chain, of the chain's full
// height, whose rows are made as it scrolls; the first row is Liste's.
//
// In step mode, once an action has been traced, the view draws the memory as it stood after the
// player's current step (see step): the words that the action found, with the writes,
// allocations and releases that the program's trace recorded up to that step, never the memory
// as it stands now, nor a list made again here. A cell allocated and linked from no cell of the
// chain is drawn apart, after it; a cell bypassed and not yet released stays in place, out of
// the list; the fields of a new cell hold the allocator's leftovers until the program writes
// them; the field that the step wrote is marked, and the functions' local pointers name their
// cells. The player's sentence is said at each step: the view's announcement stays quiet.
var ListesMemoire = (function () {
  'use strict';
  var ROW = 34;  // the height of a row, in pixels (listes.css)
  var MORE = 8;  // rows made beyond each end of the window
  var GAP = 16;  // between the form and the view beside it, or the pane and the view under it
  var BELOW = 8;  // between the form and what is under it, the pane or the view
  var WIDTH = 370;  // the view's width beside the form
  var NAMED = 3;  // the most values that the announcement names one by one, of each kind
  var NEAR = 64;  // how far from its cell an old link's target is looked for, in rows
  // The least time between two readings, in milliseconds: events that come faster than a person
  // acts (a held key, a script) are read together, twenty times a second.
  var SPACING = 50;

  var program = null;  // the running program (its Module)
  var form = null;  // where the program's form was last placed (listesFormPlaced)
  var wanted = true;  // the view shown, as the page starts, or hidden by its button
  var pending = false;
  var lastRead = -Infinity;  // when the view last read the memory (performance.now())
  var chain = null;  // as last read: {liste, size, addresses, values, links}
  // What the last action that changed the list did, kept until the list next changes.
  var fresh = new Map();  // address of each cell that it allocated: its index
  var relinked = new Map();  // address of each cell whose Suivant it changed: the old Suivant
  var listeWas = null;  // Liste's old value, when it changed it
  // The cells that it released, in chain order: {address, value, next, index} (index -1 and
  // next undefined for a cell allocated since the reading before, never read).
  var released = [];
  var dropped = 0;  // entries that the record could not keep
  // The chain's cells and the released ones in place, in the order drawn: null when there are
  // no released cells (slot i is cell i); else each slot a cell's index, or -1 - k for
  // released[k], and slotOf each cell's slot.
  var slots = null;
  var slotOf = null;
  var releasedRows = [];  // the rows of the released cells in place
  var changes = [];  // the rows that the last change marked, in order (0: Liste's)
  // Step mode, once an action has been traced: {trace, at, read, found}, the player's step, the
  // read shown in an opened walk (else -1) and the chain that the action found; else null.
  var replay = null;
  // What the replay of a trace keeps between two steps drawn: {trace, alters: of each step
  // applied after a chain known, whether it changed that chain (see alters), state: the memory
  // after the step drawn last, chain: its chain, with the cells of the chain found that are out
  // of it, and the slots}.
  var kept = null;
  // Drawn from the replay: the new cells out of the chain, after it, each {address, value,
  // next}; each new cell's fields not yet written ([Valeur, Suivant]); the field that the step
  // wrote ({address: its cell, -1 for Liste, field: 0 Valeur, 1 Suivant, old}); the local
  // pointers' names by the address that they hold; the row to bring into view.
  var apart = [];
  var blank = new Map();
  var written = null;
  var looked = null;  // in an opened walk, the field of the read shown: {address, field}
  var pointed = new Map();
  var current = -1;
  var indexOf = null;  // in the replay, each cell of the chain: its index
  var placed = new Map();  // in the replay, each cell out of the chain: its row
  var toScroll = false;  // the first of them to be brought into view at the next drawing
  var moved = false;  // the window scrolled from the keyboard: its first row is announced
  var elements = null;
  // The rows in the document, by their key: {item, parts and the texts that they show, at}.
  var rows = new Map();

  function $(selector) { return elements.section.querySelector(selector); }

  function hex(address) { return address === 0 ? 'nullptr' : '0x' + address.toString(16); }

  var french = new Intl.NumberFormat('fr-FR');

  function number(n) { return french.format(n); }

  function plural(n, one, many) { return number(n) + ' ' + (n < 2 ? one : many); }

  function shown() { return elements !== null && !elements.section.hidden; }

  function find() {
    if (elements)
      return elements;
    var section = document.getElementById('memoire');
    if (!section)
      return null;
    elements = {section: section, button: document.getElementById('memoire-bouton')};
    ['resume', 'perdu', 'termine', 'cellules', 'plus-haut', 'plus-bas', 'annonce', 'position']
        .forEach(function (name) { elements[name] = $('.' + name); });
    elements.button.addEventListener('click', function () { show(elements.section.hidden); });
    elements.cellules.addEventListener('scroll', function () { drawRows(); });
    elements.cellules.addEventListener('keydown', onKeyDown);
    elements['plus-bas'].addEventListener('click', function () { goTo(1); });
    elements['plus-haut'].addEventListener('click', function () { goTo(-1); });
    window.addEventListener('resize', function () {
      requestAnimationFrame(function () {
        var before = viewport();
        placeView();
        relayout(before);
      });
    });
    return elements;
  }

  function forget() {
    fresh = new Map();
    relinked = new Map();
    listeWas = null;
    released = [];
    dropped = 0;
    slots = null;
    slotOf = null;
    releasedRows = [];
    changes = [];
    apart = [];
    blank = new Map();
    written = null;
    looked = null;
    pointed = new Map();
    current = -1;
    indexOf = null;
    placed = new Map();
  }

  // Reads the chain; from the record of what was allocated and released since the last
  // reading, marks what the action did, against the chain as last read. marks false: a fresh
  // start, nothing marked. The cells of the last reading are looked up by address only when
  // the record or the links call for it, so that an event that changes nothing costs one
  // reading and one comparison, and leaves the marks as they are.
  function read(marks) {
    var memory = program.listesMemory;
    var record = memory.take();
    var now = memory.read();
    var previous = marks ? chain : null;
    chain = now;
    if (!previous) {
      forget();
      return false;
    }
    // Where a cell was in the last reading: at hint, where the cells that an action did not
    // touch are found as the new chain is walked; else searched for, and once many are
    // searched for, looked up in an index of them all.
    var index = null;
    var searches = 0;
    var lookup = function (address, hint) {
      if (previous.addresses[hint] === address)
        return hint;
      if (!index && ++searches <= 32) {
        var found = previous.addresses.indexOf(address);
        return found < 0 ? undefined : found;
      }
      if (!index) {
        index = new Map();
        for (var k = 0; k < previous.addresses.length; ++k)
          index.set(previous.addresses[k], k);
      }
      return index.get(address);
    };
    var allocated = new Set();
    var gone = new Map();  // address of each cell of the last reading released: its index
    var brief = [];
    record.entries.forEach(function (entry) {
      var address = entry[0];
      if (!entry[1]) {
        allocated.add(address);
        return;
      }
      // A cell allocated since the last reading, released: never read, its value is the one
      // recorded as it was released.
      if (allocated.delete(address)) {
        brief.push({address: address, value: entry[2], index: -1});
        return;
      }
      // A cell of the chain as last read, released: its first release is the cell's, with the
      // value read then.
      var k = gone.has(address) ? undefined : lookup(address, -1);
      if (k !== undefined)
        gone.set(address, k);
    });
    if (allocated.size === 0 && gone.size === 0 && brief.length === 0 &&
        record.dropped === 0 && same(previous, now)) {
      return false;
    }
    forget();
    dropped = record.dropped;
    if (previous.liste !== now.liste)
      listeWas = previous.liste;
    var hint = 0;
    var relinkedAt = [];
    for (var i = 0; i < now.addresses.length; ++i) {
      var address = now.addresses[i];
      if (allocated.has(address)) {
        fresh.set(address, i);
      } else {
        var k = lookup(address, hint);
        if (k !== undefined) {
          hint = k + 1;
          if (previous.links[k] !== now.links[i]) {
            relinked.set(address, previous.links[k]);
            relinkedAt.push(i);
          }
        }
      }
    }
    gone.forEach(function (k, address) {
      released.push({address: address, value: previous.values[k], next: previous.links[k],
                     index: k});
    });
    released.sort(function (a, b) { return a.index - b.index; });
    released = released.concat(brief);
    arrange(previous, gone, relinkedAt);
    return true;
  }

  // Puts each released cell in the chain where it was: after the cell that came before it in
  // the last reading, the nearest one that is still there (before the first cell when none
  // is); a cell never read goes at the end. Then lists the rows that the change marked.
  function arrange(previous, gone, relinkedAt) {
    place(previous, gone);
    mark(relinkedAt);
  }

  // The slots of the chain and of the released cells in place (see slots), and the rows of
  // the released cells.
  function place(previous, gone) {
    var n = chain.addresses.length;
    releasedRows = [];
    if (released.length === 0)
      return;
    var after = new Map();  // a cell's address: the released cells that follow it
    var first = [];
    var last = [];
    released.forEach(function (cell, k) {
      var j = cell.index - 1;
      while (j >= 0 && gone.has(previous.addresses[j]))
        --j;
      var list = cell.index < 0 ? last : j < 0 ? first : after.get(previous.addresses[j]);
      if (!list) {
        list = [];
        after.set(previous.addresses[j], list);
      }
      list.push(-1 - k);
    });
    slots = [];
    slotOf = new Int32Array(n);
    var put = function (list) {
      list.forEach(function (slot) {
        releasedRows.push(slots.length + 1);
        slots.push(slot);
      });
    };
    put(first);
    for (var i = 0; i < n; ++i) {
      slotOf[i] = slots.length;
      slots.push(i);
      var following = after.get(chain.addresses[i]);
      if (following) {
        after.delete(chain.addresses[i]);
        put(following);
      }
    }
    after.forEach(put);
    put(last);
  }

  // The rows that the change marked: Liste's, the new cells', the relinked ones' (relinkedAt:
  // their indices) and the released ones'.
  function mark(relinkedAt) {
    var marked = releasedRows.slice();
    if (listeWas !== null)
      marked.push(0);
    var rowOf = function (i) { return 1 + (slots ? slotOf[i] : i); };
    fresh.forEach(function (i) { marked.push(rowOf(i)); });
    relinkedAt.forEach(function (i) { marked.push(rowOf(i)); });
    changes = marked.sort(function (a, b) { return a - b; });
    toScroll = changes.length > 0;
  }

  // The chain from liste through the words of each cell (words(address): [Valeur, Suivant], or
  // none where no cell is), as listesMemory.read gives it, and each cell's index in it.
  function walk(liste, words, size) {
    var walked = {liste: liste, size: size, addresses: [], values: [], links: [], stop: 0};
    var index = new Map();
    for (var at = liste; at !== 0 && !index.has(at);) {
      var cell = words(at);
      if (!cell) {
        walked.stop = at;
        break;
      }
      index.set(at, walked.addresses.length);
      walked.addresses.push(at);
      walked.values.push(cell[0]);
      walked.links.push(cell[1]);
      at = cell[1];
    }
    return {chain: walked, index: index};
  }

  // The memory after the player's step, replayed: the trace's words as the action found them,
  // then the events of its steps up to that one, in order; marked against the chain that the
  // action found. Forward from the step drawn last, the steps between are applied to the memory
  // kept from it; back, the memory is replayed from the start. Reads change nothing and are
  // passed over. The chain is walked again only when a step between changed it (see alters);
  // else a value written is put in place, and the released cells' slots are kept.
  function replayed() {
    var trace = replay.trace;
    var layout = program.listesMemory.layout();
    var before = trace.before;
    var steps = trace.steps;
    var at = Math.min(replay.at, steps.length - 1);
    if (!replay.found)
      replay.found = walk(before.liste, function (a) { return before.cells.get(a); }, layout.size);
    var found = replay.found;
    if (!kept || kept.trace !== trace)
      kept = {trace: trace, alters: [], state: null, chain: null};
    var was = kept.state;
    var state = was && was.at <= at ? was : {
      at: -1,
      changed: new Map(),  // the words of each cell that the steps changed, null once released
      born: new Map(),  // each cell allocated: whether each of its fields is still unwritten
      freed: new Map(),  // each cell released: its words then
      liste: before.liste,
      written: null,  // the field that the step at wrote (see written)
    };
    var changed = state.changed;
    var born = state.born;
    var freed = state.freed;
    var words = function (cell) {
      return changed.has(cell) ? changed.get(cell) : before.cells.get(cell);
    };
    // The cell whose field is at address.
    var cellOf = function (address) {
      var cell = address - layout.valeur;
      return words(cell) || freed.has(cell) ? cell : address - layout.suivant;
    };
    var values = new Set();  // the cells whose Valeur the steps applied wrote
    // Whether the chain drawn last is still the chain: forward, until a step changes it; back,
    // while each step passed back over is known to have left it as it was.
    var drawn = kept.chain;
    var forward = state === was;
    var same = drawn !== null;
    for (var k = at + 1; !forward && same && k <= was.at; ++k)
      same = kept.alters[k] === false;
    for (var k = state.at + 1; k <= at; ++k) {
      state.written = null;
      var kind = steps[k].kind;
      if (forward && same)
        same = !(kept.alters[k] = alters(steps[k], drawn));
      if (kind === 'lecture' || kind === 'parcours' || kind === 'refus')
        continue;
      steps[k].events.forEach(function (event) {
        var address = event[1];
        if (event[0] === 'allocation') {
          changed.set(address, event[2].slice());
          born.set(address, [true, true]);
          freed.delete(address);
        } else if (event[0] === 'liberation') {
          freed.set(address, words(address));
          changed.set(address, null);
        } else if (event[0] === 'ecriture' && address === layout.liste) {
          state.written = {address: -1, field: 1, old: state.liste};
          state.liste = event[2];
        } else if (event[0] === 'ecriture') {
          var cell = cellOf(address);
          var field = cell === address - layout.valeur ? 0 : 1;
          var old = words(cell);
          if (!old)
            return;
          var now = old.slice();
          now[field] = event[2];
          changed.set(cell, now);
          if (field === 0)
            values.add(cell);
          if (born.has(cell))
            born.get(cell)[field] = false;
          state.written = {address: cell, field: field, old: old[field]};
        }
      });
    }
    state.at = at;
    kept.state = state;
    if (state !== was && was) {
      // Replayed from the start: the values that either memory changed.
      was.changed.forEach(function (words, cell) { values.add(cell); });
      changed.forEach(function (words, cell) { values.add(cell); });
    }
    forget();
    written = state.written;
    blank = born;
    if (!same) {
      var walked = walk(state.liste, words, layout.size);
      chain = walked.chain;
      indexOf = walked.index;
      // The cells of the chain that the action found and that are out of it now, released or
      // not yet, in place; a cell allocated and released since, at the end.
      var gone = new Map();
      found.chain.addresses.forEach(function (address, i) {
        if (!walked.index.has(address))
          gone.set(address, i);
      });
      drawn = kept.chain = {chain: chain, index: indexOf, gone: gone};
      outOfChain(gone, freed, words, found);
      place(found.chain, gone);
      drawn.slots = slots;
      drawn.slotOf = slotOf;
      drawn.releasedRows = releasedRows;
    } else {
      chain = drawn.chain;
      indexOf = drawn.index;
      values.forEach(function (cell) {
        var i = indexOf.get(cell);
        if (i !== undefined)
          chain.values[i] = words(cell)[0];
      });
      outOfChain(drawn.gone, freed, words, found);
      slots = drawn.slots;
      slotOf = drawn.slotOf;
      releasedRows = drawn.releasedRows;
    }
    // A new cell out of the chain, apart.
    born.forEach(function (unwritten, address) {
      if (indexOf.has(address))
        fresh.set(address, indexOf.get(address));
      else if (!freed.has(address))
        apart.push({address: address, value: words(address)[0], next: words(address)[1]});
    });
    var relinkedAt = [];
    if (written && written.address === -1) {
      listeWas = written.old;
    } else if (written && written.field === 1 && indexOf.has(written.address)) {
      relinked.set(written.address, written.old);
      relinkedAt.push(indexOf.get(written.address));
    }
    mark(relinkedAt);
    if (slots) {
      releasedRows.forEach(function (r) { placed.set(released[-1 - slots[r - 1]].address, r); });
    }
    var first = count() - apart.length;
    apart.forEach(function (cell, i) {
      placed.set(cell.address, first + i);
      changes.push(first + i);
    });
    var step = at >= 0 ? steps[at] : null;
    // In an opened walk, the read shown: its cell's field marked, and the pointers at that read.
    var reading = step && step.kind === 'parcours' && replay.read >= 0 ?
        step.read(Math.min(replay.read, step.events.length - 1)) : null;
    point(reading ? reading.pointers : step && step.pointers, layout);
    if (reading) {
      var cellRead = reading.field === 'Liste' ? -1 : cellOf(reading.address);
      looked = {address: cellRead, field: cellRead === reading.address - layout.valeur &&
                                          reading.field === 'Valeur' ? 0 : 1};
    }
    // The row of the step's cell, brought into view: for a walk, the last cell that it read,
    // or the read shown.
    var seen = reading ? reading.address :
        step && (step.kind === 'lecture' || step.kind === 'parcours') ?
        step.events[step.events.length - 1][1] : undefined;
    var target = !step ? undefined : written ? written.address :
        step.kind === 'allocation' || step.kind === 'liberation' ? step.address :
        seen === layout.liste ? -1 : seen !== undefined ? cellOf(seen) : undefined;
    current = target === undefined ? -1 : rowOfCell(target);
    toScroll = current >= 0;
  }

  // The cells out of the chain that the steps' memory holds, in the order drawn (see released):
  // those of the chain that the action found (gone: each one's index then), bypassed or
  // released, then those allocated and released since.
  function outOfChain(gone, freed, words, found) {
    gone.forEach(function (i, address) {
      var cell = freed.get(address) || words(address);
      released.push({address: address, value: cell[0], next: cell[1], index: i,
                     live: !freed.has(address)});
    });
    freed.forEach(function (cell, address) {
      if (!found.index.has(address))
        released.push({address: address, value: cell[0], next: cell[1], index: -1});
    });
  }

  // Whether step changes the chain as drawn ({chain, index}): a write to Liste, to the Suivant
  // of a cell of the chain, the release of one, or an allocation where the chain ends on a
  // link to no cell.
  function alters(step, drawn) {
    var layout = program.listesMemory.layout();
    if (step.kind === 'allocation')
      return step.address === drawn.chain.stop || drawn.index.has(step.address);
    if (step.kind === 'liberation')
      return drawn.index.has(step.address);
    return step.kind === 'ecriture' && (step.field === 'Liste' ||
        step.field === 'Suivant' && drawn.index.has(step.address - layout.suivant));
  }

  // The pointers of the calls under way ({name, value, function}), each at its cell (Liste's row,
  // -1, for one to Liste; none for nullptr): a name that two calls or more hold is given with
  // the functions of those that hold it at that cell, one tag for them all.
  function point(pointers, layout) {
    var holders = new Map();
    (pointers || []).forEach(function (pointer) {
      holders.set(pointer.name, (holders.get(pointer.name) || 0) + 1);
    });
    (pointers || []).forEach(function (pointer) {
      if (pointer.value === 0)
        return;
      var key = pointer.value === layout.liste ? -1 : pointer.value;
      var names = pointed.get(key) || [];
      var same = names.find(function (named) { return named.name === pointer.name; });
      if (!same) {
        same = {name: pointer.name, functions: []};
        names.push(same);
        pointed.set(key, names);
      }
      if (holders.get(pointer.name) > 1 && same.functions.indexOf(pointer.function) < 0)
        same.functions.push(pointer.function);
    });
  }

  // «nouvelle», or «nouvelle (Modifier, Lier)» for a name that several calls hold.
  function pointerName(named) {
    return named.name + (named.functions.length > 0 ? ' (' + named.functions.join(', ') + ')'
                                                    : '');
  }

  // In the replay, the row of the cell at address (-1: Liste's), or -1 where none is.
  function rowOfCell(address) {
    if (address === -1)
      return 0;
    var i = indexOf.get(address);
    if (i !== undefined)
      return 1 + (slots ? slotOf[i] : i);
    var r = placed.get(address);
    return r === undefined ? -1 : r;
  }

  // Whether two readings are the same chain: the same cells with the same links.
  function same(a, b) {
    if (a.liste !== b.liste || a.addresses.length !== b.addresses.length)
      return false;
    for (var i = 0; i < a.addresses.length; ++i) {
      if (a.addresses[i] !== b.addresses[i] || a.links[i] !== b.links[i])
        return false;
    }
    return true;
  }

  // «746 insérée à l'indice 5», «7 libérée (indice 6)», «5 remplacée par 25 à l'indice
  // 4»; past a few of a kind, their number.
  function announce() {
    var parts = [];
    var added = [];
    fresh.forEach(function (i) { added.push(i); });
    var freed = released.slice();
    // A value released at the index where a new cell is: replaced.
    var replaced = [];
    freed = freed.filter(function (cell) {
      var at = cell.index >= 0 ? added.indexOf(cell.index) : -1;
      if (at < 0)
        return true;
      replaced.push(cell.value + ' remplac\u00e9e par ' + chain.values[added[at]] +
                    ' \u00e0 l\u2019indice ' + cell.index);
      added.splice(at, 1);
      return false;
    });
    if (replaced.length <= NAMED)
      parts.push.apply(parts, replaced);
    else
      parts.push(plural(replaced.length, 'valeur remplac\u00e9e', 'valeurs remplac\u00e9es'));
    if (added.length > 0 && added.length <= NAMED) {
      added.forEach(function (i) {
        parts.push(chain.values[i] + ' ins\u00e9r\u00e9e \u00e0 l\u2019indice ' + i);
      });
    } else if (added.length > 0) {
      // In chain order: a run of indices when the last is as far from the first as their count.
      var low = added[0];
      var high = added[added.length - 1];
      var run = high - low + 1 === added.length;
      parts.push(plural(added.length, 'nouvelle cellule', 'nouvelles cellules') +
                 (run ? ', indices ' + number(low) + ' \u00e0 ' + number(high) : ''));
    }
    if (freed.length > 0 && freed.length <= NAMED) {
      freed.forEach(function (cell) {
        parts.push(cell.value + ' lib\u00e9r\u00e9e' +
                   (cell.index >= 0 ? ' (indice ' + cell.index + ')' : ''));
      });
    } else if (freed.length > 0) {
      parts.push(plural(freed.length, 'cellule lib\u00e9r\u00e9e', 'cellules lib\u00e9r\u00e9es'));
    }
    if (parts.length === 0 && relinked.size > 0)
      parts.push(plural(relinked.size, 'lien modifi\u00e9', 'liens modifi\u00e9s'));
    if (dropped > 0)
      parts.push(lost());
    // Set again even when the same: each action is announced.
    elements.annonce.textContent = parts.join(', ');
  }

  function lost() {
    return plural(dropped, 'changement', 'changements') +
           ' de la m\u00e9moire non suivi' + (dropped < 2 ? '' : 's') +
           ' : les marques sont incompl\u00e8tes';
  }

  // Sets an element's text where it changed: an unchanged view costs the page no layout.
  function setText(element, text) {
    if (element.textContent !== text)
      element.textContent = text;
  }

  function count() { return 1 + (slots ? slots.length : chain.addresses.length) + apart.length; }

  // The whole view. The window's scroll position and height are read before anything is
  // written, so that the refresh forces no layout of its own but to bring a change into view.
  function draw() {
    var e = elements;
    var n = chain.addresses.length;
    var top = e.cellules.scrollTop;
    var height = e.cellules.clientHeight;
    var steps = replay ? replay.trace.steps.length : 0;
    setText(e.resume, plural(n, 'cellule', 'cellules') + ', ' +
                      plural(n * chain.size, 'octet', 'octets') +
                      (steps > 0 ? ', ' + whereShown(steps) : ''));
    setText(e.perdu, dropped > 0 ? lost() : '');
    e.perdu.hidden = dropped === 0;
    var total = count() * ROW + 'px';
    if (e.cellules.style.getPropertyValue('--hauteur') !== total)
      e.cellules.style.setProperty('--hauteur', total);
    top = Math.max(0, Math.min(top, count() * ROW - height));
    if (toScroll) {
      toScroll = false;
      var row = (replay ? current : changes[0]) * ROW;
      if (row < top || row + ROW > top + height) {
        top = Math.max(0, Math.min(row - ROW, count() * ROW - height));
        e.cellules.scrollTop = top;
      }
    }
    drawRows(top, height);
  }

  // «après l’étape 9 sur 10», or in an opened walk «à la lecture 3 sur 4 de l’étape 7 sur 10».
  function whereShown(steps) {
    var at = Math.min(replay.at, steps - 1);
    var step = replay.trace.steps[at];
    var of = 'l\u2019\u00e9tape ' + number(at + 1) + ' sur ' + number(steps);
    if (replay.read < 0 || step.kind !== 'parcours')
      return 'apr\u00e8s ' + of;
    return '\u00e0 la lecture ' + number(Math.min(replay.read, step.events.length - 1) + 1) +
           ' sur ' + number(step.events.length) + ' de ' + of;
  }

  // The first change above the window (way -1) or below it (way 1) brought into view.
  function goTo(way) {
    var w = elements.cellules;
    var target = way > 0 ? changes.find(function (r) { return (r + 1) * ROW > w.scrollTop +
                                                                  w.clientHeight; })
                         : changes.findLast(function (r) { return r * ROW < w.scrollTop; });
    if (target !== undefined)
      w.scrollTop = way > 0 ? target * ROW - ROW : target * ROW - w.clientHeight + 2 * ROW;
  }

  // The window scrolls from the keyboard by a row, a page, or to either end.
  function onKeyDown(event) {
    var w = elements.cellules;
    var page = Math.max(ROW, w.clientHeight - ROW);
    var to = {ArrowDown: w.scrollTop + ROW, ArrowUp: w.scrollTop - ROW,
              PageDown: w.scrollTop + page, PageUp: w.scrollTop - page,
              Home: 0, End: w.scrollHeight}[event.key];
    if (to === undefined || event.altKey || event.ctrlKey || event.metaKey)
      return;
    event.preventDefault();
    moved = true;
    w.scrollTop = to;
  }

  // How many rows of the last change lie wholly above the window, and below it.
  function outside(top, height) {
    var above = 0;
    var below = 0;
    changes.forEach(function (r) {
      if (r * ROW < top)
        ++above;
      else if ((r + 1) * ROW > top + height)
        ++below;
    });
    return [above, below];
  }

  // The rows in view, and a few beyond; the others are not in the document. top and height:
  // the window's scroll position and height, else read.
  function drawRows(top, height) {
    if (!chain || !shown())
      return;
    var e = elements;
    if (top === undefined) {
      top = e.cellules.scrollTop;
      height = e.cellules.clientHeight;
    }
    var total = count();
    var first = Math.max(0, Math.floor(top / ROW) - MORE);
    var last = Math.min(total, Math.ceil((top + height) / ROW) + MORE);
    // A row is its cell's: one that is there already stays, moved to its place in the chain,
    // with what its box shows and its marks brought up to date.
    var gone = rows;
    rows = new Map();
    var items = [];
    for (var r = first; r < last; ++r) {
      var what = describe(r, total);
      var row = gone.get(what.key);
      if (row)
        gone.delete(what.key);
      else
        row = make();
      put(row, r, what);
      rows.set(what.key, row);
      items.push(row.item);
    }
    // Only what changed is touched: the rows that left go, and the new ones go in between the
    // rows that stay, in chain order. Rows taken out and put back would all be laid out again.
    gone.forEach(function (row) { row.item.remove(); });
    var next = e.cellules.firstElementChild;
    items.forEach(function (item) {
      if (item === next)
        next = item.nextElementSibling;
      else
        e.cellules.insertBefore(item, next);
    });
    var out = outside(top, height);
    [['plus-haut', out[0], 'haut'], ['plus-bas', out[1], 'bas']].forEach(function (way) {
      var button = e[way[0]];
      button.hidden = way[1] === 0;
      setText(button, way[1] === 0 ? '' : (way[1] < 2 ? '1 autre changement plus '
                                                      : number(way[1]) +
                                                        ' autres changements plus ') + way[2]);
    });
    if (moved) {
      moved = false;
      var reached = describe(Math.min(total - 1, Math.ceil(top / ROW)), total);
      setText(e.position, reached.name);
    }
  }

  // The slot of the cell at address, near row r, for a link that the last change replaced.
  function rowNear(address, r) {
    var total = count();
    for (var d = 1; d <= NEAR; ++d) {
      for (var s = -1; s <= 1; s += 2) {
        var t = r + s * d;
        if (t > 0 && t < total && describe(t, total).address === address)
          return t;
      }
    }
    return undefined;
  }

  // What row r shows: its key, its cell's address, texts, name, where its arrows go (in rows
  // from it) and its marks.
  function describe(r, total) {
    var n = chain.addresses.length;
    var rowOf = function (i) { return 1 + (slots ? slotOf[i] : i); };
    if (r === 0) {
      var changed = listeWas !== null;
      return {key: 'liste', kind: 'variable', address: -1, index: '', at: 'Liste',
              value: '', next: hex(chain.liste), arrow: n > 0 ? rowOf(0) : 0,
              old: changed ? listeWas : undefined,
              marks: changed ? [['modifiee', 'modifi\u00e9e']] : [], pointers: pointed.get(-1),
              name: 'Liste : ' + hex(chain.liste) + (n > 0 ? ' (cellule 0)' : '') +
                    (changed ? ', modifi\u00e9e, \u00e9tait ' + hex(listeWas) : '') +
                    pointedBy(-1)};
    }
    if (r >= total - apart.length)
      return unlinked(apart[r - total + apart.length], r, 'n', 'Nouvelle cellule \u00e0');
    var slot = slots ? slots[r - 1] : r - 1;
    if (slot < 0 && released[-1 - slot].live)
      return unlinked(released[-1 - slot], r, 'h', 'Cellule');
    if (slot < 0) {
      var cell = released[-1 - slot];
      return {key: 'x' + cell.address, kind: 'liberee', address: cell.address,
              index: cell.index >= 0 ? String(cell.index) : '', at: hex(cell.address),
              value: String(cell.value), next: cell.next === undefined ? '?' : hex(cell.next),
              arrow: 0, marks: [['liberee', 'lib\u00e9r\u00e9e']],
              pointers: pointed.get(cell.address),
              name: 'Cellule ' + hex(cell.address) + ' lib\u00e9r\u00e9e (valeur ' + cell.value +
                    ')' + (cell.index >= 0 ? ', \u00e9tait la cellule ' + cell.index : '') +
                    pointedBy(cell.address)};
    }
    var address = chain.addresses[slot];
    var link = chain.links[slot];
    var marks = [];
    if (fresh.has(address))
      marks.push(['nouvelle', 'nouvelle']);
    var was = relinked.get(address);
    if (was !== undefined)
      marks.push(['lien', 'lien modifi\u00e9']);
    if (written && written.address === address && written.field === 0)
      marks.push(['ecrite', 'valeur \u00e9crite']);
    var fields = words(address, chain.values[slot], link, slot + 1 < n ? slot + 1 : undefined);
    return {key: address, kind: 'cellule', address: address, index: String(slot),
            at: hex(address), value: String(chain.values[slot]), next: hex(link),
            arrow: slot + 1 < n ? rowOf(slot + 1) - r : 0, old: was, marks: marks,
            pointers: pointed.get(address), classes: fields.classes,
            name: 'Cellule ' + slot + ' \u00e0 ' + hex(address) + ' : ' + fields.text +
                  marks.map(function (mark) { return ', ' + mark[1]; }).join('') +
                  (was !== undefined ? ', \u00e9tait ' + hex(was) : '') + pointedBy(address)};
  }

  // In the replay, what row r shows of a cell out of the chain: a new one (key 'n'), apart
  // after it, or one of the chain that the action found (key 'h'), bypassed and not yet
  // released, in place; «hors» where the index would be, a new one's box outlined as new. Its
  // arrow goes where its Suivant points, up or down, when it is drawn.
  function unlinked(cell, r, key, what) {
    var marks = [];
    var wrote = written && written.address === cell.address;
    if (wrote)
      marks.push(written.field === 0 ? ['ecrite', 'valeur \u00e9crite']
                                     : ['lien', 'lien modifi\u00e9']);
    var fields = words(cell.address, cell.value, cell.next, indexOf.get(cell.next));
    var to = cell.next === 0 ? -1 : rowOfCell(cell.next);
    return {key: key + cell.address, kind: key === 'n' ? 'cellule apart nouvelle' : 'cellule hors',
            address: cell.address, index: 'hors', at: hex(cell.address),
            value: String(cell.value),
            next: hex(cell.next), arrow: to > 0 ? to - r : 0,
            old: wrote && written.field === 1 ? written.old : undefined, marks: marks,
            pointers: pointed.get(cell.address), classes: fields.classes,
            name: what + ' ' + hex(cell.address) + ' hors de la liste : ' + fields.text +
                  (cell.index >= 0 ? ', \u00e9tait la cellule ' + cell.index : '') +
                  marks.map(function (mark) {
                    return ', ' + mark[1];
                  }).join('') +
                  (wrote && written.field === 1 ? ', \u00e9tait ' + hex(written.old) : '') +
                  pointedBy(cell.address)};
  }

  // A cell's two fields as said, «valeur 746, suivante 0x… (cellule 6)» (to: the index of the
  // cell that it links to, if any), each one that the program has not written since it
  // allocated the cell said so, and their classes.
  function words(address, value, next, to) {
    var unwritten = blank.get(address) || [false, false];
    var classes = (unwritten[0] ? ' vide-valeur' : '') + (unwritten[1] ? ' vide-suivant' : '') +
                  (unwritten[0] && String(value).length > 8 ? ' longue' : '') +
                  (written && written.address === address ?
                       (written.field === 0 ? ' ecrit-valeur' : ' ecrit-suivant') : '') +
                  (looked && looked.address === address ?
                       (looked.field === 0 ? ' lu-valeur' : ' lu-suivant') : '');
    var said = ' (non \u00e9crite, laiss\u00e9e par l\u2019allocateur)';
    var lu = looked && looked.address === address ? looked.field : -1;
    return {classes: classes,
            text: 'valeur ' + value + (unwritten[0] ? said : '') + (lu === 0 ? ', lue' : '') +
                  ', suivante ' + hex(next) + (to !== undefined ? ' (cellule ' + to + ')' : '') +
                  (unwritten[1] ? said : '') + (lu === 1 ? ', lue' : '')};
  }

  // «, pointée par p» for the local pointers that hold address, or nothing.
  function pointedBy(address) {
    var names = pointed.get(address);
    return names ? ', point\u00e9e par ' + names.map(pointerName).join(', ') : '';
  }

  // An empty row: the cell's index and address, its box of two fields, the arrows from its
  // Suivant (the link, the old one, or the null link's symbol) and its marks.
  function make() {
    var item = document.createElement('li');
    var parts = ['indice', 'adresse', 'boite', 'valeur', 'suivant', 'fleche', 'ancienne',
                 'marques'].map(function (name) {
      var part = document.createElement('span');
      part.className = name;
      part.setAttribute('aria-hidden', 'true');
      return part;
    });
    parts[2].append(parts[3], parts[4]);
    item.append(parts[0], parts[1], parts[2], parts[5], parts[6], parts[7]);
    return {item: item, parts: parts, texts: [], at: null};
  }

  // The class and size of an arrow going rows down from its row (up, when rows is negative):
  // straight to the next row, around the rows between, the null link's symbol, or none.
  function arrow(rows, isNull) {
    if (isNull)
      return ['fleche terre', ''];
    if (!rows)
      return ['fleche', ''];
    if (rows < 0)
      return ['fleche contour haut', String(-rows)];
    return rows === 1 ? ['fleche droite', ''] : ['fleche contour', String(rows)];
  }

  // Puts what row r shows in it; what is so already stays.
  function put(row, r, what) {
    var parts = row.parts;
    var straight = what.arrow === 1;
    var main = what.kind === 'liberee' ? ['fleche', '']
                                       : arrow(what.arrow, what.next === 'nullptr');
    // An old link to nullptr is said in the row's name, not drawn.
    var oldRows = what.old ? rowNear(what.old, r) : undefined;
    var old = oldRows === undefined ? ['ancienne', '']
              : oldRows - r === 1 ? ['ancienne droite' + (straight ? ' decale' : ''), '']
              : oldRows > r ? ['ancienne contour', String(oldRows - r)]
                            : ['ancienne', ''];
    // The local pointers that hold the cell, each a tag with an arrow to the box.
    var tags = what.marks.concat((what.pointers || []).map(function (named) {
      return ['pointeur', '\u2190\u00a0' + named.name, named.functions.join(', ')];
    }));
    var marks = tags.map(function (mark) { return mark[1] + '|' + (mark[2] || ''); }).join(' ');
    var texts = [what.index, what.at, what.value, what.next, main[0], main[1], old[0], old[1],
                 marks, what.kind + ' ' + what.marks.map(function (mark) {
                   return mark[0];
                 }).join(' ') + (what.classes || '') + (tags.length > 1 ? ' serre' : '') +
                 (tags.some(function (mark) { return mark[2]; }) ? ' partage' : '')];
    if (row.texts[0] !== texts[0])
      parts[0].textContent = texts[0];
    if (row.texts[1] !== texts[1])
      parts[1].textContent = texts[1];
    if (row.texts[2] !== texts[2])
      parts[3].textContent = texts[2];
    if (row.texts[3] !== texts[3]) {
      parts[4].textContent = texts[3];
      parts[4].classList.toggle('nul', texts[3] === 'nullptr');
    }
    if (row.texts[4] !== texts[4])
      parts[5].className = texts[4];
    if (row.texts[5] !== texts[5])
      parts[5].style.setProperty('--rangs', texts[5]);
    if (row.texts[6] !== texts[6])
      parts[6].className = texts[6];
    if (row.texts[7] !== texts[7])
      parts[6].style.setProperty('--rangs', texts[7]);
    if (row.texts[8] !== texts[8]) {
      parts[7].replaceChildren.apply(parts[7], tags.map(function (mark) {
        var tag = document.createElement('span');
        tag.className = 'marque ' + mark[0];
        tag.textContent = mark[1];
        // The functions of the calls that share the name, under it.
        if (mark[2]) {
          var calls = document.createElement('span');
          calls.className = 'appels';
          calls.textContent = mark[2];
          tag.append(calls);
        }
        return tag;
      }));
    }
    if (row.texts[9] !== texts[9])
      row.item.className = texts[9];
    row.texts = texts;
    var at = what.name + ' ' + r + ' ' + count();
    if (row.at !== at) {
      row.at = at;
      row.item.style.top = r * ROW + 'px';
      row.item.setAttribute('aria-setsize', count());
      row.item.setAttribute('aria-posinset', r + 1);
      row.item.setAttribute('aria-label', what.name);
    }
  }

  // The least height of the view: its lines above the window, a window of three rows, room for
  // the buttons to the other changes, and its lines under the window.
  function least() {
    var e = elements;
    return e.section.offsetHeight - e.cellules.offsetHeight + 3 * ROW + 2 + 26;
  }

  // Where the view goes with the form at place (as listesFormPlaced gives it, in the page's
  // pixels): beside it where the viewport is wide enough, at its right, else at its left
  // (beside: the view's left edge); else under it, under the pane where both fit in the
  // viewport under the form, else right under the form where the view alone does (first), the
  // pane then going under the view; and the room that it asks for under the form for that.
  function arrangement(place) {
    var right = place.left + place.width + GAP;
    var left = place.left - GAP - WIDTH;
    var beside = right + WIDTH <= place.viewport.width ? right : left >= 0 ? left : null;
    if (beside !== null || place.narrow || !shown())
      return {beside: beside, first: false, room: 0};
    var both = BELOW + document.getElementById('sortie').offsetHeight + GAP + least();
    var alone = BELOW + least();
    var down = place.viewport.height - place.height;
    var first = both > down && alone <= down;
    return {beside: null, first: first, room: first ? alone : both <= down ? both : 0};
  }

  // The button that shows and hides the view at the right end of the pane's title line; the
  // view where arrangement puts it. Never over the form.
  function placeView() {
    var e = find();
    var pane = document.getElementById('sortie');
    if (!e || !form || pane.hidden)
      return;
    var zoom = form.zoom;
    var p = pane.getBoundingClientRect();
    e.button.style.left = (scrollX + p.right) / zoom - e.button.offsetWidth + 'px';
    e.button.style.top = (scrollY + p.top) / zoom + 'px';
    if (e.section.hidden)
      return;
    var style = e.section.style;
    // On a screen narrower than the form, whose browser shows the page at a smaller scale, the
    // view is not scaled down with it: its own scale makes up for the page's.
    var own = form.narrow ? document.documentElement.clientWidth / screen.width : 1;
    style.zoom = own === 1 ? '' : String(own);
    var at = arrangement(form);
    if (at.beside !== null) {
      style.left = at.beside + 'px';
      style.top = form.top + 'px';
      style.width = WIDTH + 'px';
    } else if (at.first) {
      style.left = form.left + 'px';
      style.top = form.top + form.height + BELOW + 'px';
      style.width = form.width + 'px';
    } else {
      style.left = (scrollX + p.left) / zoom / own + 'px';
      style.top = ((scrollY + p.bottom) / zoom + GAP) / own + 'px';
      style.width = p.width / zoom / own + 'px';
    }
    fit(zoom * own);
  }

  // The window holds as many rows as the viewport has room for under its top, with room left
  // for the button to the changes below it, from three to sixteen; ten where the view starts
  // below the viewport, which the page scrolls to.
  function fit(scale) {
    var e = elements;
    var w = e.cellules;
    var top = w.getBoundingClientRect().top;
    var room = (document.documentElement.clientHeight - top) / scale -
               (e.section.getBoundingClientRect().bottom - w.getBoundingClientRect().bottom) /
                   scale - 26;
    var fitting = top >= document.documentElement.clientHeight ? 10
                  : Math.max(3, Math.min(16, Math.floor((room - 2) / ROW)));
    w.style.height = fitting * ROW + 2 + 'px';
    drawRows();
  }

  // The size of the page's viewport, less its scrollbars.
  function viewport() {
    var root = document.documentElement;
    return root.clientWidth + 'x' + root.clientHeight;
  }

  // The view shown or hidden may bring a scrollbar to the page or take it away, which no
  // resize event tells: the page's own places (the form's, in dom.js) follow the viewport that
  // is left, as on a resize.
  function relayout(before) {
    if (viewport() !== before)
      window.dispatchEvent(new Event('resize'));
  }

  // Shown again, the view reads what changed while it was hidden against what it showed; the
  // marks stay when nothing did.
  function show(on) {
    var e = find();
    var before = viewport();
    wanted = on;
    e.section.hidden = !on;
    e.button.textContent = on ? 'Masquer la m\u00e9moire' : 'Afficher la m\u00e9moire';
    e.button.setAttribute('aria-expanded', String(on));
    if (on && program) {
      update(chain !== null);
      e.annonce.textContent = '';
      draw();
    }
    // The form goes up for the view, or back, and the page's parts go round them.
    if (program && program.listesPlaceForm)
      program.listesPlaceForm();
    placeView();
    relayout(before);
  }

  // Reads the chain (see read), or in step mode draws the player's step from its trace, which
  // is said by the player: whether the list changed, to be announced.
  function update(marks) {
    if (!replay)
      return read(marks);
    program.listesMemory.take();
    replayed();
    return false;
  }

  // Each refresh is timed in the page's performance timeline as "listes-memoire", which the
  // developer tools show and bench/web_memory reads.
  function refresh() {
    pending = false;
    if (!program || !shown())
      return;
    var start = performance.now();
    lastRead = start;
    var changed = update(true);
    // Announced once drawn: the drawing reads the window's place before it writes anything.
    draw();
    if (changed)
      announce();
    else
      setText(elements.annonce, '');
    performance.measure('listes-memoire', {start: start});
  }

  // The program has ended, or another starts: the view says so, its cells greyed.
  function ended(on) {
    var e = find();
    if (!e)
      return;
    e.section.classList.toggle('fini', on);
    e.termine.hidden = !on;
  }

  return {
    // A program has started (after a restart, a new one): the view shows its list, unmarked.
    attach: function (module) {
      var e = find();
      if (!e)
        return;
      program = module;
      chain = null;
      replay = null;
      kept = null;
      forget();
      // Shown with the program's form, once placed; not after a failure to start.
      requestAnimationFrame(function () {
        if (program !== module || document.getElementById('sortie').hidden)
          return;
        var before = viewport();
        ended(false);
        e.button.hidden = false;
        e.section.hidden = !wanted;
        if (shown()) {
          read(false);
          e.annonce.textContent = '';
          draw();
        }
        if (module.listesPlaceForm)
          module.listesPlaceForm();
        placeView();
        relayout(before);
      });
    },
    // The program has handled an event: the view is read again in the next frame, or in the
    // first one once SPACING has passed since the last reading.
    eventHandled: function () {
      if (pending || !program)
        return;
      pending = true;
      var wait = lastRead + SPACING - performance.now();
      if (wait > 0)
        setTimeout(function () { requestAnimationFrame(refresh); }, wait);
      else
        requestAnimationFrame(refresh);
    },
    // The program's form is placed, where and at what scale (see listesFormPlaced): where the
    // view goes right under it, the view is placed, and the top of what goes under the view is
    // given, in the page's pixels; else null.
    formPlaced: function (place) {
      form = place;
      if (!arrangement(place).first)
        return null;
      placeView();
      return form.top + form.height + BELOW + elements.section.offsetHeight + BELOW;
    },
    // The room that the view asks for under the form at place (see listesRoomUnder).
    roomUnder: function (place) {
      return find() ? arrangement(place).room : 0;
    },
    // The program has ended: what it leaves is no list any more, and its form is gone.
    detach: function () {
      program = null;
      form = null;
      ended(true);
    },
    place: placeView,
    // Step mode: the player shows step at of trace (see trace.js), the memory after it drawn
    // from the trace; a trace without steps, the memory that its action found.
    // read: in an opened walk, the read shown, drawn with the cell it reads and the pointers then.
    step: function (trace, at, read) {
      if (!program || !find())
        return;
      replay = {trace: trace, at: at, read: read === undefined ? -1 : read,
                found: replay && replay.trace === trace ? replay.found : null};
      if (!shown())
        return;
      update(true);
      draw();
      setText(elements.annonce, '');
    },
    // The running program, for the page's tests and tools to read its memory themselves.
    program: function () { return program; },
  };
})();
