// The recorder of the traced program (listes-pas.js, built by Trace.cmake): put before the
// program's script (--pre-js), it gives the hooks of the instrumented loads and stores
// (wasm-opt --instrument-memory) at instantiation, and keeps of them only the list's memory:
// the accesses to Liste and to the live cells made by code of the program's sources, with the
// allocations and releases of cells by their new and delete. A cell is a block that an
// operator new called from the program's sources returned, seen as the seam notes it in the
// allocation record (Memory.cpp), which the recorder reads wherever the record has grown to
// and never empties. The table of sites (Module.listesTraceSites, listes-trace.json, made at
// build time by trace_sites.py from the same run that numbered them) gives each access its
// function, file and line, and which stores write the functions' pointers to cells in their
// frames, and which open a call: the recorder follows the calls under way (a call has returned
// once a call opens where its frame was, or once code of a function that called it runs again)
// and their pointers as the program stored them.
//
// After each action (a button's handler, to its end, or to its refusal once the error box has
// closed), Module.listesTrace.last() is that action's trace: {number, before, steps,
// sentenceCut, refusal}. number counts the actions; before is the memory as the action found it
// ({liste, cells: address -> [Valeur, Suivant]}); steps, the list of its steps, each {kind,
// function, file, line, address, field, value, count, events, sentence, pointers,
// pointerSentence}, kind being 'lecture', 'ecriture', 'allocation', 'liberation', 'parcours'
// (the reads of one loop, count the cells it went through, and read(r) its r-th read as {file,
// line, address, field, sentence, pointers, pointerSentence}, its sentence naming the pointers
// of its own call as they stood at that read) or 'refus' (the throw that refused the action),
// and events the step's accesses as [kind, address, value] (an allocation's value: what the
// allocator left in the cell's two fields), pointers the pointers to cells of the calls under
// way, {name, value, function}, innermost last (from the step after each one's store until its
// call returns; value 0 for nullptr), and pointerSentence those of the step's own call as
// «p = 0x11e88 (cellule 4)», which the sentence ends with but for a walk; sentenceCut, the
// sentence that says where a trace longer than LIMIT events was cut, or null; refusal, the
// message of the refusal, or null.

(function () {
  'use strict';
  var LIMIT = 1000000;
  var table = Module['listesTraceSites'];
  var sites = [];  // by site number: [function index, file, line, column] of the sources' own
  Object.keys(table.sites).forEach(function (id) { sites[Number(id)] = table.sites[id]; });
  // By site: [function index, name, place among the function's] of a store that writes one of
  // its pointers to cells, and the function whose call the store opens (its first).
  var pointerSites = [];
  Object.keys(table.pointers).forEach(function (id) {
    pointerSites[Number(id)] = table.pointers[id];
  });
  var entrySites = [];
  Object.keys(table.entries).forEach(function (id) {
    entrySites[Number(id)] = table.entries[id];
  });
  var newFunctions = new Set();
  var deleteFunctions = new Set();
  Object.keys(table.memory).forEach(function (index) {
    (/^operator new/.test(table.memory[index]) ? newFunctions : deleteFunctions)
        .add(Number(index));
  });

  var busy = true;  // the recorder's own calls into the program, and before it knows its layout
  var layout = null;
  var record = 0;  // the allocation record, whose entries move as it grows
  var cells = new Map();  // live cell -> the function index that allocated it
  var loads = [];  // by site: the effective address of its load in flight
  var stores = [];  // by site: the stack of its stores in flight, whose value comes last
  var last = [];  // by function index: its latest site
  var events = [];  // this action's: [kind, site, address, value, pointers]
  var pending = [];  // allocations waiting for their function's next site, for their line
  var calls = [];  // the calls under way, outermost first: {fn, frame, values by place}
  // Their pointers as they stand, [name, value, fn, call's place, ...], made when asked.
  var pointers = null;
  var count = 0;
  var before = null;
  var trace = null;
  var actions = 0;

  function watched(address) {
    if (address === layout.liste)
      return 'Liste';
    if (cells.has(address - layout.valeur))
      return 'Valeur';
    if (cells.has(address - layout.suivant))
      return 'Suivant';
    return null;
  }

  function note(kind, site, address, value) {
    if (++count <= LIMIT)
      events.push([kind, site, address, value, pointersNow()]);
  }

  // A call of fn opens, its frame at frame: the calls whose frames were there have returned.
  function enter(fn, frame) {
    while (calls.length > 0 && calls[calls.length - 1].frame <= frame)
      calls.pop();
    calls.push({fn: fn, frame: frame, values: []});
    pointers = null;
  }

  // Code of fn runs: the calls it made have returned.
  function within(fn) {
    var k = calls.length - 1;
    if (k < 0 || calls[k].fn === fn)
      return;
    while (k >= 0 && calls[k].fn !== fn)
      --k;
    if (k >= 0) {
      calls.length = k + 1;
      pointers = null;
    }
  }

  // The store at site writes value into a pointer of the call of its function.
  function assign(site, value) {
    var at = pointerSites[site];
    within(at[0]);
    var call = calls[calls.length - 1];
    if (call && call.fn === at[0]) {
      call.values[at[2]] = [at[1], value];
      pointers = null;
    }
  }

  function pointersNow() {
    if (pointers === null) {
      pointers = [];
      calls.forEach(function (call, k) {
        call.values.forEach(function (named) { pointers.push(named[0], named[1], call.fn, k); });
      });
    }
    return pointers;
  }

  function reached(site) {
    var fn = sites[site][0];
    within(fn);
    last[fn] = site;
    for (var k = pending.length - 1; k >= 0; --k) {
      if (pending[k][1] === fn) {
        pending[k][0][1] = site;
        pending.splice(k, 1);
      }
    }
  }

  // The module's functions on the engine's own stack, innermost first, by index.
  function frames() {
    var limit = Error.stackTraceLimit;
    Error.stackTraceLimit = 64;
    var stack = new Error().stack || '';
    Error.stackTraceLimit = limit;
    var found = [];
    stack.replace(/wasm-function\[(\d+)\]/g, function (all, index) {
      found.push(Number(index));
      return all;
    });
    return found;
  }

  // The program's function that called operator new or delete.
  function caller(functions) {
    var stack = frames();
    for (var k = 0; k + 1 < stack.length; ++k) {
      if (functions.has(stack[k]))
        return table.functions[stack[k + 1]] !== undefined ? stack[k + 1] : -1;
    }
    return -1;
  }

  // The seam writes an entry of the allocation record: an allocation, or a release.
  function recorded(word) {
    var address = (word & ~3) >>> 0;
    if ((word & 1) === 0) {
      var fn = caller(newFunctions);
      if (fn < 0)
        return;
      cells.set(address, fn);
      within(fn);
      var event = ['allocation', -1, address,
                   [HEAP32[(address + layout.valeur) >> 2],
                    HEAPU32[(address + layout.suivant) >> 2]], pointersNow()];
      if (++count <= LIMIT) {
        events.push(event);
        pending.push([event, fn]);
      }
    } else if (cells.has(address)) {
      var by = caller(deleteFunctions);
      cells.delete(address);
      if (by >= 0)
        within(by);
      var site = by >= 0 && last[by] !== undefined ? last[by] : -1;
      note('liberation', site, address, HEAP32[(address + layout.valeur) >> 2]);
    }
  }

  // Whether a store at address writes the address of the entry that the seam is noting, where
  // the record's entries are: the last one counted, or the next, as the count goes up before or
  // after the entry is written. The allocator's own stores in and around the record's room, as
  // it frees the room that the record grows out of, are none of its entries.
  function noting(address) {
    var at = address - HEAPU32[record + 3];
    var count = HEAPU32[record];
    return at % 8 === 0 && at < 8 * HEAPU32[record + 2] &&
        (at === 8 * count || at === 8 * (count - 1));
  }

  var hooks = {
    load_ptr: function (id, bytes, offset, ptr) {
      if (!busy && sites[id] !== undefined)
        loads[id] = (ptr + offset) >>> 0;
      return ptr;
    },
    load_val_i32: function (id, value) {
      if (busy || sites[id] === undefined)
        return value;
      reached(id);
      var address = loads[id];
      if (watched(address))
        note('lecture', id, address, value);
      return value;
    },
    store_ptr: function (id, bytes, offset, ptr) {
      if (busy)
        return ptr;
      var address = (ptr + offset) >>> 0;
      if (entrySites[id] !== undefined)
        enter(entrySites[id], ptr >>> 0);
      if (sites[id] !== undefined || pointerSites[id] !== undefined || noting(address))
        (stores[id] || (stores[id] = [])).push(address);
      return ptr;
    },
    store_val_i32: function (id, value) {
      var stack = stores[id];
      if (busy || !stack || stack.length === 0)
        return value;
      var address = stack.pop();
      if (sites[id] !== undefined) {
        reached(id);
        if (watched(address))
          note('ecriture', id, address, value >>> 0);
      } else if (pointerSites[id] === undefined) {
        recorded(value);
      }
      if (pointerSites[id] !== undefined)
        assign(id, value >>> 0);
      return value;
    },
  };
  // The seam may write an entry of the record whole, as one 64-bit store.
  hooks.store_val_i64 = function (id, value) {
    var stack = stores[id];
    if (busy || !stack || stack.length === 0)
      return value;
    var address = stack.pop();
    if (sites[id] === undefined)
      recorded(Number(BigInt.asUintN(32, value)));
    return value;
  };
  ['load_val_i64', 'load_val_f32', 'load_val_f64', 'store_val_f32',
   'store_val_f64'].forEach(function (name) {
    hooks[name] = function (id, value) { return value; };
  });

  // The memory as it stands: Liste and every live cell.
  function snapshot() {
    var words = {liste: HEAPU32[layout.liste >> 2], cells: new Map()};
    cells.forEach(function (fn, address) {
      words.cells.set(address, [HEAP32[(address + layout.valeur) >> 2],
                                HEAPU32[(address + layout.suivant) >> 2]]);
    });
    return words;
  }

  // A refusal: the action ends once its error box has closed, which the layer also tells.
  var refusal = null;
  var boxOpen = false;
  var pageInstantiate = Module['instantiateWasm'];
  Module['instantiateWasm'] = function (imports, receive) {
    var env = imports['env'];
    var errorBox = env['listes_dom_error_box'];
    // A throw from the program's sources: at the line of its function's latest access.
    var cxaThrow = env['__cxa_throw'];
    env['__cxa_throw'] = function () {
      if (!busy) {
        var fn = frames().find(function (index) { return table.functions[index] !== undefined; });
        if (fn !== undefined)
          within(fn);
        if (fn !== undefined && last[fn] !== undefined)
          note('refus', last[fn], 0, 0);
      }
      return cxaThrow.apply(null, arguments);
    };
    env['listes_dom_error_box'] = function (caption, text) {
      refusal = UTF8ToString(text);
      boxOpen = true;
      return errorBox(caption, text);
    };
    Object.assign(env, hooks);
    return pageInstantiate(imports, receive);
  };

  var pageInitialized = Module['onRuntimeInitialized'];
  Module['onRuntimeInitialized'] = function () {
    layout = Module['listesMemory'].layout();
    record = Module['_listes_memory_record']() >> 2;
    before = snapshot();
    busy = false;
    if (pageInitialized)
      pageInitialized.call(this);
  };

  var pageHandled = Module['listesEventHandled'];
  Module['listesEventHandled'] = function () {
    if (boxOpen) {
      boxOpen = false;
      if (pageHandled)
        pageHandled();
      return;
    }
    busy = true;
    var taken = events;
    var cut = count > LIMIT ? count : 0;
    events = [];
    pending = [];
    calls = [];
    pointers = null;
    count = 0;
    trace = {number: ++actions, before: before, events: taken, cut: cut, refusal: refusal};
    refusal = null;
    before = snapshot();
    busy = false;
    if (pageHandled)
      pageHandled();
  };

  Module['listesTrace'] = {
    // The last action's trace (see above), its steps made once asked for.
    last: function () {
      if (trace && !trace.steps) {
        var made = ListesTraceSteps(trace, table, layout);
        trace.steps = made.steps;
        trace.sentenceCut = made.cut;
      }
      return trace;
    },
  };
})();

// The steps of a trace ({before, events, cut}), each with its sentence, and the sentence of its
// cut, if any: the reads of one loop of one call (a run of reads by one function where a site
// comes again) make one step.
function ListesTraceSteps(trace, table, layout) {
  'use strict';
  var liste = trace.before.liste;
  var cells = new Map();
  trace.before.cells.forEach(function (words, address) { cells.set(address, words.slice()); });
  var index = null;  // cell -> its index in the chain, made again after a link changes
  var released = new Set();
  var names = {Liste: 'Liste', Valeur: 'Valeur', Suivant: 'Suivant'};

  function field(address) {
    if (address === layout.liste)
      return 'Liste';
    return cells.has(address - layout.valeur) ? 'Valeur' : 'Suivant';
  }

  function cellOf(address, which) {
    return which === 'Valeur' ? address - layout.valeur : address - layout.suivant;
  }

  function indexOf(cell) {
    if (!index) {
      index = new Map();
      for (var at = liste, k = 0; at !== 0 && cells.has(at) && !index.has(at); ++k) {
        index.set(at, k);
        at = cells.get(at)[1];
      }
    }
    return index.get(cell);
  }

  // Each cell of the chain as it stands: its index, in a map that is never changed but made
  // again once a link changes.
  function chainNow() {
    indexOf(0);
    return index;
  }

  function hex(address) {
    return '0x' + address.toString(16);
  }

  // A pointer's value, with the cell it points to: as it stands, or as seen ([index, Valeur],
  // Valeur undefined for no cell).
  function pointer(address, seen) {
    if (address === 0)
      return 'nullptr';
    var words = cells.get(address);
    seen = seen || [words && indexOf(address), words && words[0]];
    if (seen[1] === undefined)
      return hex(address);
    return hex(address) + (seen[0] === undefined ? ' (hors de la liste, valeur ' :
        ' (cellule ' + seen[0] + ', valeur ') + seen[1] + ')';
  }

  function number(n) {
    return n.toLocaleString('fr-FR');
  }

  // The expression of the source that an access at the site names: the operand at its column,
  // or for a store, what stands left of the = at its column.
  function expression(site, which, store) {
    var where = table.sites[site];
    var text = (table.sources[where[1]] || [])[where[2] - 1] || '';
    var column = where[3];
    var member = /^[A-Za-z_]\w*(->[A-Za-z_]\w*)?/;
    var found = null;
    if (store && text[column] === '=') {
      var left = /([A-Za-z_]\w*(->[A-Za-z_]\w*)?)\s*$/.exec(text.slice(0, column));
      found = left && left[1];
    } else if (!store) {
      var name = member.exec(text.slice(column));
      var base = /([A-Za-z_]\w*)->$/.exec(text.slice(0, column));
      found = name && (base ? base[1] + '->' + name[0] : name[0]);
    }
    if (found && (which === 'Liste' ? found.indexOf('->') < 0 :
                  found.slice(-which.length - 2) === '->' + which))
      return found;
    return null;
  }

  // which and seen, when given: the field at address, and the cell that value points to, as
  // they stood at the access.
  function describe(kind, site, address, value, fn, which, seen) {
    which = which || (kind === 'lecture' || kind === 'ecriture' ? field(address) : null);
    var shown = which === 'Valeur' ? String(value) : pointer(value, seen);
    var named = which && expression(site, which, kind === 'ecriture');
    var target = named || (which === 'Liste' ? 'Liste' : 'le champ ' + names[which] +
        ' de la cellule ' + hex(cellOf(address, which)));
    if (kind === 'lecture')
      return fn + ' lit ' + target + '\u00a0: ' + shown;
    if (kind === 'ecriture')
      return fn + ' \u00e9crit ' + target + ' = ' +
          (which === 'Valeur' ? value : value === 0 ? 'nullptr' : hex(value));
    if (kind === 'allocation')
      return fn + ' r\u00e9serve une cellule \u00e0 ' + hex(address) + ' (' + layout.size +
          ' octets)';
    return fn + ' lib\u00e8re la cellule ' + hex(address) + ' (valeur ' + value + ')';
  }

  function apply(event) {
    var kind = event[0];
    var address = event[2];
    if (kind === 'ecriture') {
      var which = field(address);
      if (which === 'Liste')
        liste = event[3];
      else
        cells.get(cellOf(address, which))[which === 'Valeur' ? 0 : 1] = which === 'Valeur' ?
            event[3] | 0 : event[3];
      if (which !== 'Valeur')
        index = null;
    } else if (kind === 'allocation') {
      cells.set(address, event[3].slice());
    } else if (kind === 'liberation') {
      cells.delete(address);
      released.add(address);
      index = null;
    }
  }

  // The pointers of the calls under way that an event saw, innermost last: {name, value,
  // function} of each, and [name, value] of those of the innermost call of fn.
  function pointersAt(event, fn) {
    var flat = event[4] || [];
    var all = [];
    var own = [];
    var call = -1;
    for (var k = 0; k < flat.length; k += 4) {
      all.push({name: flat[k], value: flat[k + 1], function: table.functions[flat[k + 2]]});
      if (flat[k + 2] === fn && flat[k + 3] >= call) {
        if (flat[k + 3] > call)
          own = [];
        call = flat[k + 3];
        own.push([flat[k], flat[k + 1]]);
      }
    }
    return {all: all, own: own};
  }

  // «p = 0x11e88 (cellule 4)» for each of named, where its cell stands in the chain now (or in
  // the chain seen, a map of each cell to its index), each kept on one line.
  function pointerSentence(named, seen) {
    return named.map(function (pair) {
      var value = pair[1];
      var k = value === 0 ? undefined : seen ? seen.get(value) : indexOf(value);
      return pair[0] + '\u00a0=\u00a0' + (value === 0 ? 'nullptr' : hex(value) + ' (' +
          (k !== undefined ? 'cellule ' + k : released.has(value) && !cells.has(value) ?
              'lib\u00e9r\u00e9e' : 'hors de la liste') + ')');
    }).join(', ');
  }

  // The step's pointers, and its sentence with those of its own call named.
  function withPointers(s, event, fn, named) {
    var at = pointersAt(event, fn);
    s.pointers = at.all;
    s.pointerSentence = pointerSentence(at.own);
    if (named && s.pointerSentence)
      s.sentence += (/\.$/.test(s.sentence) ? ' ' : '\u00a0; ') + s.pointerSentence;
    return s;
  }

  function where(site) {
    var at = table.sites[site];
    return at ? {fn: table.functions[at[0]], file: at[1], line: at[2], index: at[0]} :
                {fn: null, file: null, line: null, index: -1};
  }

  function step(event) {
    var at = where(event[1]);
    var kind = event[0];
    var which = kind === 'lecture' || kind === 'ecriture' ? field(event[2]) : null;
    var value = kind === 'allocation' ? event[3].slice() :
        which === 'Valeur' || kind === 'liberation' ? event[3] | 0 : event[3] >>> 0;
    var s = {kind: kind, function: at.fn, file: at.file, line: at.line, address: event[2],
             field: which, value: value, count: 1, events: [[kind, event[2], value]]};
    s.sentence = describe(kind, event[1], event[2], value, at.fn);
    return s;
  }

  // The r-th read of the walk whose first event is first, as {file, line, address, field,
  // sentence, pointers, pointerSentence}, made when asked for: the field read, the cell it points
  // to and the cells of the pointers are those seen at the walk (chain: each cell's index then),
  // the pointers those of the calls under way at that read.
  function walkRead(fn, first, fields, seen, chain) {
    return function (r) {
      var event = trace.events[first + r];
      var site = table.sites[event[1]];
      var value = fields[r] === 'Valeur' ? event[3] | 0 : event[3] >>> 0;
      var at = pointersAt(event, site[0]);
      var own = pointerSentence(at.own, chain);
      return {file: site[1], line: site[2], address: event[2], field: fields[r],
              sentence: describe('lecture', event[1], event[2], value, fn, fields[r],
                                 [seen[2 * r], seen[2 * r + 1]]) +
                  (own ? '\u00a0; ' + own : ''),
              pointers: at.all, pointerSentence: own};
    };
  }

  var events = trace.events;
  var steps = [];
  for (var k = 0; k < events.length;) {
    var event = events[k];
    if (event[0] === 'lecture') {
      // The run of reads of one function from here, and whether a site comes again in it.
      var fn = table.sites[event[1]][0];
      var end = k;
      var seen = new Set();
      var loop = false;
      while (end < events.length && events[end][0] === 'lecture' &&
             table.sites[events[end][1]][0] === fn) {
        loop = loop || seen.has(events[end][1]);
        seen.add(events[end][1]);
        ++end;
      }
      if (loop) {
        var at = where(event[1]);
        var visited = new Set();
        var reads = [];
        var fields = [];
        var seen = [];  // of each read, the index and Valeur of the cell it points to
        for (var r = k; r < end; ++r) {
          var which = field(events[r][2]);
          var value = which === 'Valeur' ? events[r][3] | 0 : events[r][3] >>> 0;
          var words = which === 'Valeur' ? undefined : cells.get(value);
          visited.add(cellOf(events[r][2], which));
          reads.push(['lecture', events[r][2], value]);
          fields.push(which);
          seen.push(words && indexOf(value), words && words[0]);
        }
        // A walk stands for each place of its pointer: its sentence names none of them.
        steps.push(withPointers({kind: 'parcours', function: at.fn, file: at.file,
                                 line: at.line, address: event[2], field: null, value: null,
                                 count: visited.size, events: reads,
                                 read: walkRead(at.fn, k, fields, seen, chainNow()),
                                 sentence: at.fn + ' parcourt ' + number(visited.size) +
                                     (visited.size === 1 ? ' cellule' : ' cellules')},
                                events[end - 1], at.index, false));
        k = end;
        continue;
      }
    }
    if (event[0] === 'refus') {
      var at = where(event[1]);
      steps.push(withPointers({kind: 'refus', function: at.fn, file: at.file, line: at.line,
                               address: 0, field: null, value: null, count: 1, events: [],
                               sentence: at.fn + ' refuse l\u2019action' +
                                   (trace.refusal ? '\u00a0: ' + trace.refusal : '')},
                              event, at.index, true));
      ++k;
      continue;
    }
    var s = step(event);
    apply(event);
    steps.push(withPointers(s, event, where(event[1]).index, true));
    ++k;
  }
  return {steps: steps, cut: trace.cut ? 'La trace s\u2019arr\u00eate ici\u00a0: l\u2019action a fait ' +
      number(trace.cut) + ' acc\u00e8s \u00e0 la m\u00e9moire de la liste, au-del\u00e0 des ' +
      number(1000000) + ' gard\u00e9s.' : null};
}
