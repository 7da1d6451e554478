// Step mode: the page runs the traced program (listes-trace.js and listes-trace.wasm, with its
// table of access sites listes-trace.json, built by web/Trace.cmake) in place of listes.wasm,
// and after each action the player «Pas à pas» steps through that action's trace, the
// program's own (Module.listesTrace, see web/trace.js): one sentence a step, and the step's
// line in the region «Code source». A walk (the reads of one loop, one step) opens with
// «Ouvrir le parcours» or ↓, to go through its reads one by one, and closes with ↑. Step mode
// is on at the address listes.html?pas-a-pas; the button «Pas à pas» turns it on and off,
// which starts the program afresh. Without it, nothing of the traced program is fetched.
var ListesPas = (function () {
  'use strict';
  var GAP = 8;
  var params = new URLSearchParams(location.search);
  var wanted = params.has('pas-a-pas');
  // Turned on by the button: the page says that the program started afresh.
  var restarted = params.get('pas-a-pas') === 'relance';
  var sites = null;
  var program = null;
  var trace = null;
  var at = 0;
  var read = -1;  // in the opened walk of step at, the read shown; -1 while none is open
  var timer = null;
  var file = null;  // the file whose lines the source region holds
  var placed = null;  // where the program's form was last placed (listesFormPlaced)
  var e = null;

  function find() {
    var section = document.getElementById('pas');
    if (!e && section) {
      e = {button: document.getElementById('pas-bouton'), section: section,
           state: section.querySelector('.etat'), sentence: section.querySelector('.phrase'),
           title: section.querySelector('.fichier'), lines: section.querySelector('.lignes'),
           play: section.querySelector('[data-pas="lecture"]'),
           walk: section.querySelector('[data-pas="parcours"]'),
           speed: section.querySelector('select')};
    }
    return e;
  }

  function steps() {
    return trace ? trace.steps : [];
  }

  function number(n) {
    return n.toLocaleString('fr-FR');
  }

  // The source file's lines in the region, the step's marked and scrolled into view within it.
  function showSource(step) {
    if (step.file !== file) {
      file = step.file;
      e.lines.textContent = '';
      (sites.sources[file] || []).forEach(function (text) {
        var li = document.createElement('li');
        li.textContent = text;
        e.lines.appendChild(li);
      });
    }
    var marked = e.lines.querySelector('[aria-current]');
    if (marked)
      marked.removeAttribute('aria-current');
    var line = e.lines.children[step.line - 1];
    e.title.textContent = file ? file + ', ligne ' + step.line : '';
    if (!line)
      return;
    line.setAttribute('aria-current', 'true');
    var top = line.offsetTop;  // the list is the lines' offset parent
    if (top < e.lines.scrollTop || top + line.offsetHeight > e.lines.scrollTop + e.lines.clientHeight)
      e.lines.scrollTop = top - (e.lines.clientHeight - line.offsetHeight) / 2;
  }

  function walk() {
    var step = steps()[at];
    return step && step.kind === 'parcours' ? step : null;
  }

  // Whether the player shows the trace's last step, and the last read of an opened walk.
  function atEnd() {
    return at === steps().length - 1 && (read < 0 || read === walk().events.length - 1);
  }

  function show() {
    var all = steps();
    if (trace && typeof ListesMemoire === 'object')
      ListesMemoire.step(trace, at, read);
    var opened = read >= 0;
    var end = atEnd();
    var useless = {debut: at === 0 && !opened, precedent: at === 0 && read <= 0, suivant: end,
                   fin: at === all.length - 1 && !opened, lecture: end && !timer,
                   parcours: !walk()};
    e.section.querySelectorAll('[data-pas]').forEach(function (button) {
      var move = button.dataset.pas;
      button.setAttribute('aria-disabled', String(all.length === 0 || useless[move]));
    });
    e.play.textContent = timer ? 'Pause' : 'Lecture';
    e.walk.textContent = opened ? 'Fermer le parcours' : 'Ouvrir le parcours';
    e.walk.setAttribute('aria-expanded', String(opened));
    if (all.length === 0) {
      if (trace) {
        e.state.textContent = 'Cette action n\u2019a pas touch\u00e9 la m\u00e9moire de la liste.';
        e.sentence.textContent = '';
      }
      return;
    }
    var step = all[at];
    e.state.textContent = '\u00c9tape ' + number(at + 1) + ' sur ' + number(all.length);
    if (opened) {
      var one = step.read(read);
      e.sentence.textContent = 'Lecture ' + number(read + 1) + ' sur ' +
          number(step.events.length) + '\u00a0: ' + one.sentence;
      showSource(one);
      return;
    }
    e.sentence.textContent = step.sentence +
        (at === all.length - 1 && trace.sentenceCut ? ' ' + trace.sentenceCut : '');
    showSource(step);
  }

  // One move forward or back: read by read in an opened walk, and out of it at either end.
  function next(by) {
    var last = steps().length - 1;
    if (read >= 0 && read + by >= 0 && read + by < walk().events.length) {
      read += by;
    } else {
      read = -1;
      at = Math.max(0, Math.min(last, at + by));
    }
  }

  // The events of the trace that the player has gone through, in order: those of the steps
  // before the one shown, then the shown step's own, up to the read shown in an opened walk.
  function applied() {
    var done = [];
    steps().slice(0, at + 1).forEach(function (step, k) {
      var events = k === at && read >= 0 ? step.events.slice(0, read + 1) : step.events;
      for (var i = 0; i < events.length; ++i)
        done.push(events[i]);
    });
    return done;
  }

  function stop() {
    if (timer)
      clearInterval(timer);
    timer = null;
  }

  function go(move) {
    var last = steps().length - 1;
    if (last < 0)
      return;
    if (move === 'lecture') {
      if (timer) {
        stop();
      } else if (!atEnd()) {
        timer = setInterval(function () {
          next(1);
          if (atEnd())
            stop();
          show();
        }, Number(e.speed.value));
      }
    } else if (move === 'parcours' || move === 'ouvrir' || move === 'fermer') {
      stop();
      if (walk() && move !== (read < 0 ? 'fermer' : 'ouvrir'))
        read = read < 0 ? 0 : -1;
    } else {
      stop();
      if (move === 'debut' || move === 'fin') {
        read = -1;
        at = move === 'debut' ? 0 : last;
      } else {
        next(move === 'precedent' ? -1 : 1);
      }
    }
    show();
  }

  var KEYS = {ArrowLeft: 'precedent', ArrowRight: 'suivant', Home: 'debut', End: 'fin',
              ' ': 'lecture', ArrowDown: 'ouvrir', ArrowUp: 'fermer'};

  function onKeyDown(event) {
    var move = KEYS[event.key];
    if (!move || event.altKey || event.ctrlKey || event.metaKey || event.target.tagName === 'SELECT')
      return;
    event.preventDefault();
    go(move);
  }

  // The button beside the memory's, on the pane's title line; the player under the pane, and
  // under the memory view when that is under the pane.
  function place() {
    var pane = document.getElementById('sortie');
    if (!find() || pane.hidden)
      return;
    var zoom = parseFloat(document.body.style.zoom) || 1;
    var p = pane.getBoundingClientRect();
    var memory = document.getElementById('memoire-bouton');
    var right = memory && !memory.hidden ? memory.getBoundingClientRect().left - GAP : p.right;
    e.button.style.left = (scrollX + right) / zoom - e.button.offsetWidth + 'px';
    e.button.style.top = (scrollY + p.top) / zoom + 'px';
    if (e.section.hidden)
      return;
    var bottom = p.bottom;
    var view = document.getElementById('memoire');
    if (view && !view.hidden && view.getBoundingClientRect().top >= p.bottom - 1)
      bottom = view.getBoundingClientRect().bottom;
    // On a screen narrower than the form, whose browser shows the page at a smaller scale, the
    // player is not scaled down with it: its own scale makes up for the page's, as the view's.
    var own = placed && placed.narrow ? document.documentElement.clientWidth / screen.width : 1;
    e.section.style.zoom = own === 1 ? '' : String(own);
    e.section.style.left = (scrollX + p.left) / zoom / own + 'px';
    e.section.style.top = ((scrollY + bottom) / zoom + GAP) / own + 'px';
    e.section.style.width = (own === 1 ? Math.max(p.width / zoom, 480) : p.width / zoom / own) +
        'px';
  }

  function toggle() {
    var url = new URL(location.href);
    if (wanted)
      url.searchParams.delete('pas-a-pas');
    else
      url.searchParams.set('pas-a-pas', 'relance');
    location.assign(url);
  }

  function started(module) {
    if (!find())
      return;
    program = module;
    e.button.setAttribute('aria-pressed', String(wanted));
    if (!e.bound) {
      e.bound = true;
      e.button.addEventListener('click', toggle);
      e.section.querySelectorAll('[data-pas]').forEach(function (button) {
        button.addEventListener('click', function () {
          button.focus();
          if (button.getAttribute('aria-disabled') !== 'true' || button === e.play)
            go(button.dataset.pas);
        });
      });
      e.section.addEventListener('keydown', onKeyDown);
      window.addEventListener('resize', place);
    }
    requestAnimationFrame(function () {
      if (program !== module || document.getElementById('sortie').hidden)
        return;
      e.button.hidden = false;
      e.section.hidden = !wanted;
      if (wanted) {
        // F6 goes round the player too, after the memory's view.
        var hint = document.querySelector('#sortie .aide');
        if (hint)
          hint.textContent = 'F6\u00a0: fen\u00eatre, sortie standard, m\u00e9moire, pas \u00e0 pas';
        stop();
        trace = null;
        at = 0;
        read = -1;
        e.sentence.textContent = '';
        e.state.textContent = restarted ?
            'Le programme a red\u00e9marr\u00e9 en mode pas \u00e0 pas, avec une liste vide\u00a0: ' +
            'cliquez un bouton de la fen\u00eatre pour voir les \u00e9tapes de son action.' :
            'Cliquez un bouton de la fen\u00eatre pour voir les \u00e9tapes de son action.';
        restarted = false;
        show();
        // The address a teacher would give, once the restart is said.
        if (params.get('pas-a-pas') === 'relance')
          history.replaceState(history.state, '', location.pathname + '?pas-a-pas' + location.hash);
      }
      place();
      relayout();
    });
  }

  // The player's new height may bring scrollbars or take them away (in a frame that the page
  // fills, as the course page's): the forms are placed again for the viewport left, which
  // places the player in turn.
  function relayout() {
    if (program && program.listesPlaceForm)
      program.listesPlaceForm();
  }

  function handled() {
    if (!program || !program.listesTrace || !find())
      return;
    var last = program.listesTrace.last();
    if (!last || last === trace)
      return;
    stop();
    trace = last;
    at = 0;
    read = -1;
    show();
    requestAnimationFrame(function () {
      place();
      relayout();
    });
  }

  return {
    // Whether the page runs the traced program.
    on: function () { return wanted; },
    // The traced program's files, in place of listes.wasm and listes.js, and its factory.
    wasm: 'listes-trace.wasm',
    script: 'listes-trace.js',
    factory: 'createListesTrace',
    // Fetches the table of the traced program's sites; resolves true once it is here, false
    // (with missing(file, detail) called) when it cannot be had.
    prepare: function (missing) {
      var url = new URL('listes-trace.json', document.baseURI);
      return fetch(url).then(function (response) {
        if (!response.ok) {
          missing('listes-trace.json', url + ': HTTP ' + response.status);
          return false;
        }
        return response.json().then(function (table) {
          sites = table;
          return true;
        });
      }, function (error) {
        missing('listes-trace.json', url + ': ' + error);
        return false;
      });
    },
    // The options of a run of the program, on top of the page's: the table of sites in step
    // mode, and the player told of the program's start, its events and its placement.
    options: function (options) {
      var initialized = options.onRuntimeInitialized;
      var eventHandled = options.listesEventHandled;
      var formPlaced = options.listesFormPlaced;
      var exit = options.onExit;
      if (wanted)
        options.listesTraceSites = sites;
      options.onRuntimeInitialized = function () {
        if (initialized)
          initialized.call(this);
        started(this);
      };
      options.listesEventHandled = function () {
        if (eventHandled)
          eventHandled();
        if (wanted)
          handled();
      };
      options.listesFormPlaced = function (place_) {
        placed = place_;
        if (formPlaced)
          formPlaced(place_);
        requestAnimationFrame(place);
      };
      options.onExit = function (code) {
        program = null;
        stop();
        if (exit)
          exit(code);
      };
      return options;
    },
    place: place,
    // Where the player stands: {trace, step, read}, the trace shown (null before the first
    // action), the index of the step shown and, in an opened walk, of the read shown (else -1).
    position: function () { return {trace: trace, step: at, read: read}; },
    // The events of the shown trace that the player has gone through, as the steps give them
    // ([kind, address, value]), up to and with the step or read shown: replayed on the trace's
    // before, the memory as it stood then.
    applied: applied,
  };
})();
