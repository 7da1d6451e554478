// The list's memory beside the form: the variable Liste and each cell of the list as they stand
// in the running program's WebAssembly memory, read after each event that the program has
// handled, at most once a frame and twenty times a second. The reading is the program's
// script's (Module.listesMemory, from memory.js): from Liste along Suivant, with the layout
// that the program gives. Nothing here copies the list: the view keeps only what it read last,
// for what the next action released (freed memory is never read; a cell allocated and released
// between two readings has the value that the program recorded as it released it) and for the
// links that it changed.
//
// Only the cells in view are in the document: the list is a window onto the chain, of the
// chain's full height, whose rows are made as it scrolls.
var ListesMemoire = (function () {
  'use strict';
  var ROW = 22;  // the height of a cell's row, in pixels (listes.css)
  var MORE = 8;  // rows made beyond each end of the window
  var GAP = 16;  // between the form and the view beside it, or the pane and the view under it
  var WIDTH = 360;  // the view's width beside the form
  // The least time between two readings, in milliseconds: events that come faster than a person
  // acts (a held key, a script) are read together, twenty times a second.
  var SPACING = 50;

  var program = null;  // the running program (its Module)
  var form = null;  // where the program's form was last placed (listesFormPlaced)
  var wanted = true;  // the view shown, as the page starts, or hidden by its button
  var pending = false;
  var lastRead = -Infinity;  // when the view last read the memory (performance.now())
  var chain = null;  // as last read: {liste, size, addresses, values, links}
  var fresh = new Set();  // addresses of the cells that the last action allocated
  var relinked = new Set();  // addresses of the cells whose Suivant it changed
  var released = [];  // [address, value] of the cells that it released
  // What a row says of what the last action did to its cell, after its box and in its name.
  var MARKS = [[fresh, 'nouvelle'], [relinked, 'lien modifi\u00e9']];
  var elements = null;
  // The rows in the document, by their cell's address: {item, parts and the texts that they
  // show, at: its name and the list's length, marks}.
  var rows = new Map();

  function $(selector) { return document.querySelector(selector); }

  function hex(address) { return address === 0 ? 'nil' : '0x' + address.toString(16); }

  function plural(n, one, many) { return n + ' ' + (n < 2 ? one : many); }

  // «Cellule 3 à 0x11eb8 : valeur 4, suivante 0x11ec0»
  function sentence(i) {
    return 'Cellule ' + i + ' \u00e0 ' + hex(chain.addresses[i]) + ' : valeur ' +
           chain.values[i] + ', suivante ' + hex(chain.links[i]);
  }

  function shown() { return elements !== null && !elements.section.hidden; }

  function find() {
    if (elements)
      return elements;
    var section = document.getElementById('memoire');
    if (!section)
      return null;
    elements = {
      section: section,
      button: document.getElementById('memoire-bouton'),
      liste: section.querySelector('.liste'),
      resume: section.querySelector('.resume'),
      window: section.querySelector('.cellules'),
      list: section.querySelector('.cellules ol'),
      released: section.querySelector('.liberees'),
      status: section.querySelector('.annonce'),
    };
    elements.button.addEventListener('click', function () { show(elements.section.hidden); });
    elements.window.addEventListener('scroll', function () { drawRows(); });
    elements.window.addEventListener('keydown', onKeyDown);
    window.addEventListener('resize', function () {
      requestAnimationFrame(function () {
        var before = viewport();
        place();
        relayout(before);
      });
    });
    return elements;
  }

  // Reads the chain; from the record of what was allocated and released since the last
  // reading, marks what the action did, against the chain as last read. marks false: a fresh
  // start, nothing marked. The cells of the last reading are looked up by address only when
  // the record or the links call for it, so that an event that changes nothing costs one
  // reading and one comparison.
  function read(marks) {
    var memory = program.listesMemory;
    var record = memory.take();
    var now = memory.read();
    var previous = marks ? chain : null;
    fresh.clear();
    relinked.clear();
    released = [];
    chain = now;
    if (!previous)
      return false;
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
    var gone = new Set();
    record.entries.forEach(function (entry) {
      var address = entry[0];
      if (!entry[1]) {
        allocated.add(address);
        return;
      }
      // A cell allocated since the last reading, released: never read, its value is the one
      // recorded as it was released.
      if (allocated.delete(address)) {
        released.push([address, entry[2]]);
        return;
      }
      // A cell of the chain as last read, released: its first release is the cell's, with the
      // value read then.
      var k = gone.has(address) ? undefined : lookup(address, -1);
      if (k !== undefined) {
        gone.add(address);
        released.push([address, previous.values[k]]);
      }
    });
    if (allocated.size > 0 || !same(previous, now)) {
      var hint = 0;
      for (var i = 0; i < now.addresses.length; ++i) {
        var address = now.addresses[i];
        if (allocated.has(address)) {
          fresh.add(address);
        } else {
          var k = lookup(address, hint);
          if (k !== undefined) {
            hint = k + 1;
            if (previous.links[k] !== now.links[i])
              relinked.add(address);
          }
        }
      }
    }
    return fresh.size + released.length + relinked.size > 0;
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

  function announce() {
    var parts = [];
    if (fresh.size)
      parts.push(plural(fresh.size, 'nouvelle cellule', 'nouvelles cellules'));
    if (released.length)
      parts.push(fresh.size ? plural(released.length, 'lib\u00e9r\u00e9e', 'lib\u00e9r\u00e9es')
                            : plural(released.length, 'cellule lib\u00e9r\u00e9e',
                                     'cellules lib\u00e9r\u00e9es'));
    if (relinked.size)
      parts.push(plural(relinked.size, 'lien modifi\u00e9', 'liens modifi\u00e9s'));
    // Set again even when the same: each action is announced.
    elements.status.textContent = parts.join(', ');
  }

  // Sets an element's text where it changed: an unchanged view costs the page no layout.
  function setText(element, text) {
    if (element.textContent !== text)
      element.textContent = text;
  }

  // The whole view. The window's scroll position and height are read before anything is
  // written, so that the refresh forces no layout of its own.
  function draw() {
    var e = elements;
    var n = chain.addresses.length;
    var top = e.window.scrollTop;
    var height = e.window.clientHeight;
    setText(e.liste, 'Liste : ' + hex(chain.liste));
    setText(e.resume, plural(n, 'cellule', 'cellules') + ', ' +
                      plural(n * chain.size, 'octet', 'octets'));
    if (e.list.style.height !== n * ROW + 'px')
      e.list.style.height = n * ROW + 'px';
    drawRows(Math.max(0, Math.min(top, n * ROW - height)), height);
    if (released.length === 0 && e.released.childElementCount === 0)
      return;
    e.released.replaceChildren.apply(e.released, released.map(function (cell) {
      var item = document.createElement('li');
      item.textContent = 'Cellule ' + hex(cell[0]) + ' lib\u00e9r\u00e9e (valeur ' + cell[1] + ')';
      return item;
    }));
  }

  // The window scrolls from the keyboard by a row, a page, or to either end.
  function onKeyDown(event) {
    var w = elements.window;
    var page = Math.max(ROW, w.clientHeight - ROW);
    var to = {ArrowDown: w.scrollTop + ROW, ArrowUp: w.scrollTop - ROW,
              PageDown: w.scrollTop + page, PageUp: w.scrollTop - page,
              Home: 0, End: w.scrollHeight}[event.key];
    if (to === undefined || event.altKey || event.ctrlKey || event.metaKey)
      return;
    event.preventDefault();
    w.scrollTop = to;
  }

  // The rows in view, and a few beyond; the others are not in the document. top and height:
  // the window's scroll position and height, else read.
  function drawRows(top, height) {
    if (!chain || !shown())
      return;
    var e = elements;
    if (top === undefined) {
      top = e.window.scrollTop;
      height = e.window.clientHeight;
    }
    var n = chain.addresses.length;
    var first = Math.max(0, Math.floor(top / ROW) - MORE);
    var last = Math.min(n, Math.ceil((top + height) / ROW) + MORE);
    // A row is its cell's: one that is there already stays, moved to its place in the chain,
    // with what its box shows and its marks brought up to date.
    var gone = rows;
    rows = new Map();
    var items = [];
    for (var i = first; i < last; ++i) {
      var address = chain.addresses[i];
      var row = gone.get(address);
      if (row)
        gone.delete(address);
      else
        row = make();
      put(row, i, n);
      rows.set(address, row);
      items.push(row.item);
    }
    // Only what changed is touched: the rows that left go, and the new ones go in between the
    // rows that stay, in chain order. Rows taken out and put back would all be laid out again.
    gone.forEach(function (row) { row.item.remove(); });
    var next = e.list.firstElementChild;
    items.forEach(function (item) {
      if (item === next)
        next = item.nextElementSibling;
      else
        e.list.insertBefore(item, next);
    });
  }

  // An empty row: a box for a cell's address, Valeur and Suivant, and the arrow to the next.
  function make() {
    var item = document.createElement('li');
    var box = document.createElement('span');
    box.className = 'boite';
    box.setAttribute('aria-hidden', 'true');
    var parts = ['adresse', 'valeur', 'suivant', 'fleche'].map(function (name) {
      var part = document.createElement('span');
      part.className = name;
      return part;
    });
    box.append(parts[0], parts[1], parts[2]);
    parts[3].setAttribute('aria-hidden', 'true');
    item.append(box, parts[3]);
    return {item: item, parts: parts, texts: [], at: null, marks: null};
  }

  // Puts cell i of n in a row, with the marks of the last action: what its box and arrow
  // show, its position and its name for a screen reader, and the marks after its box; what
  // is so already stays.
  function put(row, i, n) {
    var address = chain.addresses[i];
    var texts = [hex(address), String(chain.values[i]), hex(chain.links[i]),
                 i + 1 < n ? '\u2192' : ''];
    texts.forEach(function (text, k) {
      if (row.texts[k] !== text)
        row.parts[k].textContent = text;
    });
    row.texts = texts;
    var marks = MARKS.filter(function (mark) { return mark[0].has(address); });
    var said = marks.map(function (mark) { return ', ' + mark[1]; }).join('');
    var item = row.item;
    var name = sentence(i) + said;
    if (row.at !== name + ' ' + n) {
      row.at = name + ' ' + n;
      item.style.top = i * ROW + 'px';
      item.setAttribute('aria-setsize', n);
      item.setAttribute('aria-posinset', i + 1);
      item.setAttribute('aria-label', name);
    }
    if (row.marks === said)
      return;
    row.marks = said;
    item.querySelectorAll('.marque').forEach(function (tag) { tag.remove(); });
    marks.forEach(function (mark) {
      var tag = document.createElement('span');
      tag.className = 'marque';
      tag.setAttribute('aria-hidden', 'true');
      tag.textContent = mark[1];
      item.appendChild(tag);
    });
  }

  // The button that shows and hides the view at the right end of the pane's title line. The
  // view beside the form where the page is wide enough for both: at its right, else at its
  // left, where a form moved left to clear the page's right edge leaves room; else under the
  // standard output's pane. Never over the form, which keeps its place.
  function place() {
    var e = find();
    var pane = document.getElementById('sortie');
    if (!e || !form || pane.hidden)
      return;
    var zoom = form.zoom;
    // The form's rectangle as the pane's is read: in the viewport, at the page's scale.
    var f = {left: form.left * zoom - scrollX, top: form.top * zoom - scrollY,
             right: (form.left + form.width) * zoom - scrollX};
    var p = pane.getBoundingClientRect();
    e.button.style.left = (scrollX + p.right) / zoom - e.button.offsetWidth + 'px';
    e.button.style.top = (scrollY + p.top) / zoom + 'px';
    if (e.section.hidden)
      return;
    var style = e.section.style;
    // Where the view's left edge goes beside the form, at its right or at its left.
    var right = Math.max(f.right, p.right);
    var atLeft = (scrollX + Math.min(f.left, p.left)) / zoom - GAP - WIDTH;
    var beside = (right + GAP) / zoom + WIDTH <= document.documentElement.clientWidth / zoom
                 ? (scrollX + right) / zoom + GAP : atLeft >= 0 ? atLeft : null;
    if (beside !== null) {
      style.left = beside + 'px';
      style.top = (scrollY + f.top) / zoom + 'px';
      style.width = WIDTH + 'px';
    } else {
      style.left = (scrollX + p.left) / zoom + 'px';
      style.top = (scrollY + p.bottom) / zoom + GAP + 'px';
      style.width = p.width / zoom + 'px';
    }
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

  function show(on) {
    var e = find();
    var before = viewport();
    wanted = on;
    e.section.hidden = !on;
    e.button.textContent = on ? 'Masquer la m\u00e9moire' : 'Afficher la m\u00e9moire';
    e.button.setAttribute('aria-expanded', String(on));
    if (on && program) {
      read(false);
      elements.status.textContent = '';
      place();
      draw();
    }
    relayout(before);
  }

  // Each refresh is timed in the page's performance timeline as "listes-memoire", which the
  // developer tools show and bench/web_memory reads.
  function refresh() {
    pending = false;
    if (!program || !shown())
      return;
    var start = performance.now();
    lastRead = start;
    var changed = read(true);
    // Announced once drawn: the drawing reads the window's place before it writes anything.
    draw();
    if (changed)
      announce();
    else
      setText(elements.status, '');
    performance.measure('listes-memoire', {start: start});
  }

  return {
    // A program has started (after a restart, a new one): the view shows its list, unmarked.
    attach: function (module) {
      var e = find();
      if (!e)
        return;
      program = module;
      chain = null;
      // Shown with the program's form, once placed; not after a failure to start.
      requestAnimationFrame(function () {
        if (program !== module || document.getElementById('sortie').hidden)
          return;
        var before = viewport();
        e.button.hidden = false;
        e.section.hidden = !wanted;
        if (shown()) {
          read(false);
          e.status.textContent = '';
          draw();
        }
        place();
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
    // The program's form is placed, where and at what scale (see listesFormPlaced).
    formPlaced: function (place) {
      form = place;
    },
    // The program has ended: what it leaves is no list any more, and its form is gone.
    detach: function () {
      program = null;
      form = null;
    },
    place: place,
    // The running program, for the page's tests and tools to read its memory themselves.
    program: function () { return program; },
  };
})();
