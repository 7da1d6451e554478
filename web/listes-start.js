// Starts the program: listes.wasm is fetched and compiled while listes.js loads, and each run
// of the program (createListes, from listes.js) is a fresh instance of the compiled module.
// Any failure to start says in one sentence what to do, in place of the form; its technical
// detail goes to the console, once. While the program runs, the standard output's pane
// follows its form and shows what it writes, and F6 goes between the form and the pane, from
// what the program tells the page (platform/web/Page.md).
var Listes = (function () {
  'use strict';
  var program = null;  // the running program (its Module)
  var output = '';  // what it wrote to its standard output
  // The page's style shows the loading line as long as this script runs (listes.css).
  document.documentElement.classList.add('listes-script');
  var script = new URL('listes.js', document.baseURI);
  // In step mode (listes-pas.js), the traced program in place of this one, under its name.
  var traced = typeof ListesPas === 'object' && ListesPas.on() ? ListesPas : null;
  var wasmFile = traced ? traced.wasm : 'listes.wasm';
  var scriptFile = traced ? traced.script : 'listes.js';
  var programScript = new URL(scriptFile, document.baseURI);
  var failed = false;
  var documentReady = new Promise(function (resolve) {
    if (document.readyState !== 'loading')
      resolve();
    else
      document.addEventListener('DOMContentLoaded', function () { resolve(); });
  });
  // The sentence for a page whose scripts cannot run goes, since this one runs.
  documentReady.then(function () {
    var stuck = document.getElementById('sans-script');
    if (stuck)
      stuck.remove();
  });
  // Whoever a student may ask about the page.
  var ask = 'demandez \u00e0 la personne qui a install\u00e9 la page de ';

  function fail(sentence, detail) {
    if (failed)
      return;
    failed = true;
    if (detail !== undefined)
      console.error(detail);
    documentReady.then(function () {
      var line = document.getElementById('etat');
      line.textContent = sentence;
      line.className = 'echec';
      line.setAttribute('role', 'alert');
      line.hidden = false;
      document.title = 'Listes\u00a0: erreur';
      document.getElementById('sortie').hidden = true;
      var parts = '#memoire, #memoire-bouton, #pas, #pas-bouton';
      document.querySelectorAll(parts).forEach(function (element) {
        element.hidden = true;
      });
      if (program && program.listesRemoveForms)
        program.listesRemoveForms();
    });
  }

  function missing(file, detail) {
    fail('Le fichier ' + file + ' est introuvable sur le serveur\u00a0: ' + ask +
         'le copier \u00e0 c\u00f4t\u00e9 de listes.html, puis rechargez la page.', detail);
  }

  function damaged(file, detail) {
    fail('Le fichier ' + file + ' est endommag\u00e9\u00a0: ' + ask + 'le copier de ' +
         'nouveau, puis rechargez la page.', detail);
  }

  function notAScript(file, type, detail) {
    fail('Le serveur envoie le fichier ' + file + ' comme \u00ab\u00a0' + type + '\u00a0\u00bb, ' +
         'pas comme un script\u00a0: ' + ask + 'le faire servir comme text/javascript, ' +
         'puis rechargez la page.', detail);
  }

  function frameForbids(detail) {
    fail('Le cadre qui contient cette page lui interdit de charger son programme\u00a0: ' +
         'ajoutez allow-same-origin \u00e0 l\u2019attribut sandbox de son iframe.', detail);
  }

  // The address of listes.js as a page under Trusted Types takes it: through a policy of the
  // page's own, which lets that one address through; null, after a failure, where the page
  // may not make that policy.
  function scriptURL() {
    if (typeof trustedTypes !== 'object' || !trustedTypes || !trustedTypes.createPolicy)
      return programScript.href;
    try {
      return trustedTypes.createPolicy('listes', {
        createScriptURL: function (url) {
          if (url !== programScript.href)
            throw new TypeError('listes: not the program\u2019s script: ' + url);
          return url;
        },
      }).createScriptURL(programScript.href);
    } catch (error) {
      fail('Le serveur interdit \u00e0 cette page de charger son programme (Trusted ' +
           'Types)\u00a0: ' + ask + 'permettre sa r\u00e8gle \u00ab\u00a0listes\u00a0\u00bb ' +
           '(trusted-types listes), puis rechargez la page.', error);
      return null;
    }
  }

  // The WebAssembly, fetched and compiled as it arrives, or null after a failure.
  function compile() {
    var url = new URL(wasmFile, document.baseURI);
    return fetch(url).then(function (response) {
      if (!response.ok) {
        missing(wasmFile, url + ': HTTP ' + response.status);
        return null;
      }
      var fallback = response.clone();
      return WebAssembly.compileStreaming(response).catch(function (error) {
        if (!(error instanceof TypeError))
          throw error;
        // A server that does not say application/wasm: compiled once all of it is here.
        return fallback.arrayBuffer().then(function (bytes) { return WebAssembly.compile(bytes); });
      }).catch(function (error) {
        damaged(wasmFile, error);
        return null;
      });
    }, function (error) {
      if (self.origin === 'null')
        frameForbids(url + ': ' + error);
      else
        fail('Le fichier ' + wasmFile + ' n\u2019a pas pu \u00eatre charg\u00e9\u00a0: ' +
             'v\u00e9rifiez la connexion au serveur, puis rechargez la page.', url + ': ' + error);
      return null;
    });
  }

  // listes.js, loaded beside the WebAssembly; true once createListes is there. When it does
  // not load, the server says whether it is missing or sent as something else.
  function load() {
    return new Promise(function (resolve) {
      var url = scriptURL();
      if (url === null)
        return resolve(false);
      var element = document.createElement('script');
      element.src = url;
      element.onload = function () {
        if (typeof self[traced ? traced.factory : 'createListes'] === 'function')
          return resolve(true);
        damaged(scriptFile, programScript + ': no factory once loaded');
        resolve(false);
      };
      element.onerror = function () {
        fetch(programScript).then(function (response) {
          var type = (response.headers.get('Content-Type') || '').split(';')[0].trim();
          if (response.ok && !/javascript|ecmascript/i.test(type))
            notAScript(scriptFile, type, programScript + ': not run, sent as ' + type);
          else
            missing(scriptFile, programScript + ': not loaded');
        }, function () {
          missing(scriptFile, programScript + ': not loaded');
        }).then(function () { resolve(false); });
      };
      document.head.appendChild(element);
    });
  }

  // The standard output's pane goes under the form, or at under where the list's memory goes
  // right under the form (listes-memoire.js); on a phone its text takes the height left under
  // it in the viewport.
  function placePane(place, under) {
    var pane = document.getElementById('sortie');
    var top = under === null ? place.top + place.height + 8 : under;
    pane.style.left = place.left + 'px';
    pane.style.top = top + 'px';
    pane.style.width = place.width + 'px';
    var log = pane.querySelector('pre');
    log.style.height = '';
    if (place.narrow) {
      var rest = place.viewport.height - top - (pane.offsetHeight - log.offsetHeight) - 8;
      if (rest > log.offsetHeight)
        log.style.height = rest + 'px';
    }
  }

  function write(text) {
    var log = document.querySelector('#sortie pre');
    output += text;
    log.textContent = output.replace(/\r\n/g, '\n');
    log.scrollTop = log.scrollHeight;
  }

  // The panes that F6 goes through after the program's form, in document order: the standard
  // output's, while it is shown.
  function panes() {
    return Array.from(document.querySelectorAll('[data-pane]')).filter(function (pane) {
      return pane.checkVisibility();
    });
  }

  // Into a pane, the focus goes on its first control.
  function enter(pane) {
    var first = Array.from(pane.querySelectorAll('button, input, a[href], [tabindex]'))
        .find(function (e) { return e.tabIndex >= 0 && e.checkVisibility(); });
    (first || pane).focus({preventScroll: true});
    (first || pane).scrollIntoView({block: 'nearest', inline: 'nearest'});
  }

  // F6 (step 1) and Shift+F6 (step -1) go round the program's form and the page's panes, from
  // the pane at (the form: -1); elsewhere on the page, F6 goes to the form and Shift+F6 to the
  // last pane.
  function nextPane(at, step) {
    var all = panes();
    var to = at + step;
    if (at === -1 && step < 0)
      to = all.length - 1;
    if (to < 0 || to >= all.length)
      program.listesFocusForm();
    else
      enter(all[to]);
  }

  // F6 where the program leaves it to the page: from the page's own elements.
  function onKeyDown(event) {
    if (event.key !== 'F6' || event.defaultPrevented || !program || event.altKey ||
        event.ctrlKey || event.metaKey)
      return;
    event.preventDefault();
    var active = document.activeElement;
    var at = panes().findIndex(function (pane) { return pane.contains(active); });
    if (at < 0)
      nextPane(event.shiftKey ? -1 : panes().length, event.shiftKey ? -1 : 1);
    else
      nextPane(at, event.shiftKey ? -1 : 1);
  }

  // One run of the program, with an empty standard output; again: started by Relancer.
  function run(module, again) {
    var pane = document.getElementById('sortie');
    var end = pane.querySelector('.fin');
    // Fermer le programme, and the line that says how to reach it, while the program runs.
    var running = pane.querySelectorAll('.marche, .aide');
    var show = function (shown) {
      running.forEach(function (element) { element.hidden = !shown; });
    };
    output = '';
    pane.querySelector('pre').textContent = '';
    end.hidden = true;
    end.querySelector('span').textContent = '';
    // The list's memory beside the form, when the page has it (listes-memoire.js).
    var view = typeof ListesMemoire === 'object' ? ListesMemoire : null;
    if (view)
      view.detach();
    var options = {
      thisProgram: script.pathname,
      listesRestart: again,
      listesFormsBefore: pane,
      listesOwnsPress: function (target) {
        return pane.contains(target) || !!target.closest('#memoire, #memoire-bouton');
      },
      listesRoomUnder: function (place) { return view ? view.roomUnder(place) : 0; },
      listesFormPlaced: function (place) {
        placePane(place, view ? view.formPlaced(place) : null);
        if (view)
          view.place();
      },
      listesOutput: write,
      listesNextPane: function (step) { nextPane(-1, step); },
      listesEventHandled: function () {
        if (view)
          view.eventHandled();
      },
      instantiateWasm: function (imports, receive) {
        WebAssembly.instantiate(module, imports).then(function (instance) {
          receive(instance, module);
        }, function (error) { damaged(wasmFile, error); });
        return {};
      },
      onRuntimeInitialized: function () {
        program = this;
        document.getElementById('etat').hidden = true;
        show(true);
        pane.hidden = false;
        if (view)
          view.attach(this);
      },
      // The end line comes into view with the focus on Relancer; its text is set once it is
      // shown, for screen readers to read it as a status that changes.
      onExit: function (code) {
        var button = end.querySelector('button');
        program = null;
        if (view)
          view.detach();
        show(false);
        end.hidden = false;
        document.title = 'Listes\u00a0: programme termin\u00e9';
        if (document.hasFocus())
          button.focus({preventScroll: true});
        end.scrollIntoView({block: 'nearest', inline: 'nearest'});
        requestAnimationFrame(function () {
          end.querySelector('span').textContent =
              'Le programme s\u2019est termin\u00e9 (code de sortie ' + code + ').';
        });
      },
      onAbort: function (what) {
        fail('Le programme s\u2019est arr\u00eat\u00e9 sur une erreur\u00a0: rechargez la page.',
             what);
      },
    };
    // Step mode's button and player (listes-pas.js), when the page has them.
    if (typeof ListesPas === 'object')
      options = ListesPas.options(options);
    self[traced ? traced.factory : 'createListes'](options)
        .catch(function () {});  // onAbort has said it
  }

  if (location.protocol === 'file:') {
    fail('Cette page s\u2019ouvre par son adresse web, pas depuis un fichier\u00a0: ' +
         'demandez cette adresse \u00e0 votre enseignant ou \u00e0 la personne qui a ' +
         'install\u00e9 la page. Pour l\u2019installer sur cet ordinateur, \u00ab\u00a0./run ' +
         '--web\u00a0\u00bb la sert et affiche son adresse.');
    return;
  }
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.compileStreaming !== 'function') {
    fail('Ce navigateur n\u2019ex\u00e9cute pas WebAssembly\u00a0: ouvrez cette page dans un ' +
         'navigateur \u00e0 jour, ou activez-y WebAssembly.');
    return;
  }
  // Without its style the page would show a bare form: it says what is missing instead.
  if (!getComputedStyle(document.documentElement).getPropertyValue('--listes-style')) {
    missing('listes.css', 'listes.css: not applied');
    return;
  }
  var compiled = compile();
  Promise.all([compiled, load(), documentReady,
               traced ? traced.prepare(missing) : true]).then(function (ready) {
    if (!ready[0] || !ready[1] || !ready[3] || failed)
      return;
    var pane = document.getElementById('sortie');
    pane.querySelector('.fin button').addEventListener('click', function () {
      run(ready[0], true);
    });
    // Fermer le programme does what the form's close box does.
    pane.querySelector('.marche button').addEventListener('click', function () {
      if (program)
        program.listesCloseForm();
    });
    document.addEventListener('keydown', onKeyDown);
    run(ready[0], false);
  });
})();
